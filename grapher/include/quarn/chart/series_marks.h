#pragma once
// SeriesMarks: the value marks a series can draw at its points.
// Their drawing comes with the series marks part; the series base holds one per series.
#include "quarn/chart/chart_pen.h"

namespace Quarn::Chart {

class Series;

class GRAPHER_EXPORT SeriesMarks : public ChartBase {
 public:
  SeriesMarks(ChartCtrl& chart, Series& series) : ChartBase(chart), series_(&series), pen_(chart) {}
  SeriesMarks(const SeriesMarks&) = default;
  ~SeriesMarks() override;

  Series& GetSeries() const { return *series_; }
  ChartPen& GetPen() { return pen_; }
  const ChartPen& GetPen() const { return pen_; }

 private:
  Series* series_;
  ChartPen pen_;
};

}  // namespace Quarn::Chart
