// A plain polyline series for the measurement charts. It stands in for the chart library's
// fast-line series, which is not there yet: swap the type in measurement_view.cpp
// (MakeAxisSeries) once it is, and delete this file.
#pragma once

#include <quarn/chart/canvas.h>
#include <quarn/chart/series.h>

#include <vector>

namespace kmx::app {

class TraceSeries final : public Quarn::Chart::Series {
 public:
  explicit TraceSeries(Quarn::Chart::ChartCtrl& chart) : Series(chart) {}

  void OnDraw(Quarn::Chart::Canvas& canvas) override {
    if (!IsVisible() || IsUpdating()) return;
    const unsigned n = GetSize();
    if (n < 2) return;
    points_.resize(n);
    for (unsigned i = 0; i < n; ++i) points_[i] = ValueToScreen(i);
    canvas.Polyline(points_, GetPen());
  }

 private:
  std::vector<Quarn::Chart::CPoint> points_;
};

}  // namespace kmx::app
