// Circle and polar series: the circle fitted into the plot (also on tiny plots), the angle
// geometry, the frame, labels and tacho as recorded drawing calls, the polar values with their
// ranges, texts and removals, and a point's way to the screen and back on a laid-out chart.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <functional>
#include <numbers>

#include <boost/make_shared.hpp>

#include "chart_test_support.h"
#include "quarn/chart/axes.h"
#include "quarn/chart/canvas.h"
#include "quarn/chart/chart_ctrl.h"
#include "quarn/chart/circle_series.h"
#include "quarn/chart/left_axis.h"

using namespace Quarn::Chart;
using grapher_test::FixedTextMeasure;

namespace {

constexpr double kDegree = std::numbers::pi / 180.0;

// Opens the protected geometry for the tests.
class Probe : public PolarSeries {
 public:
  using PolarSeries::CalcDisplayAngle;
  using PolarSeries::CalcDisplayValue;
  using PolarSeries::CalcEdgeLabelPos;
  using PolarSeries::CalcEdgePos;
  using PolarSeries::PolarSeries;
};

class CircleTest : public testing::Test {
 protected:
  CircleTest() {
    canvas.InitRecording(CRect(0, 0, 600, 400), FixedTextMeasure);
    series = boost::make_shared<Probe>(chart);
    chart.AddSeries(series);
  }

  void Measure(const CRect& rect) {
    series->OnMeasureItem(canvas, rect, rect);
    canvas.GetRecord()->Clear();
  }

  std::vector<DrawCall> Calls(const std::string& op) const { return canvas.GetRecord()->Calls(op); }

