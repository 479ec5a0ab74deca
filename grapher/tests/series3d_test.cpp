// 3D series: the Z list kept in step through every add and removal form, ranges over planes,
// drawing from the farthest plane to the nearest, bar and waterfall geometry as recorded calls,
// the thinned waterfall, and a nearer waterfall plane hiding a farther one on a raster canvas.
#include <gtest/gtest.h>

#include <boost/make_shared.hpp>
#include <functional>

#include "chart_test_support.h"
#include "quarn/chart/axis.h"
#include "quarn/chart/bar3d_series.h"
#include "quarn/chart/canvas.h"
#include "quarn/chart/chart_ctrl.h"
#include "quarn/chart/depth_axis.h"
#include "quarn/chart/series3d.h"
#include "quarn/chart/waterfall_series.h"

using namespace Quarn::Chart;
using grapher_test::PointsOf;

namespace {

// A Series3d with nothing to draw.
struct Points3d : Series3d {
  using Series3d::Series3d;
  void OnDraw(Canvas&) override {}
};

// --- Parallel lists of a Series3d ---

struct RemovalCase {
  const char* name;
  std::function<void(Points3d&)> remove;  // takes value 1 out
};

class Series3dRemoval : public testing::TestWithParam<RemovalCase> {};

TEST_P(Series3dRemoval, EveryListLosesTheSameValue) {
  ChartCtrl chart;
  Points3d s(chart);
  s.SetColorEachPoint(true);
  s.AddXYZ(0, 10, 100, L"a", RGB(1, 0, 0));
  s.AddXYZ(1, 11, 101, L"b", RGB(2, 0, 0));
  s.AddXYZ(2, 12, 102, L"c", RGB(3, 0, 0));
  GetParam().remove(s);
  ASSERT_EQ(s.GetXValues().GetSize(), 2u);
  EXPECT_EQ(s.GetYValues().GetSize(), 2u);
  EXPECT_EQ(s.GetZValues().GetSize(), 2u);
  EXPECT_EQ(s.GetXLabels().GetSize(), 2u);
  EXPECT_EQ(s.GetValueARGBs().size(), 2u);
  // The values that are left still belong together.
  EXPECT_EQ(s.GetX(1), 2.0);
  EXPECT_EQ(s.GetY(1), 12.0);
  EXPECT_EQ(s.GetZ(1), 102.0);
  EXPECT_EQ(s.GetXLabel(1), L"c");
  EXPECT_EQ(s.GetValueColor(1), RGB(3, 0, 0));
}

INSTANTIATE_TEST_SUITE_P(
    Forms, Series3dRemoval,
    testing::Values(RemovalCase{"Unsigned", [](Points3d& s) { s.Remove(1u); }},
                    RemovalCase{"Int", [](Points3d& s) { s.Remove(1); }},
                    RemovalCase{"ThroughCustomSeries",
                                [](Points3d& s) { static_cast<CustomSeries&>(s).Remove(1); }},
                    RemovalCase{"ThroughSeries",
                                [](Points3d& s) { static_cast<Series&>(s).Remove(1u); }}),
    [](const auto& info) { return std::string(info.param.name); });

TEST(Series3d, AddsAndResizesKeepZInStep) {
  ChartCtrl chart;
  Points3d s(chart);
  EXPECT_EQ(s.AddXYZ(1, 2, 3, L"", 0xFFFFFFFFu), 1u);
  EXPECT_EQ(s.AddXY(4, 5, L"x", RGB(1, 2, 3)), 2u);
  s.AddX(6.0);
  s.AddY(7.0);
  s.AddXY(8.0, 9.0);
  ASSERT_EQ(s.GetZValues().GetSize(), s.GetXValues().GetSize());
  EXPECT_EQ(s.GetZ(0), 3.0);
  EXPECT_EQ(s.GetZ(1), 0.0);
  EXPECT_EQ(s.GetMaxZValue(), 3.0);
  // The rolling add drops the first Z with the first X and Y.
  s.AddYLast(10.0);
  EXPECT_EQ(s.GetZValues().GetSize(), 5u);
  EXPECT_EQ(s.GetZ(0), 0.0);
  s.SetSize(8);
  EXPECT_EQ(s.GetZValues().GetSize(), 8u);
  s.Clear();
  EXPECT_EQ(s.GetZValues().GetSize(), 0u);
  EXPECT_EQ(s.GetXLabels().GetSize(), 0u);
}

// --- Plane series ranges ---

struct Planes : PlaneSeries3d {
  using PlaneSeries3d::PlaneSeries3d;
};

PlaneSeries3d::PlanePtr AddPlane(PlaneSeries3d& s, double z, const std::vector<double>& x,
                                 const std::vector<double>& y) {
  auto plane = s.CreatePlane();
  plane->SetZOrder(z);
  if (plane->GetXValues().IsSequence()) {
    plane->SetStartX(x.front());
    plane->SetDeltaX(x.size() > 1 ? x[1] - x[0] : 1.0);
    plane->GetXValues().SetSize(static_cast<unsigned int>(y.size()));
  } else {
    plane->AssignXValues(x);
  }
  plane->AssignYValues(y);
  s.AddPlane(plane);
  return plane;
}

TEST(PlaneSeries3d, RangesOverThePlanes) {
  ChartCtrl chart;
  Planes s(chart);
  EXPECT_EQ(s.GetMinXValue(), 0.0);
  EXPECT_EQ(s.GetMaxYValue(), 0.0);
  EXPECT_EQ(s.GetMaxZValue(), 0.0);
  EXPECT_EQ(s.GetMinPositiveYValue(), 2.220446049250313e-16);

  // Planes made and added in turn stand at depths 0, 1, 2.
  for (int i = 0; i < 3; ++i) {
    auto p = s.CreatePlane();
    p->AddXY(i - 1.0, 10.0 * i + 1.0);
    s.AddPlane(p);
  }
  EXPECT_EQ(s.GetSize(), 3u);
  EXPECT_EQ(s.GetPlane(2)->GetZOrder(), 2.0);
  EXPECT_EQ(s.GetMinXValue(), -1.0);
  EXPECT_EQ(s.GetMaxXValue(), 1.0);
  EXPECT_EQ(s.GetMinYValue(), 1.0);
  EXPECT_EQ(s.GetMaxYValue(), 21.0);
  EXPECT_EQ(s.GetMinZValue(), 0.0);
  EXPECT_EQ(s.GetMaxZValue(), 2.0);
  EXPECT_EQ(s.GetMinPositiveZValue(), 0.1);

  // While updating the series answers from the last ranges it computed.
  s.BeginUpdate();
  s.GetPlane(2)->SetY(0, 500.0);
  EXPECT_EQ(s.GetMaxYValue(), 21.0);
  s.EndUpdate();
  EXPECT_EQ(s.GetMaxYValue(), 500.0);
  s.SetSize(0);  // does nothing
  EXPECT_EQ(s.GetPlaneCount(), 3u);
  s.RemovePlane(0);
  EXPECT_EQ(s.GetMinZValue(), 1.0);
  s.ClearPlane();
  EXPECT_EQ(s.GetSize(), 0u);
}

// A plane at depth 0 or below is no positive minimum for a logarithmic depth axis.
TEST(PlaneSeries3d, PositiveDepthMinimumSkipsDepthsThatAreNotPositive) {
  struct Case {
    std::vector<double> z;
    double expected;
  };
  for (const Case& c :
       {Case{{2.0, 0.0}, 2.0}, Case{{2.0, -3.0, 5.0}, 2.0}, Case{{0.0, 0.05, 3.0}, 0.05},
        Case{{-1.0, 7.0}, 0.1}, Case{{4.0, 0.5}, 0.5}}) {
    ChartCtrl chart;
    Planes s(chart);
    for (double z : c.z) AddPlane(s, z, {0.0}, {1.0});
    EXPECT_EQ(s.GetMinPositiveZValue(), c.expected) << testing::PrintToString(c.z);
  }
}

// --- Drawing in a laid-out 3D box ---

// The front face (100, 100)-(400, 300), the back face 40 pixels right and 50 up.
class Plot3d : public testing::Test {
 protected:
  void Layout(double xmin, double xmax, double ymin, double ymax, double zmin, double zmax,
              bool zInverted = false) {
    chart.GetAspect().SetView3D(true);
    const CRect front(100, 100, 400, 300);
    const CRect back(140, 50, 440, 250);
    Axis& h = chart.GetBottomAxis();
    h.SetPixelSpan(front.left, front.right);
    h.SetMinMax(xmin, xmax);
    Axis& v = chart.GetLeftAxis();
    v.SetPixelSpan(front.bottom, front.top);
    v.SetMinMax(ymin, ymax);
    DepthAxis& d = chart.GetTopDepthAxis();
    d.SetInverted(zInverted);
    d.SetMinMax(zmin, zmax);
    Canvas canvas;
    canvas.InitRecording(CRect(0, 0, 500, 400), grapher_test::FixedTextMeasure);
    d.OnMeasureItem(canvas, front, back);
    chart.GetBackWall().OnMeasureItem(canvas, front, back);
    h.CalcResolution();
    v.CalcResolution();
    d.CalcResolution();
  }

