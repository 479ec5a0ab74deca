#pragma once
// EffectInfoTool: measures how many frames per second a chart draws.
#include <cstdint>

#include "quarn/chart/tool.h"

namespace Quarn::Chart {

class GRAPHER_EXPORT EffectInfoTool : public Tool {
 public:
  explicit EffectInfoTool(ChartCtrl& chart) : Tool(chart, ToolEffectInfo) {}
  ~EffectInfoTool() override;

  // Frames per second over the last measuring interval (just over a second); 0 before the first.
  float GetFPS() const { return fps_; }

  // Counts the frame, whether the tool is active or not; draws nothing.
  void OnDrawAfterSeries(Canvas& canvas) override;

 private:
  int frames_ = 0;
  std::uint32_t lastTick_ = 0;
  float fps_ = 0.0f;
};

}  // namespace Quarn::Chart
