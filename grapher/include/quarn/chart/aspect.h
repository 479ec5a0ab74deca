#pragma once
// Aspect: the 3D view settings of a chart (on or off, depth in percent of the plot height, angle).
#include "quarn/chart/chart_base.h"

namespace Quarn::Chart {

class GRAPHER_EXPORT Aspect : public ChartBase {
 public:
  explicit Aspect(ChartCtrl& chart) : ChartBase(chart) {}
  ~Aspect() override;

  bool IsView3D() const { return view3D_; }
  void SetView3D(bool on) { view3D_ = on; }
  int GetChart3DPercent() const { return percent_; }
  void SetChart3DPercent(int percent) { percent_ = percent; }
  bool IsOrthogonal() const { return orthogonal_; }
  void SetOrthogonal(bool on) { orthogonal_ = on; }
  int GetOrthoAngle() const { return angle_; }
  void SetOrthoAngle(int degrees) { angle_ = degrees; }

 private:
  bool view3D_ = false;
  int percent_ = 95;
  bool orthogonal_ = true;
  int angle_ = 20;
};

}  // namespace Quarn::Chart
