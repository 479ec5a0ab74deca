#pragma once
// The series kinds whose run-time type the chart control tests (a polar first series switches the
// axes to polar mode; plane and surface series choose between the depth and the right axis).
// The round and 2D kinds are shells here; each kind's data, ranges and drawing come with its own
// series work. The plane and surface series live in their own headers.
#include <vector>

#include "quarn/chart/color_map.h"
#include "quarn/chart/line2d_series.h"
#include "quarn/chart/line_series.h"
#include "quarn/chart/series3d.h"
#include "quarn/chart/surface_series.h"

namespace Quarn::Chart {

class GRAPHER_EXPORT CircleSeries : public Line2dSeries {
 public:
  explicit CircleSeries(ChartCtrl& chart) : Line2dSeries(chart) {}
  ~CircleSeries() override;

  // The polar geometry the axes are laid out on: the circle, its centre and the rectangle of the
  // angle labels, from the last measure. The circle series' own work computes and draws them.
  virtual void OnMeasureItem(Canvas& canvas, const CRect& front, const CRect& back);
  CRect GetCircleRect() const { return circle_; }
  CPoint GetCircleCenter() const { return center_; }
  CRect GetCircleLabelRect() const { return labels_; }
  virtual void DrawZone(Canvas& canvas);
  virtual void DrawAngleLabel(Canvas& canvas, unsigned index, bool several);
  virtual void DrawTacho(Canvas& canvas);
  void OnDraw(Canvas&) override {}

 protected:
  void SetCircleGeometry(const CRect& circle, CPoint center, const CRect& labels) {
    circle_ = circle;
    center_ = center;
    labels_ = labels;
  }

 private:
  CRect circle_;
  CPoint center_;
  CRect labels_;
};

class GRAPHER_EXPORT PolarSeries : public CircleSeries {
 public:
  explicit PolarSeries(ChartCtrl& chart) : CircleSeries(chart) {}
  ~PolarSeries() override;
};

}  // namespace Quarn::Chart
