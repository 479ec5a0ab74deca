// Annotation and AnnotationManager: free text boxes on a chart and the chart's list of them.
#include "quarn/chart/annotation.h"

#include <algorithm>

namespace Quarn::Chart {

Annotation::Annotation(ChartCtrl& chart) : TextShape(chart) {}
Annotation::~Annotation() = default;
void Annotation::OnDraw(Canvas&) {}
bool Annotation::HitTest(CPoint point) const { return IsVisible() && GetRect().PtInRect(point); }
bool Annotation::OnClick(CPoint) { return false; }
bool Annotation::OnDblClk(CPoint) { return false; }
bool Annotation::OnSetCursor(CPoint) { return false; }

AnnotationManager::AnnotationManager() = default;
AnnotationManager::~AnnotationManager() = default;

void AnnotationManager::Add(const boost::shared_ptr<Annotation>& annotation) {
  if (annotation) list_.push_back(annotation);
}

void AnnotationManager::Remove(const boost::shared_ptr<Annotation>& annotation) {
  list_.erase(std::remove(list_.begin(), list_.end(), annotation), list_.end());
}

AnnotationManager::iterator AnnotationManager::Remove(const_iterator position) { return list_.erase(position); }

AnnotationManager::iterator AnnotationManager::Remove(unsigned index) { return list_.erase(list_.begin() + index); }

void AnnotationManager::Clear() { list_.clear(); }

void AnnotationManager::OnDraw(Canvas& canvas) {
  const List annotations = list_;
  for (const auto& a : annotations) a->OnDraw(canvas);
}

Annotation* AnnotationManager::HitTest(CPoint point) const {
  for (auto it = list_.rbegin(); it != list_.rend(); ++it) {
    if ((*it)->HitTest(point)) return it->get();
  }
  return nullptr;
}

}  // namespace Quarn::Chart