  ChartCtrl chart;
  Canvas canvas;
  boost::shared_ptr<Probe> series;
};

TEST_F(CircleTest, AnglesAreKeptInOneTurn) {
  const struct {
    double in;
    double stored;
  } cases[] = {{-90, 270}, {725, 5}, {-450, 270}, {-720, 0}, {-1e-18, 0}, {360, 0}, {45.5, 45.5}};
  for (const auto& c : cases) {
    series->SetCircleAngle(c.in);
    series->SetTachoAngle(c.in);
    EXPECT_DOUBLE_EQ(series->GetCircleAngle(), c.stored) << c.in;
    EXPECT_DOUBLE_EQ(series->GetTachoAngle(), c.stored) << c.in;
  }
}

// "270°" measures 4 x 7 = 28 pixels with the fixed measurer.
TEST_F(CircleTest, CircleFitsThePlot) {
  const struct {
    const char* name;
    CRect rect;
    bool labels;
    int visibleSeries;
    CRect circle;
    CRect labelRect;
    CPoint center;
    int radius;
  } cases[] = {
      {"wide, no labels", CRect(0, 0, 201, 151), false, 1, CRect(28, 3, 172, 147),
       CRect(25, 0, 175, 150), CPoint(100, 75), 72},
      {"labels, one series", CRect(0, 0, 201, 151), true, 1, CRect(56, 31, 144, 119),
       CRect(25, 0, 175, 150), CPoint(100, 75), 44},
      {"labels, two series", CRect(0, 0, 201, 151), true, 2, CRect(84, 59, 116, 91),
       CRect(25, 0, 175, 150), CPoint(100, 75), 16},
      {"tall", CRect(10, 20, 110, 320), false, 1, CRect(13, 123, 107, 217),
       CRect(10, 120, 110, 220), CPoint(60, 170), 47},
      {"labels wider than the plot", CRect(0, 0, 40, 40), true, 1, CRect(20, 20, 20, 20),
       CRect(0, 0, 40, 40), CPoint(20, 20), 0},
      {"ticks wider than the plot", CRect(5, 5, 9, 9), false, 1, CRect(7, 7, 7, 7),
       CRect(5, 5, 9, 9), CPoint(7, 7), 0},
      {"empty", CRect(30, 30, 30, 30), true, 1, CRect(30, 30, 30, 30), CRect(30, 30, 30, 30),
       CPoint(30, 30), 0},
      {"inverted", CRect(50, 50, 10, 10), true, 2, CRect(30, 30, 30, 30), CRect(30, 30, 30, 30),
       CPoint(30, 30), 0},
  };
  auto other = boost::make_shared<Probe>(chart);
  chart.AddSeries(other);
  for (const auto& c : cases) {
    series->SetAngleLabelVisible(c.labels);
    other->SetVisible(c.visibleSeries > 1);
    Measure(c.rect);
    EXPECT_EQ(series->GetCircleRect(), c.circle) << c.name;
    EXPECT_EQ(series->GetCircleLabelRect(), c.labelRect) << c.name;
    EXPECT_EQ(series->GetCircleCenter(), c.center) << c.name;
    EXPECT_EQ(series->GetXRadius(), c.radius) << c.name;
    EXPECT_EQ(series->GetYRadius(), c.radius) << c.name;
  }
}

// Screen positions of data angles: zero angle 90 at the top, the axes counting clockwise (1) or
// not (0), the circle angle turning the frame, a series counting the other way mirroring it.
TEST_F(CircleTest, EdgePositionsFollowTheFrame) {
  const struct {
    const char* name;
    int axesDir;
    int seriesDir;
    double circleAngle;
    double angle;
    CPoint edge;     // CalcEdgePos (angle, circle angle, 0)
    double display;  // CalcDisplayAngle (angle)
  } cases[] = {
      {"0 on top", 1, 1, 0, 0, CPoint(100, 29), 90},
      {"90 to the right", 1, 1, 0, 90, CPoint(171, 100), 0},
      {"180 at the bottom", 1, 1, 0, 180, CPoint(100, 171), 270},
      {"counter-clockwise axes", 0, 0, 0, 90, CPoint(29, 100), 0},
      {"circle angle 90", 1, 1, 90, 0, CPoint(29, 100), 180},
      {"series against the axes", 1, 0, 90, 90, CPoint(100, 171), 270},
      {"below one turn", 1, 1, 0, -450, CPoint(29, 100), 180},
  };
  series->SetAngleLabelVisible(false);
  Measure(CRect(25, 25, 175, 175));  // centre (100, 100), radius 72
  for (const auto& c : cases) {
    chart.GetAxes().GetRotationCoord().SetDir(static_cast<RotationDir>(c.axesDir));
    series->SetRotationDir(static_cast<RotationDir>(c.seriesDir));
    series->SetCircleAngle(c.circleAngle);
    EXPECT_EQ(series->CalcEdgePos(c.angle, c.circleAngle, 0, nullptr), c.edge) << c.name;
    EXPECT_NEAR(series->CalcDisplayAngle(c.angle), c.display, 1e-9) << c.name;
    // A value of that angle is shown in the direction of its edge position.
    const auto d =
        series->CalcDisplayValue(std::cos(c.angle * kDegree), std::sin(c.angle * kDegree));
    const CPoint e = c.edge;
    EXPECT_NEAR(d.real(), (e.x - 100) / 71.0, 0.02) << c.name;
    EXPECT_NEAR(d.imag(), (100 - e.y) / 71.0, 0.02) << c.name;
  }
}

TEST_F(CircleTest, ZoneDrawsDiscRingsTicksAndArrow) {
  const auto& theme = chart.GetTheme();
  LeftAxis& radius = chart.GetLeftAxis();
  radius.SetPixelSpan(200, 100);
  const struct {
    const char* name;
    double maximum;
    double increment;
    std::vector<int> ringRadii;
  } cases[] = {
      {"no tick step: every 30 pixels", 0.0, 0.0, {30, 60, 90}},
      {"one ring per tick below the maximum", 10.0, 2.5, {25, 50, 75}},
  };
  series->SetAngleLabelVisible(false);
  for (const auto& c : cases) {
    radius.SetMinMax(0.0, c.maximum);
    radius.SetIncrement(c.increment);
    Measure(CRect(0, 0, 207, 207));  // centre (103, 103), radius 100
    ASSERT_EQ(series->GetXRadius(), 100);
    series->DrawZone(canvas);

    const auto disc = Calls("Ellipse");
    ASSERT_EQ(disc.size(), 1u) << c.name;
    EXPECT_EQ(disc[0].args, (std::vector<int>{3, 3, 204, 204})) << c.name;
    if (theme) {
      EXPECT_EQ(ARGBToColorRef(disc[0].brush->argb), theme->GetBackColor()) << c.name;
    }

    // 24 dots per ring; the dot at 0 degrees of ring k lies k pixels right of the centre.
    const auto dots = Calls("Rectangle");
    ASSERT_EQ(dots.size(), 24 * c.ringRadii.size()) << c.name;
    for (std::size_t k = 0; k < c.ringRadii.size(); ++k) {
      const int x = 103 + c.ringRadii[k];
      EXPECT_EQ(dots[24 * k].args, (std::vector<int>{x - 1, 102, x + 1, 104})) << c.name;
    }

    // 24 ticks from 3 inside to 5 outside the rim, then the arrow at the top-left.
    const auto lines = Calls("Line");
    ASSERT_EQ(lines.size(), 25u) << c.name;
    EXPECT_EQ(lines[0].args, (std::vector<int>{200, 103, 208, 103})) << c.name;
    EXPECT_EQ(lines[6].args, (std::vector<int>{103, 6, 103, -2})) << c.name;
    EXPECT_EQ(lines[24].args, (std::vector<int>{3 + 40, 3, 3, 3 + 40})) << c.name;
    EXPECT_EQ(lines[24].pen->width, 2.0f);
    ASSERT_EQ(Calls("Polygon").size(), 1u);
    canvas.GetRecord()->Clear();
  }
}

TEST_F(CircleTest, ArrowHeadPointsTheWayAnglesRun) {
  series->SetAngleLabelVisible(false);
  Measure(CRect(0, 0, 207, 207));  // arrow from (43, 3) to (3, 43)
  const struct {
    int dir;
    CPoint tip;
  } cases[] = {{1, CPoint(3, 43)}, {0, CPoint(43, 3)}};
  for (const auto& c : cases) {
    canvas.GetRecord()->Clear();
    series->DrawArrow(canvas, static_cast<RotationDir>(c.dir));
    const auto head = Calls("Polygon");
    ASSERT_EQ(head.size(), 1u);
    ASSERT_EQ(head[0].args.size(), 6u);
    EXPECT_EQ(CPoint(head[0].args[0], head[0].args[1]), c.tip) << c.dir;
    // The other two corners lie 12 back along the shaft and 6 to each side of it.
    for (int k : {2, 4}) {
      const double d = std::hypot(head[0].args[k] - c.tip.x, head[0].args[k + 1] - c.tip.y);
      EXPECT_NEAR(d, std::hypot(12.0, 6.0), 1.5) << c.dir;
    }
    EXPECT_EQ(head[0].brush->argb & 0xFFFFFFu, 0u);
  }
}

TEST_F(CircleTest, TachoMarksItsAngleOnTheRim) {
  series->SetTachoVisible(true);
  series->SetTachoAngle(90);  // to the right with the default frame
  series->SetAngleLabelVisible(false);
  Measure(CRect(0, 0, 207, 207));  // radius 100, a = 10, h = 5
  series->DrawTacho(canvas);
  const auto mark = Calls("Polygon");
  ASSERT_EQ(mark.size(), 1u);
  // From 10 pixels inside the rim to the rim, 2 pixels to each side of the radius.
  EXPECT_EQ(mark[0].args, (std::vector<int>{192, 101, 192, 105, 203, 105, 203, 101}));
  EXPECT_EQ(mark[0].brush->argb, 0x33008000u);  // transparency 80

  canvas.GetRecord()->Clear();
  series->SetTachoVisible(false);
  series->DrawTacho(canvas);
  Measure(CRect(0, 0, 15, 15));  // a radius below 10 has no mark
  series->SetTachoVisible(true);
  series->DrawTacho(canvas);
  EXPECT_TRUE(canvas.GetRecord()->Calls().empty());
}

TEST_F(CircleTest, AngleLabelsSitOutsideTheRim) {
  series->SetColor(RGB(10, 20, 30));
  Measure(CRect(0, 0, 271, 271));  // labels on: radius 135 - 28 - 3 = 104, centre (135, 135)
  series->DrawAngleLabel(canvas, 0, false);
  const auto texts = Calls("Text");
  ASSERT_EQ(texts.size(), 4u);
  const struct {
    const wchar_t* text;
    CPoint at;
  } expected[] = {
      // 0 on top: edge (135, 135 - 106), centred, raised by 18.
      {L"0\u00B0", CPoint(135 - 7, 29 - 18)},
      // 90 to the right: edge (241, 135), 3 to the right, raised by half the label height.
      {L"90\u00B0", CPoint(241 + 3, 135 - 8)},
      // 180 at the bottom: 2 below the edge.
      {L"180\u00B0", CPoint(135 - 14, 241 + 2)},
      // 270 to the left: its width and 2 more to the left.
      {L"270\u00B0", CPoint(29 - 28 - 2, 135 - 8)},
  };
  for (std::size_t i = 0; i < 4; ++i) {
    EXPECT_EQ(texts[i].text, expected[i].text);
    EXPECT_EQ(CPoint(texts[i].args[0], texts[i].args[1]), expected[i].at) << i;
    EXPECT_EQ(ARGBToColorRef(texts[i].font->argb), RGB(10, 20, 30));
    EXPECT_EQ(texts[i].font->angle, 0);
  }

  // Several series: each on its own ring, written along the rim.
  canvas.GetRecord()->Clear();
  series->DrawAngleLabel(canvas, 1, true);
  const auto ring = Calls("Text");
  ASSERT_EQ(ring.size(), 4u);
  // 0 on top, 2 x 17 pixels out: (135, 135 - (104 + 34 - 1)), shifted left by half its width.
  EXPECT_EQ(CPoint(ring[0].args[0], ring[0].args[1]), CPoint(135 - 7, -2));
  EXPECT_EQ(ring[0].font->angle, 0);
  EXPECT_EQ(ring[1].font->angle, 270);  // 90 lies at display angle 0: written downwards

  canvas.GetRecord()->Clear();
  series->SetAngleLabelVisible(false);
  series->DrawAngleLabel(canvas, 0, false);
  EXPECT_TRUE(Calls("Text").empty());
}

// The frame and the series drawn on plots from nothing to a few pixels: the sanitizers watch the
// arithmetic, the test that nothing lands far outside the plot.
TEST_F(CircleTest, TinyPlotsDrawInsideThemselves) {
  series->SetTachoVisible(true);
  series->AddValue(std::complex<double>(1, 1), L"", 0xFFFFFFFF);
  series->AddValue(std::complex<double>(-2, 0.5), L"", 0xFFFFFFFF);
  for (int size = 0; size <= 12; ++size) {
    for (bool labels : {false, true}) {
      series->SetAngleLabelVisible(labels);
      Canvas raster;
      raster.Init(CRect(0, 0, 40, 40));
      const CRect plot(20, 20, 20 + size, 20 + size);
      series->OnMeasureItem(raster, plot, plot);
      const CRect c = series->GetCircleRect();
      EXPECT_GE(series->GetXRadius(), 0);
      EXPECT_TRUE(c.left >= plot.left && c.right <= plot.right && c.top >= plot.top &&
                  c.bottom <= plot.bottom)
          << size;
      series->DrawZone(raster);
      series->DrawAngleLabel(raster, 0, false);
      series->DrawAngleLabel(raster, 3, true);
      series->DrawTacho(raster);
      series->OnDraw(raster);
      Measure(plot);
      series->DrawZone(canvas);
      series->DrawTacho(canvas);
      for (const auto& call : Calls("Rectangle")) {
        for (int v : call.args) EXPECT_NEAR(v, 20 + size / 2, 3 + size) << size;
      }
    }
  }
}

// --- Polar values ---

TEST_F(CircleTest, PolarValuesKeepEveryListInStep) {
  series->AddValue(2.0, 90.0, L"a", RGB(1, 2, 3));
  EXPECT_NEAR(series->GetRealValues()[0], 2.0 * std::cos(90.0 * kDegree), 1e-30);
  EXPECT_NEAR(series->GetRealValues()[0], 1.2246e-16, 1e-19);
  EXPECT_DOUBLE_EQ(series->GetImagValues()[0], 2.0);
  EXPECT_EQ(series->AddValue({3.0, -4.0}, L"b", RGB(4, 5, 6)), 2u);
  EXPECT_EQ(series->GetXValues()[1], 1.0);  // the value's index
  EXPECT_EQ(series->GetXLabel(1), L"b");
  EXPECT_EQ(series->GetValueColor(1), RGB(4, 5, 6));
  EXPECT_EQ(series->GetValue(1), std::complex<double>(3.0, -4.0));
  series->SetValue(0, 1.0, 180.0);
  EXPECT_NEAR(series->GetValue(0).real(), -1.0, 1e-15);
  series->SetValue(0, -2.0, 90.0);  // a negative magnitude points the other way
  EXPECT_NEAR(series->GetValue(0).imag(), -2.0, 1e-15);

  const std::complex<double> values[] = {{7, 8}, {9, 10}, {11, 12}};
  series->AssignValues(values, 3);  // only two values exist: the third is not written
  EXPECT_EQ(series->GetValue(1), std::complex<double>(9, 10));
  EXPECT_EQ(series->GetSize(), 2u);
}

// Every way of removing a value takes it out of every list once, so the remaining values keep
// their own imaginary part, label, colour and extra X.
TEST_F(CircleTest, EveryRemovalKeepsTheListsParallel) {
  const std::function<void(PolarSeries&)> removals[] = {
      [](PolarSeries& s) { s.Remove(1u); },
      [](PolarSeries& s) { s.Remove(1); },
      [](PolarSeries& s) { static_cast<CustomSeries&>(s).Remove(1); },
      [](PolarSeries& s) { static_cast<Series&>(s).Remove(1u); },
      [](PolarSeries& s) { static_cast<Line2dSeries&>(s).Remove(1u); },
  };
  int form = 0;
  for (const auto& remove : removals) {
    PolarSeries s(chart);
    for (int i = 0; i < 4; ++i) s.AddValue({double(i), 10.0 + i}, std::to_wstring(i), RGB(i, 0, 0));
    s.GetExtraXs().SetSize(4);
    for (unsigned i = 0; i < 4; ++i) s.SetExtraX(i, 100.0 + i);
    remove(s);
    SCOPED_TRACE(form++);
    ASSERT_EQ(s.GetSize(), 3u);
    EXPECT_EQ(s.GetXValues().GetSize(), 3u);
    EXPECT_EQ(s.GetImagValues().GetSize(), 3u);
    EXPECT_EQ(s.GetExtraXs().GetSize(), 3u);
    EXPECT_EQ(s.GetXLabels().GetSize(), 3u);
    EXPECT_EQ(s.GetValueARGBs().size(), 3u);
    for (unsigned i = 0; i < 3; ++i) {
      const int k = i == 0 ? 0 : int(i) + 1;  // the value each place now holds
      EXPECT_EQ(s.GetValue(i), std::complex<double>(k, 10.0 + k));
      EXPECT_EQ(s.GetXLabel(i), std::to_wstring(k));
      EXPECT_EQ(s.GetValueColor(i), RGB(k, 0, 0));
      EXPECT_EQ(s.GetExtraX(i), 100.0 + k);
    }
  }

  PolarSeries s(chart);
  s.AddValue({1, 2}, L"", 0);
  s.Remove(5u);  // past the end: nothing
  s.Remove(-1);
  EXPECT_EQ(s.GetSize(), 1u);
  s.SetSize(5);
  EXPECT_EQ(s.GetXValues().GetSize(), 5u);
  EXPECT_EQ(s.GetImagValues().GetSize(), 5u);
  EXPECT_EQ(s.GetExtraXs().GetSize(), 5u);
  s.Clear();
  EXPECT_EQ(s.GetSize(), 0u);
  EXPECT_EQ(s.GetImagValues().GetSize(), 0u);
  EXPECT_EQ(s.GetXLabels().GetSize(), 0u);
}

TEST_F(CircleTest, PolarRangesAreMagnitudes) {
  EXPECT_EQ(series->GetMaxYValue(), 0.0);
  series->AddValue({3, -4}, L"", 0);
  series->AddValue({-0.5, 0.25}, L"", 0);
  series->AddValue({6, 0}, L"", 0);
  EXPECT_EQ(series->GetMinYValue(), 0.0);
  EXPECT_DOUBLE_EQ(series->GetMaxYValue(), 6.0);
  EXPECT_DOUBLE_EQ(series->GetMinPositiveYValue(), 0.25);
  EXPECT_DOUBLE_EQ(series->GetMinXValue(), -0.5);  // the real parts
  EXPECT_DOUBLE_EQ(series->GetMaxXValue(), 6.0);

  // While updating the cached answers stand.
  series->BeginUpdate();
  series->SetValue(2, {0, 50});
  EXPECT_DOUBLE_EQ(series->GetMaxYValue(), 6.0);
  series->EndUpdate();
  EXPECT_DOUBLE_EQ(series->GetMaxYValue(), 50.0);

  // A value added without its imaginary part counts as real.
  series->Series::AddXY(9, -70);
  EXPECT_DOUBLE_EQ(series->GetMaxYValue(), 70.0);
}

TEST_F(CircleTest, CursorTextsInPolarAndRectangularForm) {
  const struct {
    int textType;
    std::complex<double> value;
    const wchar_t* text;
  } cases[] = {
      {0, {0, -1}, L"\u2220270.0\u00B0"},
      {0, {1, 0}, L"\u22200.0\u00B0"},
      {0, {-1, -1e-9}, L"\u2220180.0\u00B0"},
      {1, {0, -1}, L"i"},
      {1, {2, 3}, L"i"},
  };
  const Formatter& f = series->GetFormat();
  for (const auto& c : cases) {
    series->SetTextType(c.textType);
    const std::wstring number = c.textType == 0 ? f.ToValueString(std::abs(c.value), false, false)
                                                : f.ToValueString(c.value.real(), false, false) +
                                                      f.ToValueString(c.value.imag(), true, false);
    EXPECT_EQ(series->ValueToCursorText(c.value.real(), c.value.imag(), 0.0), number + c.text);
  }
  EXPECT_EQ(PolarSeries(chart).GetTextType(), 0);
  EXPECT_EQ(f.ToValueString(-1, true, false).find(L'+'), std::wstring::npos);
}

// --- On a laid-out chart ---

class PolarChart : public testing::Test {
 protected:
  PolarChart() {
    canvas.InitRecording(CRect(0, 0, 600, 400), FixedTextMeasure);
    series = boost::make_shared<PolarSeries>(chart);
    series->AddValue(8.0, 30.0, L"", 0xFFFFFFFF);
    series->AddValue(5.0, 200.0, L"", 0xFFFFFFFF);
    series->AddValue(3.0, 300.0, L"", 0xFFFFFFFF);
    chart.AddSeries(series);
  }
  // Lays the chart out and draws it (onto its own layers), then the series alone on the canvas.
  void Draw() {
    chart.OnDraw(canvas, CRect(0, 0, 600, 400), ChartCtrl::DrawAll);
    canvas.GetRecord()->Clear();
    series->OnDraw(canvas);
  }

