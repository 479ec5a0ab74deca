// RotationCoord: angle arithmetic of polar and orbit plots.
#include "quarn/chart/rotation_coord.h"

#include <cmath>

namespace Quarn::Chart {

double WrapAngle(double degrees) {
  if (!std::isfinite(degrees)) return 0.0;
  double r = std::fmod(degrees, 360.0);
  if (r < 0.0) r += 360.0;
  // A tiny negative angle plus a turn rounds to 360 itself.
  return r >= 360.0 ? 0.0 : r;
}

void RotationCoord::SetZeroAngle(double degrees) {
  zero_ = std::fmod(degrees + 360.0, 360.0);
}

double RotationCoord::NormalizeAngle(double degrees) const {
  const double r = std::fmod(degrees - zero_ + 360.0, 360.0);
  return dir_ == Clockwise ? 360.0 - r : r;
}

double RotationCoord::PositionAngle(double degrees) const {
  return std::fmod(zero_ + degrees + 360.0, 360.0);
}

}  // namespace Quarn::Chart
