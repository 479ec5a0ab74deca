// Tool and ToolList: the hooks every tool has and their dispatch in list order (input and layout)
// or in reverse order (drawing).
#include "quarn/chart/tool.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>

#include "quarn/chart/chart_ctrl.h"

namespace Quarn::Chart {

// This gesture state is static, so every tool shares it. ToolList::ReadTouch writes it, and tools
// read it while ToolList::OnWndMsg dispatches a message.
int Tool::gestureType_ = 0;
std::vector<ChartMessage::TouchInput> Tool::touchInputs_;
unsigned Tool::touchInputCount_ = 0;
bool Tool::resetStart_ = true;
unsigned Tool::repeatCount_ = 0;
CPoint Tool::ptStart_;
CPoint Tool::ptCenter_;
CPoint Tool::ptPoints_[2];
long Tool::distanceX_ = 0;
long Tool::distanceY_ = 0;
long Tool::deltaX_ = 0;
long Tool::deltaY_ = 0;

Tool::Tool(ChartCtrl& chart, int type) : ChartBase(chart), type_(type) {}
Tool::~Tool() = default;
// The default hooks do nothing, and the bool hooks return false, so a list dispatch moves on to
// the next tool.
void Tool::OnClipMargin(Canvas&, const CRect&, CRect&) {}
void Tool::OnMeasureItem(Canvas&, const CRect&, const CRect&) {}
void Tool::OnAfterCalcAxisRes() {}
void Tool::OnDrawAfterBackground(Canvas&) {}
void Tool::OnDrawAfterAxis(Canvas&) {}
void Tool::OnDrawAfterSeries(Canvas&) {}
void Tool::OnDrawAfterCursor(Canvas&) {}
bool Tool::OnClick(CPoint, HitFlags, ChartBase*) {
  return false;
}
bool Tool::OnSetCursor(CPoint, HitFlags) {
  return false;
}
bool Tool::OnWndMsg(const ChartMessage&, long*) {
  return false;
}

ToolList::~ToolList() = default;

// Null pointers are dropped. Duplicates are kept, so a tool added twice receives every hook twice.
void ToolList::Add(const boost::shared_ptr<Tool>& tool) {
  if (tool) list_.push_back(tool);
}

// The index is not checked, so the caller must pass one below the list size. The call returns the
// iterator after the erased tool.
ToolList::iterator ToolList::Remove(unsigned index) {
  return list_.erase(list_.begin() + index);
}

ToolList::iterator ToolList::Remove(const_iterator position) {
  return list_.erase(position);
}

// This erases every entry holding that pointer and does nothing when none does.
void ToolList::Remove(const boost::shared_ptr<Tool>& tool) {
  list_.erase(std::remove(list_.begin(), list_.end(), tool), list_.end());
}

void ToolList::Clear() {
  list_.clear();
  // Of the removal methods, only Clear invalidates the chart.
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
    // Drawing runs from last to first, so the first tool added draws last and its output lands on
    // top.
    for (auto it = tools.rbegin(); it != tools.rend(); ++it) call(**it);
  } else {
    for (const auto& tool : tools) call(*tool);
  }
}

}  // namespace

// The plot rectangle is passed by reference in list order, so each tool sees it as the tools
// before it left it.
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
  // std::any_of stops at the first tool returning true, so later tools never see a click that an
  // earlier one took.
  return std::any_of(tools.begin(), tools.end(),
                     [&](const auto& t) { return t->OnClick(point, flags, object); });
}

bool ToolList::OnSetCursor(CPoint point, HitFlags flags) {
  const List tools = list_;
  return std::any_of(tools.begin(), tools.end(),
                     [&](const auto& t) { return t->OnSetCursor(point, flags); });
}

namespace {

// Screen pixels to the chart's client pixels (unchanged for a chart without a window).
CPoint ScreenToClient(const ChartCtrl& chart, CPoint screen) {
  if (!chart.IsWindow()) return screen;
  const QPoint p = chart.mapFromGlobal(QPoint(screen.x, screen.y));
  return CPoint(p.x(), p.y());
}

long Length(long dx, long dy) {
  // The length is truncated toward zero: (3,4) gives 5 and (1,1) gives 1.
  return static_cast<long>(std::sqrt(static_cast<double>(dx) * dx + static_cast<double>(dy) * dy));
}

}  // namespace

