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
    // Thousands of values fall on a few hundred pixel columns: each column keeps its first, lowest,
    // highest and last point, which draws the same picture at a fraction of the cost.
    points_.clear();
    Quarn::Chart::CPoint first = ValueToScreen(0u), low = first, high = first, last = first;
    auto flush = [&] {
      points_.push_back(first);
      if (low.y != first.y) points_.push_back(low);
      if (high.y != low.y) points_.push_back(high);
      if (last.y != high.y) points_.push_back(last);
    };
    for (unsigned i = 1; i < n; ++i) {
      const Quarn::Chart::CPoint p = ValueToScreen(i);
      if (p.x != last.x) {
        flush();
        first = low = high = p;
      } else {
        if (p.y < low.y) low = p;
        if (p.y > high.y) high = p;
      }
      last = p;
    }
    flush();
    if (points_.size() >= 2) canvas.Polyline(points_, GetPen());
  }

 private:
  std::vector<Quarn::Chart::CPoint> points_;
};

}  // namespace kmx::app