  template <class S, class... A>
  boost::shared_ptr<S> Add(A... args) {
    auto s = boost::make_shared<S>(chart, args...);
    chart.AddSeries(s);
    return s;
  }

  std::vector<DrawCall> Draw(Series& s) {
    Canvas canvas;
    canvas.InitRecording(CRect(0, 0, 500, 400), grapher_test::FixedTextMeasure);
    s.OnDraw(canvas);
    return canvas.GetRecord()->Calls();
  }

  CPoint Screen(double x, double y, double z) const {
    const CPoint o = chart.GetTopDepthAxis().ValueToOffset(z);
    return CPoint(chart.GetBottomAxis().ValueToScreen(x) + o.x,
                  chart.GetLeftAxis().ValueToScreen(y) + o.y);
  }

  ChartCtrl chart;
};

// Records the depth of every plane it is asked to draw.
template <class Base>
struct OrderProbe : Base {
  using Base::Base;
  void DrawPlane(Canvas& canvas, const PlaneSeries3d::PlanePtr& plane) override {
    drawn.push_back(plane->GetZOrder());
    Base::DrawPlane(canvas, plane);
  }
  std::vector<double> drawn;
};

struct OrderCase {
  const char* name;
  bool inverted;
  std::vector<double> expected;
};

class DepthOrder : public Plot3d, public testing::WithParamInterface<OrderCase> {};

TEST_P(DepthOrder, FarthestPlaneFirst) {
  Layout(0, 10, 0, 10, 0, 2, GetParam().inverted);
  auto bars = Add<OrderProbe<Bar3dSeries>>();
  auto fall = Add<OrderProbe<WaterfallSeries>>();
  auto thin = Add<OrderProbe<RePlanedWaterfallSeries>>(1);
  auto base = Add<OrderProbe<Planes>>();
  for (double z : {1.0, 0.0, 2.0}) {
    for (PlaneSeries3d* s :
         std::initializer_list<PlaneSeries3d*>{bars.get(), fall.get(), thin.get(), base.get()}) {
      AddPlane(*s, z, {1, 2, 3}, {4, 5, 6});
    }
  }
  Draw(*bars);
  Draw(*fall);
  Draw(*thin);
  Draw(*base);
  EXPECT_EQ(bars->drawn, GetParam().expected);
  EXPECT_EQ(fall->drawn, GetParam().expected);
  EXPECT_EQ(thin->drawn, GetParam().expected);
  // The plain plane series keeps list order (reversed on an inverted depth axis).
  EXPECT_EQ(base->drawn,
            GetParam().inverted ? (std::vector<double>{2, 0, 1}) : (std::vector<double>{1, 0, 2}));
}

INSTANTIATE_TEST_SUITE_P(Axis, DepthOrder,
                         testing::Values(OrderCase{"Plain", false, {2, 1, 0}},
                                         OrderCase{"Inverted", true, {0, 1, 2}}),
                         [](const auto& info) { return std::string(info.param.name); });

TEST_F(Plot3d, PlaneOutsideTheDepthRangeIsNotDrawn) {
  Layout(0, 10, 0, 10, 0, 1);
  auto fall = Add<WaterfallSeries>();
  AddPlane(*fall, 0.5, {1, 2, 3}, {4, 5, 6});
  AddPlane(*fall, 2.0, {1, 2, 3}, {4, 5, 6});
  const auto calls = Draw(*fall);
  std::size_t polygons = 0;
  for (const auto& c : calls) polygons += c.op == "Polygon";
  EXPECT_EQ(polygons, 1u);
}

TEST_F(Plot3d, WaterfallPolygonOutlineAndWires) {
  Layout(0, 10, 0, 10, 0, 1);
  auto fall = Add<WaterfallSeries>();
  fall->SetARGB(0xFF102030u);
  fall->SetShowWire(true);
  // Evenly spaced X from 1 in steps of 1.
  auto plane = AddPlane(*fall, 1.0, {1, 2, 3, 4}, {4, 8, 6, 5});
  const auto calls = Draw(*fall);
  ASSERT_FALSE(calls.empty());
  EXPECT_EQ(calls.front().op, "OpenClipBox");
  EXPECT_EQ(calls.back().op, "CloseClipBox");
  const CPoint b = Screen(0, 0, 1.0);
  const auto polygons = [&] {
    std::vector<DrawCall> p;
    for (const auto& c : calls)
      if (c.op == "Polygon") p.push_back(c);
    return p;
  }();
  ASSERT_EQ(polygons.size(), 1u);
  std::vector<CPoint> expected{CPoint(Screen(1, 4, 1).x, b.y)};
  for (int i = 0; i < 4; ++i) expected.push_back(Screen(1 + i, plane->GetY(i), 1));
  expected.emplace_back(Screen(4, 5, 1).x, b.y);
  EXPECT_EQ(PointsOf(polygons[0]), expected);
  ASSERT_TRUE(polygons[0].pen.has_value());
  EXPECT_EQ(polygons[0].pen->argb, 0xFF102030u);
  ASSERT_TRUE(polygons[0].brush.has_value());
  EXPECT_EQ(polygons[0].brush->argb, ColorRefToARGB(chart.GetTheme()->GetBackColor()));
  // Wires from the inner outline points down to the base line.
  std::vector<std::vector<int>> wires;
  for (const auto& c : calls)
    if (c.op == "Line") wires.push_back(c.args);
  ASSERT_EQ(wires.size(), 2u);
  EXPECT_EQ(wires[0], (std::vector<int>{expected[2].x, expected[2].y, expected[2].x, b.y}));
  EXPECT_EQ(wires[1], (std::vector<int>{expected[3].x, expected[3].y, expected[3].x, b.y}));
}

TEST_F(Plot3d, OutlineKeepsTheHighestPointOfEachColumn) {
  Layout(0, 1000, 0, 10, 0, 1);
  auto planes = Add<Planes>();
  // Several values per pixel column, two of them outside the horizontal range.
  AddPlane(*planes, 0.0, {-5, 0, 0.5, 1, 100, 100.5, 2000}, {9, 1, 7, 2, 3, 8, 9});
  const auto outline = planes->GetZOutlinePoints(0);
  const std::vector<CPoint> expected{Screen(0.5, 7, 0), Screen(100.5, 8, 0)};
  EXPECT_EQ(outline, expected);
  EXPECT_TRUE(planes->GetZOutlinePoints(1).empty());
  EXPECT_TRUE(planes->GetZOutlinePoints(-1).empty());
}

TEST_F(Plot3d, RePlanedWaterfallDrawsOnePlanePerSpacing) {
  Layout(0, 10, 0, 10, 0, 99);
  auto fall = Add<OrderProbe<RePlanedWaterfallSeries>>(4);
  for (int z = 0; z < 100; ++z) AddPlane(*fall, z, {1, 2}, {3, 4});
  Draw(*fall);
  const DepthAxis& d = chart.GetTopDepthAxis();
  const int depth = std::abs(d.ValueToOffset(99).y - d.ValueToOffset(0).y);
  ASSERT_NEAR(depth, 50, 1);
  const int step = 4 * 100 / depth;
  std::vector<double> expected;
  for (int i = 0; i < 100; i += step) expected.push_back(99 - i);
  EXPECT_EQ(fall->drawn, expected);
}

// --- Bars ---

TEST(Bar3dSeries, EdgesAndWidthOverThePlanes) {
  ChartCtrl chart;
  auto bars = boost::make_shared<Bar3dSeries>(chart);
  EXPECT_EQ(bars->GetBarWidth(), 0);  // no planes: no width, no division by zero
  EXPECT_EQ(bars->GetMinXValue(), 0.0);
  chart.AddSeries(bars);
  AddPlane(*bars, 0, {0, 1, 2, 4}, {1, 2, 3, 4});
  AddPlane(*bars, 1, {10}, {5});
  EXPECT_EQ(bars->GetMinXValue(), -0.5);
  EXPECT_EQ(bars->GetMaxXValue(), 10.5);
  EXPECT_EQ(bars->GetMinYValue(), 0.0);  // the Y origin
  bars->SetUseYOrigin(false);
  EXPECT_EQ(bars->GetMinYValue(), 1.0);
  chart.GetBottomAxis().SetPixelSpan(100, 400);
  EXPECT_EQ(bars->GetBarWidth(), 300 / 2 * 70 / 100);
}

TEST(Bar3dSeries, NothingBeforeTheAxesAreLaidOut) {
  ChartCtrl chart;
  auto bars = boost::make_shared<Bar3dSeries>(chart);
  chart.AddSeries(bars);
  AddPlane(*bars, 0, {0, 1}, {1, 2});
  Canvas canvas;
  canvas.InitRecording(CRect(0, 0, 100, 100));
  bars->OnDraw(canvas);
  EXPECT_TRUE(canvas.GetRecord()->Calls().empty());
}

struct BarCase {
  const char* name;
  int percent;
  bool useOrigin;
  double origin;
  double xmax;  // horizontal axis 0..xmax over 300 pixels
  // Expected sides and foot of value 1 (x = 1, y = 6) as functions of the layout.
  std::function<CRect(const Plot3d&, std::function<CPoint(double, double, double)>)> rect;
  bool line;  // drawn as a line of the bar's width
};

class BarGeometry : public Plot3d, public testing::WithParamInterface<BarCase> {};

TEST_P(BarGeometry, RectangleOfOneBar) {
  const BarCase& c = GetParam();
  Layout(0, c.xmax, 0, 10, 0, 1);
  auto bars = Add<Bar3dSeries>();
  bars->SetBarWidthPercent(c.percent);
  bars->SetUseYOrigin(c.useOrigin);
  bars->SetYOrigin(c.origin);
  bars->SetARGB(0xFF445566u);
  AddPlane(*bars, 1.0, {0, 1, 3}, {2, 6, 4});
  const auto calls = Draw(*bars);
  std::vector<DrawCall> shapes;
  for (const auto& call : calls) {
    if (call.op == (c.line ? "Line" : "Rectangle")) shapes.push_back(call);
  }
  ASSERT_EQ(shapes.size(), 3u);
  const CRect r = c.rect(*this, [this](double x, double y, double z) { return Screen(x, y, z); });
  if (c.line) {
    const int x = (r.left + r.right) / 2;
    EXPECT_EQ(shapes[1].args, (std::vector<int>{x, r.top, x, r.bottom}));
    ASSERT_TRUE(shapes[1].pen.has_value());
    EXPECT_EQ(shapes[1].pen->width, static_cast<float>(std::max(1, r.right - r.left)));
    EXPECT_EQ(shapes[1].pen->argb, 0xFF445566u);
  } else {
    EXPECT_EQ(shapes[1].args, (std::vector<int>{r.left, r.top, r.right, r.bottom}));
    ASSERT_TRUE(shapes[1].brush.has_value());
    EXPECT_EQ(shapes[1].brush->argb, 0xFF445566u);
  }
}

INSTANTIATE_TEST_SUITE_P(
    Cases, BarGeometry,
    testing::Values(
        // Full width: the sides are the edges half way to the neighbours (0.5 and 2).
        // An origin at the axis' minimum counts as none: the foot is one pixel below it.
        BarCase{"FullWidth", 100, true, 0.0, 10,
                [](const Plot3d&, auto s) {
                  return CRect(s(0.5, 0, 1).x, s(1, 6, 1).y, s(2, 0, 1).x, s(0, 0, 1).y + 1);
                },
                false},
        // 70 percent of one X unit (32 pixels per unit): 22 pixels, centred.
        BarCase{"Percent", 70, true, 0.0, 9.375,
                [](const Plot3d&, auto s) {
                  const CPoint p = s(1, 6, 1);
                  return CRect(p.x - 11, p.y, p.x - 11 + 23, s(0, 0, 1).y + 1);
                },
                false},
        // An origin above the value: the bar hangs from the origin down to the value.
        BarCase{"Origin", 70, true, 8.0, 9.375,
                [](const Plot3d&, auto s) {
                  const CPoint p = s(1, 6, 1);
                  return CRect(p.x - 11, s(0, 8, 1).y, p.x - 11 + 23, p.y);
                },
                false},
        // Without the origin the foot is one pixel below the axis' minimum.
        BarCase{"AxisFoot", 70, false, 8.0, 9.375,
                [](const Plot3d&, auto s) {
                  const CPoint p = s(1, 6, 1);
                  return CRect(p.x - 11, p.y, p.x - 11 + 23, s(0, 0, 1).y + 1);
                },
                false},
        // At 300 units over 300 pixels a bar of 70 percent is under a pixel: a line.
        BarCase{"Narrow", 70, true, 0.0, 300,
                [](const Plot3d&, auto s) {
                  const CPoint p = s(1, 6, 1);
                  return CRect(p.x, p.y, p.x + 1, s(0, 0, 1).y + 1);
                },
                true}),
    [](const auto& info) { return std::string(info.param.name); });

// --- Occlusion on a raster canvas ---

TEST_F(Plot3d, NearerWaterfallPlaneHidesTheFartherOne) {
  Layout(0, 10, 0, 10, 0, 1);
  auto fall = Add<WaterfallSeries>();
  fall->SetColor(RGB(200, 0, 0));
  // The far plane is a low flat line over 0..10, the near one a high flat line over 0..5.
  auto far = AddPlane(*fall, 1.0, {0, 10}, {3, 3});
  auto near = AddPlane(*fall, 0.0, {0, 5}, {9, 9});
  Canvas canvas;
  canvas.Init(CRect(0, 0, 500, 400));
  const COLORREF ground = RGB(1, 2, 3);
  canvas.Clear(ground);
  fall->OnDraw(canvas);
  const COLORREF back = chart.GetTheme()->GetBackColor();
  const CPoint farHidden = Screen(2, 3, 1);
  const CPoint farShown = Screen(8, 3, 1);
  const CPoint nearLine = Screen(2, 9, 0);
  ASSERT_LT(nearLine.y, farHidden.y);  // the near plane reaches above the far line
  EXPECT_EQ(grapher_test::PixelAt(canvas, farHidden.x, farHidden.y), back);
  EXPECT_EQ(grapher_test::PixelAt(canvas, farShown.x, farShown.y), RGB(200, 0, 0));
  EXPECT_EQ(grapher_test::PixelAt(canvas, nearLine.x, nearLine.y), RGB(200, 0, 0));
  // Inside the near polygon, below its line: the background colour; above it, nothing drawn.
  EXPECT_EQ(grapher_test::PixelAt(canvas, nearLine.x, nearLine.y + 5), back);
  EXPECT_EQ(grapher_test::PixelAt(canvas, nearLine.x, nearLine.y - 3), ground);
}

}  // namespace
