// Diagram and DiagramManager: plots of their own inside a chart.
#include "quarn/chart/diagram.h"

#include <algorithm>

#include "quarn/chart/cursor.h"

namespace Quarn::Chart {

Diagram::Diagram(ChartCtrl& chart)
    : ChartBase(chart), axes_(chart), series_(chart, axes_), cursors_(chart, axes_) {}

Diagram::~Diagram() {
  // Series and cursors are emptied here, in the destructor body, before any member is destroyed.
  series_.Clear();
  cursors_.Clear();
}

void Diagram::AddCursor(const boost::shared_ptr<Cursor>& cursor) {
  if (!cursor) return;
  // Each added cursor is tied to this diagram and becomes the active one. Null cursors are
  // ignored.
  cursor->SetDiagram(this);
  cursors_.Add(cursor);
  active_ = cursor;
}

void Diagram::RemoveCursor(const boost::shared_ptr<Cursor>& cursor) { cursors_.Remove(cursor); }

void Diagram::ClearCursor() { cursors_.Clear(); }

void Diagram::OnClipMargin(Canvas&, const CRect&, CRect&) {}
void Diagram::OnMeasureItem(Canvas&, const CRect&, const CRect&) {}
void Diagram::OnDraw(Canvas&, int) {}

HitFlags Diagram::HitTest(CPoint point, ChartBase*& object) const {
  // Only the axes take part; the flags are kHitAxis when an axis is found, else empty, and object
  // is always overwritten.
  object = axes_.HitTest(point, true);
  return HitFlags(object != nullptr ? kHitAxis : 0);
}

// The base diagram is never hit, so DiagramManager::HitTest skips it.
bool Diagram::IsHit(CPoint) const { return false; }
bool Diagram::OnClick(CPoint) { return false; }
bool Diagram::OnSetCursor(CPoint) { return false; }

DiagramManager::~DiagramManager() = default;

void DiagramManager::Add(const boost::shared_ptr<Diagram>& diagram) {
  if (diagram) list_.push_back(diagram);
}

void DiagramManager::Remove(const boost::shared_ptr<Diagram>& diagram) {
  list_.erase(std::remove(list_.begin(), list_.end(), diagram), list_.end());
}

DiagramManager::iterator DiagramManager::Remove(const_iterator position) { return list_.erase(position); }

DiagramManager::iterator DiagramManager::Remove(unsigned index) { return list_.erase(list_.begin() + index); }

void DiagramManager::Clear() { list_.clear(); }

void DiagramManager::OnClipMargin(Canvas& canvas, const CRect& area, CRect& plot) {
  for (const auto& d : list_) d->OnClipMargin(canvas, area, plot);
}

void DiagramManager::OnMeasureItem(Canvas& canvas, const CRect& front, const CRect& back) {
  for (const auto& d : list_) d->OnMeasureItem(canvas, front, back);
}

void DiagramManager::OnDraw(Canvas& canvas, int pass) {
  // Draws from a copy, so a diagram may change the manager while drawing.
  const List diagrams = list_;
  for (const auto& d : diagrams) d->OnDraw(canvas, pass);
}

// Searched from the front, unlike AnnotationManager's HitTest, so the first added diagram that is
// hit wins.
Diagram* DiagramManager::HitTest(CPoint point) const {
  for (const auto& d : list_) {
    if (d->IsHit(point)) return d.get();
  }
  return nullptr;
}

}  // namespace Quarn::Chart