void ToolList::ReadTouch(const ChartMessage& message) {
  const auto n = static_cast<unsigned>(message.touches.size());
  // The buffer only grows. touchInputCount_, not the buffer size, says how many entries are
  // current.
  if (Tool::touchInputs_.size() < n) Tool::touchInputs_.resize(n);
  std::copy(message.touches.begin(), message.touches.end(), Tool::touchInputs_.begin());
  Tool::touchInputCount_ = n;

  // Lifting every finger clears the counters but leaves gestureType_ as it was.
  if (n == 0) {
    Tool::distanceX_ = Tool::distanceY_ = 0;
    Tool::touchInputCount_ = 0;
    Tool::repeatCount_ = 0;
    return;
  }
  // With one contact, the start point is the raw touch divided by 100 and is not mapped to client
  // coordinates. resetStart_ makes the next two-contact message take a fresh baseline.
  if (n == 1) {
    Tool::distanceX_ = Tool::distanceY_ = 0;
    Tool::repeatCount_ = 0;
    Tool::gestureType_ = 0;
    Tool::ptStart_ = CPoint(static_cast<int>(message.touches[0].x / 100),
                            static_cast<int>(message.touches[0].y / 100));
    Tool::resetStart_ = true;
    return;
  }
  // Three or more contacts abandon the gesture, and the next two-contact message starts over.
  if (n > 2) {
    Tool::resetStart_ = true;
    Tool::gestureType_ = 0;
    Tool::repeatCount_ = 0;
    return;
  }
  const auto& t0 = message.touches[0];
  const auto& t1 = message.touches[1];
  const CPoint p0(static_cast<int>(t0.x), static_cast<int>(t0.y));
  const CPoint p1(static_cast<int>(t1.x), static_cast<int>(t1.y));
  const long dx = (t1.x - t0.x) / 100;
  const long dy = (t1.y - t0.y) / 100;
  // The first two-contact message records the baseline separation, the first contact as the start
  // point and their midpoint. The midpoint is the sum divided by 200, which is the average divided
  // by 100. The same happens when the stored separation is zero.
  if (Tool::resetStart_ || (Tool::distanceX_ == 0 && Tool::distanceY_ == 0)) {
    Tool::distanceX_ = dx;
    Tool::distanceY_ = dy;
    Tool::resetStart_ = false;
    Tool::ptStart_ = ScreenToClient(GetChart(), CPoint(p0.x / 100, p0.y / 100));
    Tool::ptCenter_ = ScreenToClient(GetChart(), CPoint(static_cast<int>((t0.x + t1.x) / 200),
                                                        static_cast<int>((t0.y + t1.y) / 200)));
  } else if (Tool::gestureType_ == 0) {
    const long start = Length(Tool::distanceX_, Tool::distanceY_);
    const long current = Length(dx, dy);
    // A separation whose length changes by more than 10 gives type 1. For example, a start of
    // (30,40) has length 50: a current (45,40) has length 60 and a change of 10, so nothing
    // happens, while (50,40) has length 64 and gives type 1.
    if (std::labs(start - current) > 10) {
      Tool::gestureType_ = 1;
      Tool::repeatCount_ = 0;
    } else if (!(p0 == Tool::ptPoints_[0]) && !(p1 == Tool::ptPoints_[1])) {
      if (++Tool::repeatCount_ >= 5) {
        Tool::gestureType_ = 2;
        Tool::repeatCount_ = 0;
      }
    }
  }
  // These are kept in raw undivided units for the comparison on the next message.
  Tool::ptPoints_[0] = p0;
  Tool::ptPoints_[1] = p1;
}

bool ToolList::OnWndMsg(const ChartMessage& message, long* result) {
  bool touchRead = false;
  if (message.type == ChartMessage::Type::Touch) {
    ReadTouch(message);
    // The result is true only for a touch message carrying at least one contact.
    touchRead = Tool::touchInputCount_ > 0;
  }
  const List tools = list_;
  const bool taken = std::any_of(tools.begin(), tools.end(),
                                 [&](const auto& t) { return t->OnWndMsg(message, result); });
  // The count is cleared after dispatch, so touchInputs_ is current only while tools handle this
  // message.
  Tool::touchInputCount_ = 0;
  // Touch input that was read belongs to the tools even when none acted on it.
  return taken || touchRead;
}

}  // namespace Quarn::Chart
