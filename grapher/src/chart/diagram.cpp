// Diagram and DiagramManager: plots of their own inside a chart, the strip they share and how they
// divide it, and the routing of clicks and cursor shapes to their cursors and axes.
#include "quarn/chart/diagram.h"

#include <algorithm>
#include <cmath>

#include "quarn/chart/chart_ctrl.h"
#include "quarn/chart/cursor.h"
#include "series/polar_frame.h"

namespace Quarn::Chart {
namespace {

// The part of `r` that `p` leaves uncovered, when `p` spans `r` completely in one direction and
// cuts one side off; `r` itself otherwise, and nothing when `p` covers it whole.
CRect SubtractRect(const CRect& r, const CRect& p) {
  // Diagrams are small plots of their own set in a strip beside the main plot.
  // DiagramManager::OnClipMargin cuts that strip out of the plot rectangle, splits it into equal
  // cells, and lets each Diagram shrink its cell for axes and cursors and keep the result in
  // rect_. OnMeasureItem, OnDraw and the hit tests then rely on rect_, so clipping has to run
  // before the others. Within a diagram an axis hit beats a cursor hit. The manager gives a click
  // or cursor-shape request to each diagram in turn and stops at the first one that takes it.
  if (p.IsRectEmpty()) return r;
  const bool spansX = p.left <= r.left && p.right >= r.right;
  const bool spansY = p.top <= r.top && p.bottom >= r.bottom;
  if (spansX && spansY) return CRect();
  // Example: r = (0, 0, 100, 100) and p = (0, 0, 100, 70) span r across and cover its top, so (0,
  // 70, 100, 100) is left.
  if (spansX) {
    if (p.top <= r.top && p.bottom > r.top) return CRect(r.left, p.bottom, r.right, r.bottom);
    if (p.bottom >= r.bottom && p.top < r.bottom) return CRect(r.left, r.top, r.right, p.top);
  }
  if (spansY) {
    if (p.left <= r.left && p.right > r.left) return CRect(p.right, r.top, r.right, r.bottom);
    if (p.right >= r.right && p.left < r.right) return CRect(r.left, r.top, p.left, r.bottom);
  }
  return r;
}

// floor(extent x percent / 100), the percentage capped at 100.
int PercentOf(int extent, unsigned percent) {
  // The product is computed in long long so a large extent times 100 cannot overflow int. Example:
  // 450 at 30% gives 135, and 450 at 150% is capped to 450.
  const long long product = static_cast<long long>(extent) * std::min(percent, 100u);
  return static_cast<int>(std::floor(static_cast<double>(product) * 0.01));
}

}  // namespace

Diagram::Diagram(ChartCtrl& chart)
    : ChartBase(chart),
      walls_(chart),
      axes_(chart),
      series_(chart, axes_),
      cursors_(chart, axes_) {}

// The active cursor reference is dropped before the cursors and series are cleared.
Diagram::~Diagram() {
  active_.reset();
  cursors_.Clear();
  series_.Clear();
}

// A null cursor is ignored. The cursor is told its diagram before it is added, and the newest
// cursor becomes the active one.
void Diagram::AddCursor(const boost::shared_ptr<Cursor>& cursor) {
  if (!cursor) return;
  cursor->SetDiagram(this);
  cursors_.Add(cursor);
  active_ = cursor;
}

void Diagram::RemoveCursor(const boost::shared_ptr<Cursor>& cursor) {
  cursors_.Remove(cursor);
}

void Diagram::ClearCursor() {
  active_.reset();
  cursors_.Clear();
}

// An axis hit returns at once with only the axis as object, while a cursor hit adds its flag to
// kHitDiagram. kHitDiagram is set only inside rect_, so an axis outside rect_ still counts as a
// hit.
HitFlags Diagram::HitTest(CPoint point, ChartBase*& object) const {
  object = nullptr;
  HitFlags flags(rect_.PtInRect(point) ? kHitDiagram : 0);
  if (Axis* axis = axes_.HitTest(point, true)) {
    object = axis;
    return flags | HitFlags(kHitAxis);
  }
  boost::shared_ptr<Cursor> cursor;
  if (cursors_.HitTest(point, cursor)) {
    object = cursor.get();
    flags |= HitFlags(kHitCursor);
  }
  return flags;
}

bool Diagram::HitTest(CPoint point) const {
  ChartBase* object = nullptr;
  // Any flag counts, so an axis or cursor outside rect_ still counts as a hit on this diagram.
  return HitTest(point, object).any();
}

void Diagram::OnClipMargin(Canvas& canvas, const CRect& outer, CRect& inner) {
  axes_.OnClipMargin(canvas, outer, inner);
  cursors_.OnClipMargin(canvas, outer, inner);
  // rect_ takes the cell left after the axes and then the cursors have taken their margins. A
  // negative size is clamped to zero, for example right 10 with left 20 becomes right 20.
  rect_ = inner;
  if (rect_.bottom < rect_.top) rect_.bottom = rect_.top;
  if (rect_.right < rect_.left) rect_.right = rect_.left;
}

// The rectangles passed in are ignored and rect_ from OnClipMargin is used. The degree label rings
// come from the series and must be set before the axes measure.
void Diagram::OnMeasureItem(Canvas& canvas, const CRect&, const CRect&) {
  walls_.OnMeasureItem(canvas, rect_, rect_);
  axes_.SetDegreeLabelRings(detail::DegreeLabelRings(series_));
  axes_.OnMeasureItem(canvas, rect_, rect_);
}

void Diagram::OnDraw(Canvas& canvas, DrawLevel level) {
  switch (level) {
    case BackgroundLayer:
      if (const auto& theme = GetChart().GetTheme()) canvas.Fill(rect_, theme->GetBackColor());
      walls_.OnDraw(canvas);
      break;
    case SeriesLayer:
      // The resolution is computed before the polar frame, axes and series are drawn in this
      // layer.
      axes_.CalcResolution();
      detail::DrawPolarFrame(canvas, series_);
      axes_.OnDraw(canvas);
      series_.OnDraw(canvas);
      break;
    case TopLayer:
      cursors_.OnDraw(canvas);
      break;
    default:
      break;
  }
}

// True means a cursor or axis of this diagram took the click; ChartCtrl then keeps the tools out
// of it.
bool Diagram::OnClick(CPoint point) {
  ChartBase* object = nullptr;
  const HitFlags flags = HitTest(point, object);
  if (HasHit(flags, kHitCursor)) {
    static_cast<Cursor*>(object)->OnClick(point, flags, object);
    return true;
  }
  if (HasHit(flags, kHitAxis)) {
    static_cast<Axis*>(object)->OnClick(point);
    return true;
  }
  // The active cursor sees the click too, but the next diagram still gets its turn.
  if (const auto active = GetActiveCursor()) active->OnClick(point, flags, object);
  return false;
}

bool Diagram::OnSetCursor(CPoint point) {
  ChartBase* object = nullptr;
  const HitFlags flags = HitTest(point, object);
  if (HasHit(flags, kHitDiagram)) {
    // The active cursor is asked about the shape only inside rect_.
    if (const auto active = GetActiveCursor()) {
      if (active->OnSetCursor(point, flags)) return true;
    }
  }
  if (HasHit(flags, kHitCursor)) return static_cast<Cursor*>(object)->OnSetCursor(point, flags);
  if (HasHit(flags, kHitAxis)) return static_cast<Axis*>(object)->OnSetCursor(point);
  return false;
}

bool Diagram::ProcessClickEvent(CPoint) {
  return true;
}

DiagramManager::~DiagramManager() = default;

// A null diagram is ignored. The same diagram can be added twice, and Remove by value then erases
// every copy.
void DiagramManager::Add(const boost::shared_ptr<Diagram>& diagram) {
  if (diagram) list_.push_back(diagram);
}

void DiagramManager::Remove(const boost::shared_ptr<Diagram>& diagram) {
  list_.erase(std::remove(list_.begin(), list_.end(), diagram), list_.end());
}

DiagramManager::iterator DiagramManager::Remove(const_iterator position) {
  return list_.erase(position);
}

// index must be below the list size.
DiagramManager::iterator DiagramManager::Remove(unsigned index) {
  return list_.erase(list_.begin() + index);
}

void DiagramManager::Clear() {
  list_.clear();
}

void DiagramManager::ClearCursor() {
  for (const auto& d : list_) d->ClearCursor();
}

// The first diagram with a cursor hit decides the result, even if that object is not a Cursor.
bool DiagramManager::HitTest(CPoint point, Cursor*& cursor) const {
  cursor = nullptr;
  for (const auto& d : list_) {
    ChartBase* object = nullptr;
    if (HasHit(d->HitTest(point, object), kHitCursor)) {
      cursor = dynamic_cast<Cursor*>(object);
      return cursor != nullptr;
    }
  }
  return false;
}

// The first diagram in list order that reports any hit wins.
bool DiagramManager::HitTest(CPoint point, Diagram*& diagram) const {
  diagram = nullptr;
  for (const auto& d : list_) {
    if (d->HitTest(point)) {
      diagram = d.get();
      return true;
    }
  }
  return false;
}

bool DiagramManager::OnClick(CPoint point) {
  // The loop runs over a copy, so a handler that adds or removes diagrams does not disturb it;
  // any_of stops at the first diagram that takes the click.
  const List diagrams = list_;
  return std::any_of(diagrams.begin(), diagrams.end(),
                     [point](const auto& d) { return d->OnClick(point); });
}

bool DiagramManager::OnSetCursor(CPoint point) {
  return std::any_of(list_.begin(), list_.end(),
                     [point](const auto& d) { return d->OnSetCursor(point); });
}

void DiagramManager::OnClipMargin(Canvas& canvas, const CRect& area, CRect& plot) {
  if (list_.empty()) return;
  const bool fixed = sizeType_ == FixedSize;
  switch (position_) {
    case Left:
    case Right: {
      // A fixed size is in pixels; otherwise size_ is a percentage of the area width.
      const int s = fixed ? static_cast<int>(size_) : PercentOf(area.Width(), size_);
      if (position_ == Left) {
        plot.left += s;
      } else {
        plot.right -= s;
      }
      break;
    }
    case Top:
    case Bottom: {
      // Room for the main plot's bottom axis labels, which the strip would otherwise cover.
      const int a = 2 * canvas.GetTextExtent(L"X", GetChart().GetBottomAxis().GetLabelsFont()).cy;
      // Example: area height 600, a = 30 and 25% give PercentOf(570, 25) = 142; at Bottom the plot
      // then loses 172, and at Top only 142.
      const int s = fixed ? static_cast<int>(size_) : PercentOf(area.Height() - a, size_);
      if (position_ == Top) {
        plot.top += s;
      } else {
        plot.bottom -= s + a;
      }
      break;
    }
    default:
      break;  // the main plot keeps its size and the diagrams get empty cells
  }
  // When the plot does not span the area across, or changes no side, the whole area becomes the
  // strip.
  const CRect strip = SubtractRect(area, plot);
  const long long count = static_cast<long long>(list_.size());
  // A strip smaller than nothing (a chart smaller than its margins) gets empty cells.
  const List diagrams = list_;
  if (direction_ == Horizontal) {
    // count is never zero because the list was checked above. Example: a 901 px strip split
    // between 3 diagrams gives 300 px cells, and the last pixel is left unused.
    const int w = static_cast<int>(std::max(0, strip.Width()) / count);
    CRect cell(strip.left, strip.top, strip.left + w, strip.bottom);
    for (const auto& d : diagrams) {
      CRect inner = cell;
      d->OnClipMargin(canvas, cell, inner);
      cell.OffsetRect(w, 0);
    }
  } else if (direction_ == Vertical) {
    const int h = static_cast<int>(std::max(0, strip.Height()) / count);
    CRect cell(strip.left, strip.top, strip.right, strip.top + h);
    for (const auto& d : diagrams) {
      CRect inner = cell;
      d->OnClipMargin(canvas, cell, inner);
      cell.OffsetRect(0, h);
    }
  }
}

void DiagramManager::OnMeasureItem(Canvas& canvas, const CRect& front, const CRect& back) {
  for (const auto& d : list_) d->OnMeasureItem(canvas, front, back);
}

void DiagramManager::OnDraw(Canvas& canvas, Diagram::DrawLevel level) {
  // Like OnClick, drawing runs over a copy of the list.
  const List diagrams = list_;
  for (const auto& d : diagrams) d->OnDraw(canvas, level);
}

}  // namespace Quarn::Chart
