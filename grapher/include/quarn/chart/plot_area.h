#pragma once
// PlotArea: a plot of its own with its axes and series, as a diagram beside the chart's main plot
// is; the cursors placed on one reach its axes and series through it.
#include <grapher_export.h>

namespace Quarn::Chart {

class Axes;
class SeriesList;

class GRAPHER_EXPORT PlotArea {
 public:
  virtual ~PlotArea();

  virtual const Axes& GetAxes() const = 0;
  virtual const SeriesList& GetSeriesList() const = 0;
};

}  // namespace Quarn::Chart