  ChartCtrl chart;
  Canvas canvas;
  boost::shared_ptr<PolarSeries> series;
};

TEST_F(PolarChart, PointsGoToTheScreenAndBackWithinAPixel) {
  ASSERT_EQ(chart.GetAxes().GetMode(), Axes::Polar);
  for (int axesDir : {1, 0}) {
    for (double circleAngle : {0.0, 37.0}) {
      chart.GetAxes().GetRotationCoord().SetDir(static_cast<RotationDir>(axesDir));
      series->SetCircleAngle(circleAngle);
      Draw();
      const double perPixel = chart.GetLeftAxis().GetResolution();
      ASSERT_GT(perPixel, 0.0);
      for (double magnitude : {0.0, 1.0, 4.0, 7.9}) {
        for (double angle = 0.0; angle < 360.0; angle += 22.5) {
          const std::complex<double> v = std::polar(magnitude, angle * kDegree);
          const CPoint p = series->ValueToScreen(v.real(), v.imag(), 0.0);
          const std::complex<double> back = series->ScreenToValue(p);
          EXPECT_LE(std::abs(back - v), 1.5 * perPixel)
              << "dir " << axesDir << " circle " << circleAngle << " |v| " << magnitude << " angle "
              << angle;
          const CPoint again = series->ValueToScreen(back.real(), back.imag(), 0.0);
          EXPECT_LE(std::max(std::abs(again.x - p.x), std::abs(again.y - p.y)), 1);
        }
      }
    }
  }
}

// Whole polar charts from nothing to a few dozen pixels, with labels, tacho and two series: the
// layout hands the circle to the axes, which draw the frame through the series.
TEST_F(PolarChart, TinyChartsDrawWholly) {
  auto second = boost::make_shared<PolarSeries>(chart);
  second->AddValue({-1, 2}, L"", 0xFFFFFFFF);
  chart.AddSeries(second);
  series->SetTachoVisible(true);
  for (int size : {0, 1, 2, 5, 9, 17, 33, 60}) {
    Canvas raster;
    raster.Init(CRect(0, 0, std::max(size, 1), std::max(size, 1)));
    chart.OnDraw(raster, CRect(0, 0, size, size), ChartCtrl::DrawAll);
    EXPECT_GE(series->GetXRadius(), 0) << size;
    EXPECT_GE(series->GetYRadius(), 0) << size;
  }
}

TEST_F(PolarChart, LineAndPointsAreClippedToTheCircle) {
  Draw();
  const CRect c = series->GetCircleRect();
  const auto calls = canvas.GetRecord()->Calls();
  // The series layer: the circle's clip, the line through the three values, their boxes.
  const std::vector<int> ellipse{static_cast<int>(CRgn::Kind::Ellipse), c.left, c.top, c.right + 1,
                                 c.bottom + 1};
  auto clip = std::find_if(calls.begin(), calls.end(), [&](const DrawCall& call) {
    return call.op == "OpenClipBox" && call.args == ellipse;
  });
  ASSERT_NE(clip, calls.end()) << canvas.GetRecord()->Dump();
  auto line =
      std::find_if(clip, calls.end(), [](const DrawCall& call) { return call.op == "Polyline"; });
  ASSERT_NE(line, calls.end());
  ASSERT_EQ(line->args.size(), 6u);
  for (unsigned i = 0; i < 3; ++i) {
    EXPECT_EQ(CPoint(line->args[2 * i], line->args[2 * i + 1]), series->ValueToScreen(i));
  }
  EXPECT_EQ(line->pen->argb, series->GetARGB());
  const auto boxes =
      std::count_if(line, calls.end(), [](const DrawCall& call) { return call.op == "Rectangle"; });
  EXPECT_EQ(boxes, 3);

  // The largest magnitude reaches the radius axis' maximum, inside the circle.
  const CPoint far = series->ValueToScreen(0u);
  const CPoint o = series->GetCircleCenter();
  EXPECT_LE(std::hypot(far.x - o.x, far.y - o.y), series->GetXRadius() + 1);

  // Colour per point with a colour for every value; with too few the pen draws the line.
  series->SetColorEachPoint(true);
  Draw();
  EXPECT_EQ(canvas.GetRecord()->Calls("Polyline").back().colors.size(), 3u);
  series->GetValueARGBs().pop_back();
  Draw();
  EXPECT_TRUE(canvas.GetRecord()->Calls("Polyline").back().colors.empty());

  series->SetVisible(false);
  series->OnDraw(canvas);
  canvas.GetRecord()->Clear();
  series->OnDraw(canvas);
  EXPECT_TRUE(canvas.GetRecord()->Calls().empty());
}

}  // namespace
