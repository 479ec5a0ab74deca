// Typical axes as whole pictures: linear, logarithmic, date-time and a 3D depth axis, laid out
// and drawn by the axis set alone on a raster canvas.
#include <quarn/chart/axes.h>
#include <quarn/chart/canvas.h>
#include <quarn/chart/chart_ctrl.h>
#include <quarn/chart/series.h>

#include <gtest/gtest.h>

#include "chart_test_support.h"

namespace {

using namespace Quarn::Chart;

// The two points set the x and y ranges, and the fixed z range of 0 to 40 feeds the depth axis.
// OnDraw is empty, so only the axes appear in the picture.
class ZSeries : public Series {
 public:
  ZSeries(ChartCtrl& chart, double x0, double x1, double y0, double y1) : Series(chart) {
    AddXY(x0, y0);
    AddXY(x1, y1);
  }
  double GetMinZValue() override { return 0.0; }
  double GetMaxZValue() override { return 40.0; }
  void OnDraw(Canvas&) override {}
};

// Lays the chart's set out in a 320 x 200 picture (the 3D box behind the plot when asked) and
// draws it.
QImage DrawAxes(ChartCtrl& chart, bool view3D) {
  Canvas canvas;
  canvas.Init(CRect(0, 0, 320, 200));
  canvas.Clear(0xFFFFFF);
  Axes& axes = chart.GetAxes();
  const CRect available(0, 0, 320, 200);
  CRect plot = available;
  // OnClipMargin may shrink plot, and front and back start from what it leaves.
  axes.OnClipMargin(canvas, available, plot);
  CRect front = plot;
  CRect back = plot;
  if (view3D) {
    // The back rectangle sits 30 pixels right and 20 up from the front one, which gives the 3D box
    // its depth.
    front = CRect(plot.left, plot.top + 20, plot.right - 30, plot.bottom);
    back = CRect(plot.left + 30, plot.top, plot.right, plot.bottom - 20);
  }
  axes.OnMeasureItem(canvas, front, back);
  // The order matters: the axes are measured first, then the sync is reset, the resolution is
  // calculated and the axes are drawn.
  axes.ResetSync();
  axes.CalcResolution();
  axes.OnDraw(canvas);
  // copy() gives an image that stays valid after the canvas is destroyed.
  return canvas.GetImage()->copy();
}

TEST(AxisGolden, TypicalAxes) {
  struct Case {
    const char* name;
    void (*setup)(ChartCtrl&);
  };
  const Case cases[] = {
      {"axes_linear",
       [](ChartCtrl& c) {
         c.GetBottomAxis().GetTitle().SetCaption(L"Frequency [Hz]");
         c.GetLeftAxis().GetTitle().SetCaption(L"Velocity");
         c.AddSeries(boost::shared_ptr<Series>(new ZSeries(c, 0, 5000, -0.37, 2.4)));
       }},
      {"axes_logarithmic",
       [](ChartCtrl& c) {
         c.GetLeftAxis().SetLogarithmic(true);
         c.GetBottomAxis().SetLogarithmic(true);
         c.AddSeries(boost::shared_ptr<Series>(new ZSeries(c, 1, 1000, 0.01, 100)));
       }},
      {"axes_date_time",
       [](ChartCtrl& c) {
         c.GetBottomAxis().SetDateTime(true);
         c.AddSeries(boost::shared_ptr<Series>(new ZSeries(c, 45000.25, 45000.75, 0, 30)));
       }},
      {"axes_depth",
       [](ChartCtrl& c) {
         c.GetAspect().SetView3D(true);
         c.GetTopDepthAxis().SetVisible(true);
         c.GetTopDepthAxis().GetTitle().SetCaption(L"Z");
         c.AddSeries(boost::shared_ptr<Series>(new ZSeries(c, 0, 10, 0, 1)));
       }},
  };
  for (const auto& c : cases) {
    // Each case gets a fresh chart, so no setting carries over into the next picture.
    ChartCtrl chart;
    c.setup(chart);
    const QImage image = DrawAxes(chart, chart.GetAspect().IsView3D());
    EXPECT_TRUE(grapher_test::MatchesGolden(image, c.name, {48, 0.004})) << c.name;
  }
}

}  // namespace
