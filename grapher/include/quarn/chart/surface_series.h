#pragma once
// SurfaceSeries: a stack of planes shown as a colour map (a spectrogram) in 2D view: every pixel
// of the plot takes the colour of the value found there, filled in between the data points.
#include <boost/numeric/ublas/fwd.hpp>

#include "quarn/chart/color_map.h"
#include "quarn/chart/series3d.h"

namespace Quarn::Chart {

class GRAPHER_EXPORT SurfaceSeries : public PlaneSeries3d {
 public:
  // One cell per plot pixel, row-major (rows = plot height, columns = plot width).
  using Grid = boost::numeric::ublas::matrix<double>;
  // An empty cell: the lowest double.
  static constexpr double kEmptyCell = -1.7976931348623157e308;

  explicit SurfaceSeries(ChartCtrl& chart);
  ~SurfaceSeries() override;

  // In 2D view the planes run up the vertical axis and the values are the depth (colour) axis'
  // range: the Y queries report the planes' depths and the Z queries the values. In 3D view
  // they are those of any plane series.
  double GetMinYValue() override;
  double GetMaxYValue() override;
  double GetMinPositiveYValue() override;
  double GetMinZValue() override;
  double GetMaxZValue() override;
  double GetMinPositiveZValue() override;
  // (horizontal (x), vertical (y)), without a depth offset.
  CPoint ValueToScreen(double x, double y, double z) const override;
  using Series::ValueToScreen;
  // Rectangular, with the right axis in place of the depth axis.
  void SetUpAxes(Axes& axes) const override;
  // 2D view only: one image of the plot's size.
  void OnDraw(Canvas& canvas) override;

  ColorMap& GetColorMap() { return map_; }
  const ColorMap& GetColorMap() const { return map_; }
  void SetColorMap(const ColorMap& map) { map_ = map; }
  // Colour-map entries per value unit of the last draw; 0 when it could not draw.
  double GetColorResolution() const { return colorResolution_; }

 protected:
  // From the depth axis' range and the map's size; 0 when the range is empty or the map has
  // fewer than two entries.
  void CalcResolution();
  // Puts each value in the cell of its pixel (the largest where several meet) and fills the
  // plot's edge cells from the nearest points beyond each edge.
  void ValueToMap(Grid& grid, const CRect& plot) const;
  // Fills every run of empty cells between two filled cells linearly, along rows then columns.
  static void BilinearInterpolate(Grid& grid);
  // The colour-map index of every cell, row by row (cells beyond both ends of the scale clamp to
  // the first and last entries; empty and non-finite cells take entry 0).
  void ColorIndices(const Grid& grid, std::vector<unsigned int>& indices) const;

 private:
  ColorMap map_;
  double colorResolution_ = 0.0;
};

}  // namespace Quarn::Chart
