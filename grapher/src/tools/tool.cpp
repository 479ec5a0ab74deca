// Tool and ToolList: the hooks every tool has and their dispatch in list order (input and layout)
// or in reverse order (drawing).
#include "quarn/chart/tool.h"

#include <algorithm>

#include "quarn/chart/chart_ctrl.h"

namespace Quarn::Chart {

Tool::Tool(ChartCtrl& chart, int type) : ChartBase(chart), type_(type) {}
Tool::~Tool() = default;
void Tool::OnClipMargin(Canvas&, const CRect&, CRect&) {}
void Tool::OnMeasureItem(Canvas&, const CRect&, const CRect&) {}
void Tool::OnAfterCalcAxisRes() {}
void Tool::OnDrawAfterBackground(Canvas&) {}
void Tool::OnDrawAfterAxis(Canvas&) {}
void Tool::OnDrawAfterSeries(Canvas&) {}
void Tool::OnDrawAfterCursor(Canvas&) {}
bool Tool::OnClick(CPoint, HitFlags, ChartBase*) { return false; }
bool Tool::OnSetCursor(CPoint, HitFlags) { return false; }
bool Tool::OnWndMsg(const ChartMessage&, long*) { return false; }

ToolList::~ToolList() = default;

void ToolList::Add(const boost::shared_ptr<Tool>& tool) {
  if (tool) list_.push_back(tool);
}

ToolList::iterator ToolList::Remove(unsigned index) { return list_.erase(list_.begin() + index); }

ToolList::iterator ToolList::Remove(const_iterator position) { return list_.erase(position); }

void ToolList::Remove(const boost::shared_ptr<Tool>& tool) {
  list_.erase(std::remove(list_.begin(), list_.end(), tool), list_.end());
}

void ToolList::Clear() {
  list_.clear();
  GetChart().Invalidate(true);
}

void ToolList::SetActive(bool active) {
  for (const auto& tool : list_) tool->SetActive(active);
}

namespace {

// Each call holds its own reference, so a tool that removes itself keeps living until it returns.
template <typename F>
void ForEach(const ToolList::List& list, bool reverse, F call) {
  const ToolList::List tools = list;
  if (reverse) {
    for (auto it = tools.rbegin(); it != tools.rend(); ++it) call(**it);
  } else {
    for (const auto& tool : tools) call(*tool);
  }
}

}  // namespace

void ToolList::OnClipMargin(Canvas& canvas, const CRect& area, CRect& plot) {
  ForEach(list_, false, [&](Tool& t) { t.OnClipMargin(canvas, area, plot); });
}
void ToolList::OnMeasureItem(Canvas& canvas, const CRect& front, const CRect& back) {
  ForEach(list_, false, [&](Tool& t) { t.OnMeasureItem(canvas, front, back); });
}
void ToolList::OnAfterCalcAxisRes() {
  ForEach(list_, false, [](Tool& t) { t.OnAfterCalcAxisRes(); });
}
void ToolList::OnDrawAfterBackground(Canvas& canvas) {
  ForEach(list_, true, [&](Tool& t) { t.OnDrawAfterBackground(canvas); });
}
void ToolList::OnDrawAfterAxis(Canvas& canvas) {
  ForEach(list_, true, [&](Tool& t) { t.OnDrawAfterAxis(canvas); });
}
void ToolList::OnDrawAfterSeries(Canvas& canvas) {
  ForEach(list_, true, [&](Tool& t) { t.OnDrawAfterSeries(canvas); });
}
void ToolList::OnDrawAfterCursor(Canvas& canvas) {
  ForEach(list_, true, [&](Tool& t) { t.OnDrawAfterCursor(canvas); });
}

bool ToolList::OnClick(CPoint point, HitFlags flags, ChartBase* object) {
  const List tools = list_;
  return std::any_of(tools.begin(), tools.end(), [&](const auto& t) { return t->OnClick(point, flags, object); });
}

bool ToolList::OnSetCursor(CPoint point, HitFlags flags) {
  const List tools = list_;
  return std::any_of(tools.begin(), tools.end(), [&](const auto& t) { return t->OnSetCursor(point, flags); });
}

bool ToolList::OnWndMsg(const ChartMessage& message, long* result) {
  const List tools = list_;
  return std::any_of(tools.begin(), tools.end(), [&](const auto& t) { return t->OnWndMsg(message, result); });
}

}  // namespace Quarn::Chart
