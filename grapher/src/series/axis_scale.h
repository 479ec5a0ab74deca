#pragma once
// What the series ask of an axis' scale: its length in pixels and its value units per pixel.
#include <cmath>
#include <cstdlib>

#include "quarn/chart/axis.h"

namespace Quarn::Chart {

inline int AxisLength(const Axis& axis) { return std::abs(axis.GetPosMaximum() - axis.GetPosMinimum()); }

// 0 until the axis has a pixel span and a range.
inline double AxisResolution(const Axis& axis) {
  const int length = AxisLength(axis);
  if (length == 0) return 0.0;
  const double r = std::fabs(axis.GetMaximum() - axis.GetMinimum()) / length;
  return std::isfinite(r) ? r : 0.0;
}

}  // namespace Quarn::Chart
