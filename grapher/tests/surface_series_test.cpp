// Colour-mapped surface: ranges exchanged in 2D view, cells filled between points and from
// beyond the edges, colour indices at both ends of the scale and for empty and NaN cells, the
// colour resolution reset when the surface cannot draw, and whole frames of small charts.
#include <gtest/gtest.h>

#include <boost/make_shared.hpp>
#include <boost/numeric/ublas/matrix.hpp>
#include <cmath>
#include <limits>

#include "chart_probes.h"
#include "chart_test_support.h"
#include "quarn/chart/axis.h"
#include "quarn/chart/bar3d_series.h"
#include "quarn/chart/canvas.h"
#include "quarn/chart/chart_ctrl.h"
#include "quarn/chart/depth_axis.h"
#include "quarn/chart/surface_series.h"
#include "quarn/chart/waterfall_series.h"

using namespace Quarn::Chart;

namespace {

constexpr double kEmpty = SurfaceSeries::kEmptyCell;
using grapher_test::kNaN;
constexpr double kInf = std::numeric_limits<double>::infinity();

struct Surface : SurfaceSeries {
  using SurfaceSeries::BilinearInterpolate;
  using SurfaceSeries::CalcResolution;
  using SurfaceSeries::ColorIndices;
  using SurfaceSeries::SurfaceSeries;
  using SurfaceSeries::ValueToMap;
  void Plane(double z, const std::vector<double>& x, const std::vector<double>& y) {
    auto p = CreatePlane();
    p->SetZOrder(z);
    p->AssignXValues(x);
    p->AssignYValues(y);
    AddPlane(p);
  }
};

SurfaceSeries::Grid Row(const std::vector<double>& cells) {
  SurfaceSeries::Grid g(1, cells.size());
  for (std::size_t i = 0; i < cells.size(); ++i) g(0, i) = cells[i];
  return g;
}

std::vector<double> RowOf(const SurfaceSeries::Grid& g, std::size_t r = 0) {
  std::vector<double> v;
  for (std::size_t c = 0; c < g.size2(); ++c) v.push_back(g(r, c));
  return v;
}

TEST(SurfaceSeries, RangesAreExchangedIn2dView) {
  ChartCtrl chart;
  Surface s(chart);
  s.Plane(1, {0, 1}, {5, 7});
  s.Plane(4, {0, 1}, {2, 9});
  EXPECT_EQ(s.GetMaxYValue(), 4.0);  // the planes run up the vertical axis
  EXPECT_EQ(s.GetMinYValue(), 1.0);
  EXPECT_EQ(s.GetMaxZValue(), 9.0);  // the values are the colour scale
  EXPECT_EQ(s.GetMinZValue(), 2.0);
  chart.GetAspect().SetView3D(true);
  EXPECT_EQ(s.GetMaxYValue(), 9.0);
  EXPECT_EQ(s.GetMaxZValue(), 4.0);
}

TEST(SurfaceSeries, RunsBetweenFilledCellsAreInterpolated) {
  auto g = Row({kEmpty, kEmpty, 2, kEmpty, kEmpty, kEmpty, 6, kEmpty, kEmpty});
  Surface::BilinearInterpolate(g);
  EXPECT_EQ(RowOf(g), (std::vector<double>{kEmpty, kEmpty, 2, 3, 4, 5, 6, kEmpty, kEmpty}));

  // Rows first, then columns: a column between two filled rows is filled after its rows.
  SurfaceSeries::Grid m(3, 3, kEmpty);
  m(0, 0) = 0;
  m(0, 2) = 2;
  m(2, 0) = 10;
  m(2, 2) = 12;
  Surface::BilinearInterpolate(m);
  EXPECT_EQ(RowOf(m, 1), (std::vector<double>{5, 6, 7}));

  // Columns whose gaps start at different rows and end at the same one.
  SurfaceSeries::Grid c(5, 2, kEmpty);
  c(0, 0) = 0;
  c(4, 0) = 8;
  c(2, 1) = 10;
  c(4, 1) = 20;
  Surface::BilinearInterpolate(c);
  EXPECT_EQ(RowOf(c, 0), (std::vector<double>{0, kEmpty}));
  EXPECT_EQ(RowOf(c, 1), (std::vector<double>{2, kEmpty}));
  EXPECT_EQ(RowOf(c, 2), (std::vector<double>{4, 10}));
  EXPECT_EQ(RowOf(c, 3), (std::vector<double>{6, 15}));

  // Opposite extremes do not overflow between them.
  auto big = Row({-1e308, kEmpty, 1e308});
  Surface::BilinearInterpolate(big);
  EXPECT_TRUE(std::isfinite(big(0, 1)));
  EXPECT_EQ(big(0, 1), 0.0);
}

// A plot of 10 x 4 pixels at (100, 50) over X 0..9 and planes 0..3.
class SurfaceMap : public testing::Test {
 protected:
  SurfaceMap() : s(boost::make_shared<Surface>(chart)) {
    chart.AddSeries(s);
    Axis& h = chart.GetBottomAxis();
    h.SetPixelSpan(100, 109);
    h.SetMinMax(0, 9);
    h.CalcResolution();
    Axis& v = chart.GetLeftAxis();
    v.SetPixelSpan(53, 50);
    v.SetMinMax(0, 3);
    v.CalcResolution();
  }
  SurfaceSeries::Grid Map() {
    SurfaceSeries::Grid g(4, 10);
    s->ValueToMap(g, plot);
    return g;
  }
  ChartCtrl chart;
  boost::shared_ptr<Surface> s;
  const CRect plot{100, 50, 110, 54};
};

TEST_F(SurfaceMap, ValuesLandInTheirCellsAndNonFiniteOnesStayEmpty) {
  ASSERT_EQ(s->ValueToScreen(0, 0, 7), CPoint(100, 53));
  ASSERT_EQ(s->ValueToScreen(9, 3, 7), CPoint(109, 50));
  s->Plane(0, {0, 0, 4, 5, 6}, {1, 3, kNaN, kInf, 2});
  const auto g = Map();
  EXPECT_EQ(g(3, 0), 3.0);  // the larger of two values in one cell
  EXPECT_EQ(g(3, 4), kEmpty);
  EXPECT_EQ(g(3, 5), kEmpty);
  EXPECT_EQ(g(3, 6), 2.0);
  EXPECT_EQ(g(2, 0), kEmpty);
}

TEST_F(SurfaceMap, EdgeCellsFromPointsBeyondTheEdges) {
  // Row 3 (plane 0): a point left of the plot at x = -2 and one inside at x = 2; row 2 (plane 1)
  // only points beyond both ends.
  s->Plane(0, {-3, -2, 2, 20}, {100, 0, 4, 100});
  s->Plane(1, {-1, 11}, {0, 12});
  const auto g = Map();
  EXPECT_DOUBLE_EQ(g(3, 0), 2.0);  // between (-2, 0) and (2, 4): the nearest left point counts
  EXPECT_DOUBLE_EQ(g(3, 9), 4.0 + 96.0 * 7.0 / 18.0);  // between (2, 4) and (20, 100)
  EXPECT_DOUBLE_EQ(g(2, 0), 1.0);                      // between (-1, 0) and (11, 12)
  EXPECT_DOUBLE_EQ(g(2, 9), 10.0);
}

struct IndexCase {
  const char* name;
  double cell;
  unsigned int expected;
};

class ColorIndex : public SurfaceMap, public testing::WithParamInterface<IndexCase> {};

// Linear colour scale 10..20 over the 64 entries of the Jet map.
TEST_P(ColorIndex, ClampedAtBothEnds) {
  DepthAxis& d = chart.GetTopDepthAxis();
  d.SetMinMax(10, 20);
  s->CalcResolution();
  ASSERT_DOUBLE_EQ(s->GetColorResolution(), 6.3);
  std::vector<unsigned int> indices;
  s->ColorIndices(Row({GetParam().cell}), indices);
  ASSERT_EQ(indices.size(), 1u);
  EXPECT_EQ(indices[0], GetParam().expected);
}

INSTANTIATE_TEST_SUITE_P(
    Cells, ColorIndex,
    testing::Values(IndexCase{"Minimum", 10.0, 0}, IndexCase{"BelowMinimum", -1e300, 0},
                    IndexCase{"Maximum", 20.0, 63}, IndexCase{"AboveMaximum", 1e300, 63},
                    IndexCase{"Middle", 15.0, 31}, IndexCase{"Empty", kEmpty, 0},
                    IndexCase{"NaN", kNaN, 0}, IndexCase{"MinusInfinity", -kInf, 0},
                    IndexCase{"Infinity", kInf, 63}),
    [](const auto& info) { return std::string(info.param.name); });

TEST_F(SurfaceMap, LogarithmicScaleClampsToo) {
  DepthAxis& d = chart.GetTopDepthAxis();
  d.SetLogarithmic(true);
  d.SetMinMax(1, 1000);
  d.CalcResolution();
  s->CalcResolution();
  ASSERT_GT(s->GetColorResolution(), 0.0);
  const double pmin = d.GetPositiveMinimum();
  std::vector<unsigned int> indices;
  s->ColorIndices(Row({pmin, pmin / 2, 1e300, kNaN, kEmpty, -5}), indices);
  EXPECT_EQ(indices, (std::vector<unsigned int>{0, 0, 63, 0, 0, 0}));
}

// A surface that can no longer draw forgets its scale, so a later draw cannot use a stale one.
TEST(SurfaceSeries, ColourResolutionResetsWhenItCannotDraw) {
  probes::PlacedChart placed(300, 200);
  ChartCtrl& chart = *placed.chart;
  auto s = boost::make_shared<Surface>(chart);
  chart.AddSeries(s);
  s->Plane(0, {0, 1, 2}, {1, 2, 3});
  s->Plane(1, {0, 1, 2}, {3, 2, 1});
  // The colour scale is the depth axis' range; the chart computes only visible axes, so a hidden
  // depth axis gets its range from the user.
  chart.GetTopDepthAxis().SetMinMax(1, 3);
  placed.Layout();
  Canvas canvas;
  canvas.InitRecording(chart.GetClientRect());
  s->OnDraw(canvas);
  ASSERT_GT(s->GetColorResolution(), 0.0);
  ASSERT_EQ(canvas.GetRecord()->Calls("Output").size(), 1u);
  EXPECT_EQ(canvas.GetRecord()->Calls("Output")[0].args[0], chart.GetChartPlot().left);

  ColorMap one;
  one.SetSize(1);
  s->SetColorMap(one);
  canvas.GetRecord()->Clear();
  s->OnDraw(canvas);
  EXPECT_EQ(s->GetColorResolution(), 0.0);
  EXPECT_TRUE(canvas.GetRecord()->Calls().empty());
}

// A two-plane surface over the whole plot: the low plane's row in the first map colour, the high
// plane's in the last.
TEST(SurfaceSeries, FrameShowsTheScaleFromBottomToTop) {
  probes::PlacedChart placed(300, 200);
  ChartCtrl& chart = *placed.chart;
  auto s = boost::make_shared<Surface>(chart);
  chart.AddSeries(s);
  chart.GetBottomAxis().SetMinMax(0, 10);
  chart.GetLeftAxis().SetMinMax(0, 1);
  chart.GetTopDepthAxis().SetMinMax(0, 100);
  s->Plane(0, {-1, 11}, {0, 0});
  s->Plane(1, {-1, 11}, {100, 100});
  placed.Layout();
  Canvas canvas;
  canvas.Init(chart.GetClientRect());
  canvas.Clear(RGB(1, 2, 3));
  s->OnDraw(canvas);
  const CRect plot = chart.GetChartPlot();
  const ColorMap& map = s->GetColorMap();
  const int low = chart.GetLeftAxis().ValueToScreen(0);
  const int high = chart.GetLeftAxis().ValueToScreen(1);
  const int x = (plot.left + plot.right) / 2;
  ASSERT_TRUE(low >= plot.top && low < plot.bottom);
  ASSERT_TRUE(high >= plot.top && high < plot.bottom);
  EXPECT_EQ(grapher_test::PixelAt(canvas, x, low), map[0]);
  EXPECT_EQ(grapher_test::PixelAt(canvas, x, high), map[map.GetSize() - 1]);
  EXPECT_NE(grapher_test::PixelAt(canvas, x, (plot.top + plot.bottom) / 2), RGB(1, 2, 3));
}

// Whole frames of every plane kind down to charts of a few pixels: nothing may be drawn out of
// bounds (run under the sanitizers).
TEST(PlaneSeriesFrames, SmallChartsDrawSafely) {
  for (const CSize size : {CSize(1, 1), CSize(3, 2), CSize(12, 9), CSize(40, 30), CSize(120, 80)}) {
    for (bool view3d : {false, true}) {
      probes::PlacedChart placed(size.cx, size.cy);
      ChartCtrl& chart = *placed.chart;
      chart.GetAspect().SetView3D(view3d);
      auto surface = boost::make_shared<Surface>(chart);
      auto fall = boost::make_shared<WaterfallSeries>(chart);
      auto thin = boost::make_shared<RePlanedWaterfallSeries>(chart, 3);
      auto bars = boost::make_shared<Bar3dSeries>(chart);
      chart.AddSeries(surface);
      chart.AddSeries(fall);
      chart.AddSeries(thin);
      chart.AddSeries(bars);
      for (int z = 0; z < 6; ++z) {
        std::vector<double> x;
        std::vector<double> y;
        for (int i = 0; i < 50; ++i) {
          x.push_back(i * 0.2);
          y.push_back(i % 7 == 3 ? kNaN : std::sin(i * 0.3 + z));
        }
        surface->Plane(z, x, y);
        for (PlaneSeries3d* s :
             std::initializer_list<PlaneSeries3d*>{fall.get(), thin.get(), bars.get()}) {
          auto p = s->CreatePlane();
          p->GetXValues().SetSequence(false);
          p->AssignXValues(x);
          p->AssignYValues(y);
          s->AddPlane(p);
        }
      }
      placed.Layout();
      placed.Layout();
      SUCCEED();
    }
  }
}

}  // namespace
