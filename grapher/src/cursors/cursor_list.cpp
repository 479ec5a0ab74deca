// CursorList: a chart's or a diagram's cursors: registration, drawing order, hit testing, the
// label row above the plot and the fixed-position value line of the active cursor.
#include "quarn/chart/cursor_list.h"

#include <QString>
#include <algorithm>

#include "quarn/chart/canvas.h"
#include "quarn/chart/chart_ctrl.h"
#include "quarn/chart/cursor.h"

namespace Quarn::Chart {

CursorList::~CursorList() = default;

bool CursorList::Contains(const Cursor* cursor) const {
  return cursor != nullptr && std::any_of(list_.begin(), list_.end(),
                                          [cursor](const auto& c) { return c.get() == cursor; });
}

void CursorList::Add(const boost::shared_ptr<Cursor>& cursor) {
  // A null cursor or one already in the list is ignored. Register binds any unset axes of the
  // cursor to this list's axes before it is appended.
  if (!cursor || Contains(cursor.get())) return;
  cursor->Register(*axes_);
  list_.push_back(cursor);
}

// The position must be a valid element. The cursor is unregistered before it leaves the list, and
// the iterator after it is returned.
CursorList::iterator CursorList::Remove(const_iterator position) {
  (*position)->Unregister();
  return list_.erase(position);
}

CursorList::iterator CursorList::Remove(unsigned int index) {
  // The index must be below the list size, since it is used without a check.
  return Remove(list_.cbegin() + index);
}

void CursorList::Remove(const boost::shared_ptr<Cursor>& cursor) {
  const auto it = std::find(list_.cbegin(), list_.cend(), cursor);
  if (it != list_.cend()) Remove(it);
}

void CursorList::Clear() {
  GetChart().ResetActiveCursor();
  list_.clear();
}

void CursorList::SetColor(unsigned long color) {
  for (const auto& c : list_) c->SetColor(color);
}

void CursorList::SetColor(unsigned long color, int transparency) {
  for (const auto& c : list_) c->SetColor(color, transparency);
}

boost::shared_ptr<Cursor> CursorList::ActiveMember() const {
  // The chart's active cursor belongs to one list at most: a removed cursor that its caller still
  // holds, or a cursor of another list, is neither drawn nor hit nor given keys through this one.
  boost::shared_ptr<Cursor> active = GetChart().GetActiveCursor();
  return Contains(active.get()) ? active : boost::shared_ptr<Cursor>();
}

// The active cursor is tested first, so it wins where cursors overlap. The rest are tested in list
// order, and hit is reset when nothing is hit.
bool CursorList::HitTest(CPoint point, boost::shared_ptr<Cursor>& hit) const {
  const boost::shared_ptr<Cursor> active = ActiveMember();
  if (active && active->IsVisible() && active->HitTest(point)) {
    hit = active;
    return true;
  }
  for (const auto& c : list_) {
    if (c == active || !c->IsVisible()) continue;
    if (c->HitTest(point)) {
      hit = c;
      return true;
    }
  }
  hit.reset();
  return false;
}

// Only the first visible cursor without a fixed marker reserves space. It adds one label row, the
// height of "X" in its label font, however many cursors there are.
void CursorList::OnClipMargin(Canvas& canvas, const CRect&, CRect& plot) {
  for (const auto& c : list_) {
    if (!c->IsVisible() || c->GetMarker().IsFixedPostion()) continue;
    plot.top += std::max(0, static_cast<int>(c->GetLabel().CalcSize(canvas, L"X").cy));
    return;
  }
}

void CursorList::OnMeasureItem(Canvas&, const CRect&, const CRect&) {}

void CursorList::OnDraw(Canvas& canvas) {
  const boost::shared_ptr<Cursor> active = ActiveMember();
  // A copy: drawing must not be disturbed by a cursor that changes the list.
  const List cursors = list_;
  // Drawing in reverse puts earlier cursors over later ones. The active cursor is drawn last so
  // that it lies on top of all.
  for (auto it = cursors.rbegin(); it != cursors.rend(); ++it) {
    if (*it == active) continue;
    (*it)->SetActive(false);
    (*it)->OnDraw(canvas);
  }
  if (!active) return;
  active->SetActive(true);
  active->OnDraw(canvas);
  // The fixed value line is drawn only by the list bound to the chart's main axes, and only for a
  // visible marker in fixed-position mode.
  if (*axes_ == GetChart().GetAxes() && active->GetMarker().IsVisible() &&
      active->GetMarker().IsFixedPostion()) {
    DrawFixedValues(canvas, *active);
  }
}

void CursorList::DrawFixedValues(Canvas& canvas, Cursor& active) {
  ChartCtrl& chart = GetChart();
  const ChartFont& font = active.GetFont();
  const CRect client = chart.GetClientRect();
  const CursorMarker& marker = active.GetMarker();
  // In rectangular mode the X label and extra X go at the left, and the Y labels, joined by ", ",
  // go at the right. Both sit on the bottom edge of the bottom axis, or of the first diagram's
  // bottom axis when there is one. For example, labels "1.0" and "2.0" read "1.0, 2.0".
  if (chart.GetAxes().GetMode() == Axes::Rectangular) {
    int bottom = chart.GetBottomAxis().GetRect().bottom;
    if (chart.GetDiagramCount() > 0) bottom = chart.GetDiagram(0)->GetBottomAxis().GetRect().bottom;
    const int w = canvas.GetTextExtent(L"0", font).cx;
    const std::wstring left = L" " + marker.GetXLabel() + L" " + marker.GetExtraX();
    const CSize leftSize = canvas.GetTextExtent(left, font);
    canvas.Text(client.left + w, bottom - leftSize.cy, left, font);
    std::wstring right;
    for (const auto& label : marker.GetYLabels()) {
      if (!right.empty()) right += L", ";
      right += label;
    }
    const CSize rightSize = canvas.GetTextExtent(right, font);
    canvas.Text(client.right - w - rightSize.cx, bottom - rightSize.cy, right, font);
    return;
  }
  const auto& lines = marker.GetLines();
  if (lines.empty()) return;
  std::wstring s;
  // The first three lines are concatenated and each space becomes ", ", only to measure the width.
  // For example, "a b" and "c" measure as "a, bc". The lines themselves are what is drawn.
  for (std::size_t i = 0; i < lines.size() && i < 3; ++i) s += lines[i];
  std::wstring joined;
  for (wchar_t ch : s) {
    if (ch == L' ') {
      joined += L", ";
    } else {
      joined += ch;
    }
  }
  const CSize size = canvas.GetTextExtent(joined, font);
  const int width = size.cx + canvas.GetTextExtent(L"000", font).cx;
  const int p = chart.GetBottomAxis().GetPosMinimum();
  const int span = chart.GetBottomAxis().GetPosMaximum() - p;
  // When the text is wider than the bottom axis span, the box starts its own width left of the
  // axis start, but never left of the client area.
  const int left = width > span ? std::max(p - width, client.left) : client.left;
  canvas.Text(CRect(left, client.top, left + width, client.top + size.cy), Canvas::AlignLeft, lines,
              font);
}

}  // namespace Quarn::Chart
