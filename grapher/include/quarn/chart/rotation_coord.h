#pragma once
// RotationCoord: the angle frame of polar and orbit plots: where 0 degrees lies and which way
// angles run.
#include <cstdint>

#include <grapher_export.h>

namespace Quarn::Chart {

enum RotationDir : std::int32_t {
  Clockwise = 0,
  CounterClockwise = 1,
};

// degrees folded into [0, 360) however many turns away it lies; a non-finite angle counts as 0
// (it would give no position at all).
GRAPHER_EXPORT double WrapAngle(double degrees);

class GRAPHER_EXPORT RotationCoord {
 public:
  RotationCoord() = default;
  RotationCoord(const RotationCoord&) = default;
  RotationCoord& operator=(const RotationCoord&) = default;
  RotationCoord& operator=(RotationCoord&&) = default;

  double GetZeroAngle() const { return zero_; }
  // Stored as fmod(a + 360, 360): one turn below zero is folded, further ones stay negative.
  void SetZeroAngle(double degrees);
  RotationDir GetDir() const { return dir_; }
  void SetDir(RotationDir dir) { dir_ = dir; }

  // The angle a measured from the zero angle in the frame's direction.
  double NormalizeAngle(double degrees) const;
  // The drawing angle of a, counter-clockwise from the zero angle; the direction is not applied.
  double PositionAngle(double degrees) const;

 private:
  double zero_ = 90.0;
  RotationDir dir_ = CounterClockwise;
};

}  // namespace Quarn::Chart
