#pragma once
// The series kinds whose run-time type the chart control tests (a polar first series switches the
// axes to polar mode; plane and surface series choose between the depth and the right axis).
// They are shells here; each kind's data, ranges and drawing come with its own series work.
#include "quarn/chart/series.h"

namespace Quarn::Chart {

class GRAPHER_EXPORT LineSeries : public Series {
 public:
  explicit LineSeries(ChartCtrl& chart) : Series(chart) {}
  ~LineSeries() override;
};

class GRAPHER_EXPORT Line2dSeries : public LineSeries {
 public:
  explicit Line2dSeries(ChartCtrl& chart) : LineSeries(chart) {}
  ~Line2dSeries() override;
};

class GRAPHER_EXPORT CircleSeries : public Line2dSeries {
 public:
  explicit CircleSeries(ChartCtrl& chart) : Line2dSeries(chart) {}
  ~CircleSeries() override;
};

class GRAPHER_EXPORT PolarSeries : public CircleSeries {
 public:
  explicit PolarSeries(ChartCtrl& chart) : CircleSeries(chart) {}
  ~PolarSeries() override;
};

class GRAPHER_EXPORT Series3d : public Series {
 public:
  explicit Series3d(ChartCtrl& chart) : Series(chart) {}
  ~Series3d() override;
};

class GRAPHER_EXPORT PlaneSeries3d : public Series3d {
 public:
  explicit PlaneSeries3d(ChartCtrl& chart) : Series3d(chart) {}
  ~PlaneSeries3d() override;
};

class GRAPHER_EXPORT SurfaceSeries : public PlaneSeries3d {
 public:
  explicit SurfaceSeries(ChartCtrl& chart) : PlaneSeries3d(chart) {}
  ~SurfaceSeries() override;
};

}  // namespace Quarn::Chart
