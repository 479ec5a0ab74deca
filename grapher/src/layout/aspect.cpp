// Aspect: the 3D view settings of a chart.
#include "quarn/chart/aspect.h"

#include "quarn/chart/chart_ctrl.h"

namespace Quarn::Chart {

Aspect::~Aspect() = default;

void Aspect::SetView3D(bool on) {
  view3D_ = on;
  GetChart().Invalidate(true);
}

void Aspect::SetChart3DPercent(int percent) {
  percent_ = percent;
  GetChart().Invalidate(true);
}

void Aspect::SetOrthogonal(bool on) {
  orthogonal_ = on;
  GetChart().Invalidate(true);
}

void Aspect::SetOrthoAngle(int degrees) {
  angle_ = degrees;
  GetChart().Invalidate(true);
}

}  // namespace Quarn::Chart
