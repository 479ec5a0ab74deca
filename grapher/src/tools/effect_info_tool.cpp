// EffectInfoTool: the frame counter.
#include "quarn/chart/effect_info_tool.h"

#include "tools/tool_support.h"

namespace Quarn::Chart {

EffectInfoTool::~EffectInfoTool() = default;

void EffectInfoTool::OnDrawAfterSeries(Canvas&) {
  ++frames_;
  const std::uint32_t now = detail::TickCount();
  // The unsigned subtraction stays right across a tick wrap. For example, 61 frames in 1016 ms
  // give 61 × 1000 / 1016, or about 60.04 per second.
  const std::uint32_t elapsed = now - lastTick_;
  if (elapsed > 1000) {
    fps_ = static_cast<float>(static_cast<double>(frames_) * 1000.0 / elapsed);
    frames_ = 0;
    lastTick_ = now;
  }
}

}  // namespace Quarn::Chart
