#pragma once
// Bar3dSeries: one row of bars per plane of a 3D chart, the farthest row drawn first.
#include <utility>

#include "quarn/chart/series3d.h"

namespace Quarn::Chart {

class GRAPHER_EXPORT Bar3dSeries : public PlaneSeries3d {
 public:
  explicit Bar3dSeries(ChartCtrl& chart);
  ~Bar3dSeries() override;

  // The smallest left edge and the largest right edge over the planes (0 without planes).
  double GetMinXValue() override;
  double GetMaxXValue() override;
  // The Y origin when it is in use.
  double GetMinYValue() override;
  void OnDraw(Canvas& canvas) override;

  int GetBarWidthPercent() const { return barWidthPercent_; }
  void SetBarWidthPercent(int percent) { barWidthPercent_ = percent; }
  // Kept and returned only.
  bool IsSideMargin() const { return sideMargin_; }
  void SetSideMargin(bool on) { sideMargin_ = on; }
  bool IsUseYOrigin() const { return useYOrigin_; }
  void SetUseYOrigin(bool on) { useYOrigin_ = on; }
  double GetYOrigin() const { return yOrigin_; }
  void SetYOrigin(double origin) { yOrigin_ = origin; }
  // The plot width per plane at the width percent, in pixels; 0 without planes.
  int GetBarWidth() const;

 protected:
  void DrawPlane(Canvas& canvas, const PlanePtr& plane) override;
  // Half the distance of a and b (of their logarithms on a logarithmic horizontal axis).
  double CalcDeltaValue(double a, double b) const;
  // The midpoint of a and b (geometric on a logarithmic horizontal axis).
  double CalcCenterValue(double a, double b) const;
  double GetFirstEdgeValue(const Plane& plane) const;
  double GetLastEdgeValue(const Plane& plane) const;
  // (left, right) edge of the plane's value index.
  std::pair<double, double> GetBarEdgeValue(const Plane& plane, unsigned int index) const;

 private:
  bool IsLogarithmicX() const;

  int barWidthPercent_ = 70;
  bool sideMargin_ = true;
  bool useYOrigin_ = true;
  double yOrigin_ = 0.0;
};

}  // namespace Quarn::Chart
