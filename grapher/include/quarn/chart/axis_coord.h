#pragma once
// AxisCoord: a horizontal, a vertical and an axial (depth) axis bound together, converting data
// points (x, y, z) to screen points and back through them. It owns nothing.
#include <boost/shared_ptr.hpp>

#include "quarn/chart/axis.h"
#include "quarn/chart/depth_axis.h"

namespace Quarn::Chart {

class GRAPHER_EXPORT AxisCoord : public ChartBase {
 public:
  explicit AxisCoord(ChartCtrl& chart) : ChartBase(chart) {}
  ~AxisCoord() override;

  // The chart's bottom, left and top-depth axes.
  void DefaultAxis();
  const boost::shared_ptr<Axis>& GetHorizontalAxis() const { return horizontal_; }
  const boost::shared_ptr<Axis>& GetVerticalAxis() const { return vertical_; }
  const boost::shared_ptr<DepthAxis>& GetAxialAxis() const { return axial_; }
  void SetHorizontalAxis(const boost::shared_ptr<Axis>& axis) { horizontal_ = axis; }
  void SetVerticalAxis(const boost::shared_ptr<Axis>& axis) { vertical_ = axis; }
  void SetAxialAxis(const boost::shared_ptr<DepthAxis>& axis) { axial_ = axis; }

  // The operations below need all three axes bound.
  int PositionX(double x) const { return horizontal_->ValueToScreen(x); }
  int PositionY(double y) const { return vertical_->ValueToScreen(y); }
  // The depth axis' horizontal pixel scale.
  int PositionZ(double z) const { return axial_->Axis::ValueToScreen(z); }
  CPoint Position(double x, double y, double z) const;
  int PositionMinX() const { return horizontal_->GetPosMinimum(); }
  int PositionMaxX() const { return horizontal_->GetPosMaximum(); }
  int PositionMinY() const { return vertical_->GetPosMinimum(); }
  int PositionMaxY() const { return vertical_->GetPosMaximum(); }
  int PositionCenterX() const { return (PositionMinX() + PositionMaxX()) / 2; }
  int PositionCenterY() const { return (PositionMinY() + PositionMaxY()) / 2; }
  double PointX(CPoint p) const { return horizontal_->ScreenToValue(p.x); }
  double PointY(CPoint p) const { return vertical_->ScreenToValue(p.y); }
  double PointZ(CPoint p) const;
  double PointMinX() const { return horizontal_->GetMinimum(); }
  double PointMaxX() const { return horizontal_->GetMaximum(); }
  double PointMinY() const { return vertical_->GetMinimum(); }
  double PointMaxY() const { return vertical_->GetMaximum(); }
  double PointMinZ() const { return axial_->GetMinimum(); }
  double PointMaxZ() const { return axial_->GetMaximum(); }
  // Polar: |x + iy| within the vertical maximum; otherwise x and y within their ranges. z is not
  // tested.
  bool IsValueInRange(double x, double y, double z) const;

 private:
  boost::shared_ptr<Axis> horizontal_;
  boost::shared_ptr<Axis> vertical_;
  boost::shared_ptr<DepthAxis> axial_;
};

}  // namespace Quarn::Chart
