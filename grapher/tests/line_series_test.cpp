// Line and fast-line series as recorded drawing calls: the per-column envelope of the decimated
// line against brute force, the choice of path, the visible window under zoom, cut segments,
// colours, the cycle caption, point boxes, value marks and colour conversions; and the program's
// three-axis waveform as one picture.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <map>
#include <random>

#include <boost/make_shared.hpp>

#include "chart_test_support.h"
#include "quarn/chart/axis.h"
#include "quarn/chart/canvas.h"
#include "quarn/chart/chart_ctrl.h"
#include "quarn/chart/line_series.h"
#include "series/color_convert.h"

using namespace Quarn::Chart;
using grapher_test::PointsOf;

namespace {

using grapher_test::kBottom;
using grapher_test::kLeft;
using grapher_test::kRight;
using grapher_test::kTop;

class LineDraw : public testing::Test {
 protected:
  // Every test starts with X from 0 to 400 and Y from -500 to 500; tests that need another range
  // call Scale again before drawing.
  LineDraw() { Scale(0, 400, -500, 500); }

  // The plot spans kLeft..kRight and kBottom..kTop pixels.
  void Scale(double xmin, double xmax, double ymin, double ymax, bool inverted = false) {
    // Only the horizontal axis takes the inverted flag; the vertical axis keeps the pixel order
    // given by its span, kBottom to kTop.
    Axis& h = chart.GetBottomAxis();
    h.SetPixelSpan(kLeft, kRight);
    h.SetMinMax(xmin, xmax);
    h.SetInverted(inverted);
    Axis& v = chart.GetLeftAxis();
    v.SetPixelSpan(kBottom, kTop);
    v.SetMinMax(ymin, ymax);
  }

  template <class S>
  boost::shared_ptr<S> Add() {
    // The series is built on the fixture's chart and registered with it, so ClearSeries later
    // drops it from the chart while the returned pointer still owns it.
    auto s = boost::make_shared<S>(chart);
    chart.AddSeries(s);
    return s;
  }

  std::vector<DrawCall> Draw(Series& s) {
    // What the chart's layout does before the series are drawn.
    chart.GetBottomAxis().CalcResolution();
    chart.GetLeftAxis().CalcResolution();
    // A fresh recording canvas per call, so the returned calls hold only this one draw; text sizes
    // come from the same fixed measure the tests use to compute expected positions.
    Canvas canvas;
    canvas.InitRecording(CRect(0, 0, 500, 400), grapher_test::FixedTextMeasure);
    s.OnDraw(canvas);
    return canvas.GetRecord()->Calls();
  }

  // The points of the only polyline drawn.
  std::vector<CPoint> Line(Series& s) {
    std::vector<CPoint> points;
    // If more than one polyline is drawn the count check fails, but the points of the last one are
    // still returned; with none the result is empty.
    int lines = 0;
    for (const auto& call : Draw(s)) {
      if (call.op != "Polyline") continue;
      ++lines;
      points = PointsOf(call);
    }
    EXPECT_EQ(lines, 1);
    return points;
  }

  ChartCtrl chart;
};

// A fast line takes its X count from SetSize: the X list is a start and a step.
void Fill(FastLineSeries& s, const std::vector<double>& y) {
  s.SetSize(static_cast<unsigned int>(y.size()));
  s.AssignYValues(y);
}

// Smooth data with one-value spikes of either sign.
std::vector<double> Waveform(unsigned int n) {
  // Seed 3 makes every run produce the same values, so a failing column repeats. Index 500 is even
  // and gets +450; 1497 is odd and gets -450; both lie inside the fixture's -500..500 range.
  std::mt19937 rng(3);
  std::normal_distribution<double> noise(0.0, 5.0);
  std::vector<double> y(n);
  for (unsigned int i = 0; i < n; ++i) {
    y[i] = 60.0 * std::sin(i * 0.013) + noise(rng);
    if (i % 997 == 500) y[i] = (i % 2 == 0) ? 450.0 : -450.0;
  }
  return y;
}

// The series X list is start + i * delta for i below n; the bottom axis shows xmin..xmax, reversed
// when inverted is set.
struct EnvelopeCase {
  const char* name;
  double start;
  double delta;
  unsigned int n;
  double xmin;
  double xmax;
  bool inverted;
};

class FastLineEnvelope : public LineDraw, public testing::WithParamInterface<EnvelopeCase> {};

// Every pixel column drawn spans exactly the screen extent of the visible values that fall in it.
TEST_P(FastLineEnvelope, EveryColumnMatchesTheDataExtent) {
  const EnvelopeCase& c = GetParam();
  Scale(c.xmin, c.xmax, -500, 500, c.inverted);
  auto s = Add<FastLineSeries>();
  s->SetStartX(c.start);
  s->SetDeltaX(c.delta);
  Fill(*s, Waveform(c.n));
  const std::vector<CPoint> points = Line(*s);
  ASSERT_FALSE(points.empty());
  // The bound allows two points, a low and a high end, for each of the kRight - kLeft + 1 plot
  // columns and for two more columns beyond the edges.
  EXPECT_LE(points.size(), 2u * (kRight - kLeft + 3));

  // Per pixel column, the lowest and highest Y actually drawn; try_emplace seeds a new column with
  // the point's own Y and min/max then widen it.
  std::map<int, std::pair<int, int>> drawn;
  for (const CPoint& p : points) {
    auto [it, added] = drawn.try_emplace(p.x, p.y, p.y);
    it->second.first = std::min(it->second.first, p.y);
    it->second.second = std::max(it->second.second, p.y);
  }
  // The same per-column extent by brute force over every value inside xmin..xmax, mapped through
  // the same axes so rounding matches the drawn points.
  std::map<int, std::pair<int, int>> data;
  const Axis& h = chart.GetBottomAxis();
  const Axis& v = chart.GetLeftAxis();
  const auto& ys = s->GetYValues();
  for (unsigned int i = 0; i < c.n; ++i) {
    const double x = c.start + i * c.delta;
    if (x < c.xmin || x > c.xmax) continue;
    const int px = h.ValueToScreen(x);
    const int py = v.ValueToScreen(ys[i]);
    auto [it, added] = data.try_emplace(px, py, py);
    it->second.first = std::min(it->second.first, py);
    it->second.second = std::max(it->second.second, py);
  }
  ASSERT_FALSE(data.empty());
  for (const auto& [px, extent] : data) {
    ASSERT_TRUE(drawn.count(px)) << "column " << px << " missing";
    const auto& got = drawn.at(px);
    // Interior columns must match exactly: no value may be lost and none from another column may
    // leak in.
    if (px == data.begin()->first || px == data.rbegin()->first) {
      // Edge columns may also hold a value just outside the range.
      EXPECT_LE(got.first, extent.first) << px;
      EXPECT_GE(got.second, extent.second) << px;
    } else {
      EXPECT_EQ(got, extent) << "column " << px;
    }
  }
}

// 13474 values at step 1 fill 0..13473 exactly; the zoom shows 1347.4 units, a tenth of that;
// FallingSequence runs X from 13473 down to 0; FineStep runs from -0.5 to 9.4999, past both ends
// of -0.4..9.0; DataNarrowerThanAxis covers only 100..299.99 of 0..1000. The lambda turns each
// case name into the test name.
INSTANTIATE_TEST_SUITE_P(
    Cases, FastLineEnvelope,
    testing::Values(EnvelopeCase{"FullView", 0, 1, 13474, 0, 13473, false},
                    EnvelopeCase{"TenPercentZoom", 0, 1, 13474, 6000, 7347.4, false},
                    EnvelopeCase{"InvertedAxis", 0, 1, 13474, 0, 13473, true},
                    EnvelopeCase{"InvertedZoom", 0, 1, 13474, 6000, 7347.4, true},
                    EnvelopeCase{"FallingSequence", 13473, -1, 13474, 0, 13473, false},
                    EnvelopeCase{"FineStep", -0.5, 1e-4, 100000, -0.4, 9.0, false},
                    EnvelopeCase{"DataNarrowerThanAxis", 100, 0.01, 20000, 0, 1000, false}),
    [](const testing::TestParamInfo<EnvelopeCase>& info) { return std::string(info.param.name); });

// Fewer than three values per pixel: every value is a point; from three on, two per column.
TEST_F(LineDraw, PathChangesAtThreeValuesPerPixel) {
  // 0.34 lies just above a step of one third and 0.3 just below it, so the switch of path must
  // fall between them; the logarithmic case keeps every point even at 0.3. With 700 values the
  // widest run, at step 0.5, ends at 349.5, inside 0..400.
  struct {
    double step;
    bool everyPoint;
    bool logarithmic;
  } const cases[] = {{0.5, true, false},
                     {0.34, true, false},
                     {1.0 / 3.0, false, false},
                     {0.3, false, false},
                     {0.3, true, true}};
  for (const auto& c : cases) {
    chart.ClearSeries();
    // The logarithmic axis starts at 0.1 because a logarithm of 0 is undefined.
    Scale(c.logarithmic ? 0.1 : 0, 400, -500, 500);
    chart.GetBottomAxis().SetLogarithmic(c.logarithmic);
    auto s = Add<FastLineSeries>();
    s->SetDeltaX(c.step);
    Fill(*s, std::vector<double>(700, 1.0));  // all inside the axis range
    const std::vector<CPoint> points = Line(*s);
    if (c.everyPoint) {
      EXPECT_EQ(points.size(), 700u) << c.step;
    } else {
      EXPECT_LT(points.size(), 700u) << c.step;
      // In the column path the points come in pairs that share one x, the two ends of that column.
      for (std::size_t i = 0; i + 1 < points.size(); i += 2)
        ASSERT_EQ(points[i].x, points[i + 1].x) << c.step;
    }
  }
}

// Only the values 10,000 .. 20,001 are read for an axis from 10 to 20 at a step of 0.001.
TEST_F(LineDraw, ZoomReadsOnlyTheVisibleWindow) {
  // At step 0.001, value 10000 lies at X 10 and value 20001 at X 20.001, one step past the right
  // edge; their neighbours 9999 and 20002 carry -300 and 300, which must not appear in the drawn Y
  // values.
  Scale(10, 20, -500, 500);
  auto s = Add<FastLineSeries>();
  s->SetDeltaX(0.001);
  std::vector<double> y(100000, 0.0);
  y[9999] = -300;
  y[10000] = 100;
  y[20001] = 200;
  y[20002] = 300;
  Fill(*s, y);
  const Axis& v = chart.GetLeftAxis();
  std::vector<int> ys;
  for (const CPoint& p : Line(*s)) ys.push_back(p.y);
  const auto has = [&](double value) {
    return std::count(ys.begin(), ys.end(), v.ValueToScreen(value)) > 0;
  };
  EXPECT_TRUE(has(100));
  EXPECT_TRUE(has(200));
  EXPECT_FALSE(has(-300));
  EXPECT_FALSE(has(300));
}

// The same data in the every-point path and in the column path, with one value per column.
TEST_F(LineDraw, FewValuesAreCutToTheAxisRange) {
  // at() maps a data point through the same axes the series uses, so expected points round exactly
  // as drawn ones.
  Scale(0, 10, -500, 500);
  const Axis& h = chart.GetBottomAxis();
  const Axis& v = chart.GetLeftAxis();
  const auto at = [&](double x, double y) {
    return CPoint(h.ValueToScreen(x), v.ValueToScreen(y));
  };
  auto two = Add<LineSeries>();
  // The segment runs along y = x from (-1000, -1000) to (1000, 1000); cut at X 0 and X 10 it
  // becomes (0, 0) to (10, 10).
  two->AssignXValues({-1000, 1000});
  two->AssignYValues({-1000, 1000});
  std::vector<CPoint> drawn = Line(*two);
  EXPECT_EQ(drawn, (std::vector<CPoint>{at(0, 0), at(10, 10)}));
  // A falling pair is cut at the ends that lie outside.
  two->AssignXValues({1000, -1000});
  drawn = Line(*two);
  EXPECT_EQ(drawn, (std::vector<CPoint>{at(10, -10), at(0, 0)}));
  chart.ClearSeries();
  auto fast = Add<FastLineSeries>();
  // Start -1000 and step 2000 give the same X pair, -1000 and 1000, so the fast line must cut to
  // the same two points.
  fast->SetStartX(-1000);
  fast->SetDeltaX(2000);
  Fill(*fast, {-1000, 1000});
  drawn = Line(*fast);
  EXPECT_EQ(drawn, (std::vector<CPoint>{at(0, 0), at(10, 10)}));
}

TEST_F(LineDraw, LongLineKeepsAtMostThreePointsPerColumnAndItsSpikes) {
  auto s = Add<LineSeries>();
  std::vector<double> x(5000);
  std::vector<double> y(5000, 0.0);
  // 5000 values at X step 0.08 span 0 to 399.92 of the 0..400 axis; the only non-zero values are
  // the spikes at 777 and 2345.
  for (std::size_t i = 0; i < x.size(); ++i) x[i] = i * 0.08;
  y[2345] = 400;
  y[777] = -420;
  s->AssignXValues(x);
  s->AssignYValues(y);
  const std::vector<CPoint> points = Line(*s);
  std::map<int, int> perColumn;
  for (const CPoint& p : points) ++perColumn[p.x];
  for (const auto& [column, count] : perColumn) EXPECT_LE(count, 3) << column;
  const Axis& v = chart.GetLeftAxis();
  // A spike counts as kept only if some point sits on the exact screen row of its value.
  const auto reaches = [&](double value) {
    return std::any_of(points.begin(), points.end(),
                       [&](CPoint p) { return p.y == v.ValueToScreen(value); });
  };
  EXPECT_TRUE(reaches(400));
  EXPECT_TRUE(reaches(-420));
  // Three points per column over the kRight - kLeft + 1 plot columns.
  EXPECT_LE(points.size(), 3u * (kRight - kLeft + 1));
}

// A long line whose X values never fall is read only where its pixel columns can reach the plot.
// Its picture must be that of the whole line: the same data with two X values swapped far outside
// the view is not monotonic and takes the pass over every value.
TEST_F(LineDraw, LongLineWindowDrawsWhatTheWholeLineDraws) {
  // The line's X runs from 0 to 0.3 * 19999 = 5999.7; Full shows 300..5700, TenPercent 600 units,
  // Deep only 30. Uneven X grows as the cube of the index, from 0 to 6000, so runs crowd toward
  // the left.
  struct {
    const char* name;
    double xmin;
    double xmax;
    bool inverted;
    bool falling;
    bool nonFinite;
    bool uneven;  // X spacing growing along the line: runs far from where even spacing puts them
  } const cases[] = {{"Full", 300, 5700, false, false, false, false},
                     {"TenPercent", 2700, 3300, false, false, false, false},
                     {"Deep", 3000, 3030, false, false, false, false},
                     {"Inverted", 2700, 3300, true, false, false, false},
                     {"FallingX", 2700, 3300, false, true, false, false},
                     {"NonFiniteY", 2700, 3300, false, false, true, false},
                     {"UnevenX", 300, 5700, false, false, false, true}};
  constexpr unsigned int kCount = 20000;
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    chart.ClearSeries();
    Scale(c.xmin, c.xmax, -500, 500, c.inverted);
    std::vector<double> x(kCount);
    // FallingX runs X from 5999.7 down to 0.
    for (unsigned int i = 0; i < kCount; ++i) x[i] = 0.3 * (c.falling ? kCount - 1 - i : i);
    if (c.uneven) {
      for (unsigned int i = 0; i < kCount; ++i) x[i] = 6000.0 * std::pow(i / (kCount - 1.0), 3.0);
    }
    std::vector<double> y = Waveform(kCount);
    if (c.nonFinite) {
      // Every seventh index from 9000 to 10999 becomes NaN, +inf or -inf by i % 3; in the rising
      // case these lie at X 2700..3300, inside the TenPercent window.
      for (unsigned int i = 9000; i < 11000; i += 7)
        y[i] = (i % 3 == 0) ? NAN : (i % 3 == 1) ? INFINITY : -INFINITY;
    }
    auto windowed = Add<LineSeries>();
    windowed->AssignXValues(x);
    windowed->AssignYValues(y);
    // After the swap the first two X values are out of order, so whole is not monotonic; both lie
    // outside every window, so its picture should be unchanged.
    std::swap(x[0], x[1]);
    auto whole = Add<LineSeries>();
    // Same colour, so the two rasters can be compared pixel for pixel.
    whole->SetColor(windowed->GetColor());
    whole->AssignXValues(x);
    whole->AssignYValues(y);

    const std::vector<CPoint> part = Line(*windowed);
    const std::vector<CPoint> all = Line(*whole);
    ASSERT_FALSE(part.empty());
    // The windowed line reads fewer values and draws fewer points, yet its points must appear as
    // one unbroken run inside the whole line's points.
    EXPECT_LT(part.size(), all.size());
    EXPECT_NE(std::search(all.begin(), all.end(), part.begin(), part.end()), all.end());

    // A real raster on a white background rather than a recording, so equality covers every drawn
    // pixel.
    const auto picture = [](Series& s) {
      Canvas canvas;
      canvas.Init(CRect(0, 0, 500, 400));
      canvas.Clear(RGB(255, 255, 255));
      s.OnDraw(canvas);
      return canvas.GetImage()->copy();
    };
    EXPECT_TRUE(picture(*windowed) == picture(*whole));
  }
}

// Three points each with their own colour; the one polyline carries a colour per point and no pen.
TEST_F(LineDraw, ColourEachPointColoursEachSegmentByItsEnd) {
  auto s = Add<LineSeries>();
  s->SetColorEachPoint(true);
  s->AddXY(0, 0, L"", RGB(255, 0, 0));
  s->AddXY(1, 1, L"", RGB(0, 255, 0));
  s->AddXY(2, 0, L"", RGB(0, 0, 255));
  std::vector<DrawCall> lines;
  for (const auto& call : Draw(*s)) {
    if (call.op == "Polyline") lines.push_back(call);
  }
  ASSERT_EQ(lines.size(), 1u);
  // Colours are expected as ARGB with full alpha: RGB(255, 0, 0) becomes 0xFFFF0000, with red in
  // the byte below alpha.
  EXPECT_EQ(lines[0].colors, (std::vector<std::uint32_t>{0xFFFF0000u, 0xFF00FF00u, 0xFF0000FFu}));
  EXPECT_FALSE(lines[0].pen);
}

// Each of these states draws nothing: a hidden series, a series between BeginUpdate and EndUpdate,
// a bottom axis only one pixel wide, and a series with no values.
TEST_F(LineDraw, NothingIsDrawnWithoutAReason) {
  auto s = Add<FastLineSeries>();
  Fill(*s, {1, 2, 3, 4});
  EXPECT_FALSE(Draw(*s).empty());
  s->SetVisible(false);
  EXPECT_TRUE(Draw(*s).empty());
  s->SetVisible(true);
  s->BeginUpdate();
  EXPECT_TRUE(Draw(*s).empty());
  s->EndUpdate();
  chart.GetBottomAxis().SetPixelSpan(kLeft, kLeft);  // no resolution
  EXPECT_TRUE(Draw(*s).empty());
  auto empty = Add<LineSeries>();
  // Scale restores the axis span first, so the empty series draws nothing only because it has no
  // values.
  Scale(0, 400, -500, 500);
  EXPECT_TRUE(Draw(*empty).empty());
}

TEST_F(LineDraw, CycleCaptionIsWrittenOutsideTheClip) {
  auto s = Add<FastLineSeries>();
  Fill(*s, {1, 2, 3});
  // Cycle index 0 is shown as "1:", and 1499.96 is rounded to one decimal as "1500.0".
  s->SetCycleInfo(0, 45000.5, 1499.96);
  s->SetDrawCycleInfo(true);
  const std::vector<DrawCall> calls = Draw(*s);
  ASSERT_GE(calls.size(), 2u);
  // The two caption lines are the last two calls, after the clip box is closed, so the plot clip
  // does not cut them.
  const DrawCall& line1 = calls[calls.size() - 2];
  const DrawCall& line2 = calls.back();
  EXPECT_EQ(calls[calls.size() - 3].op, "CloseClipBox");
  EXPECT_EQ(line1.text, L"1: 2023/03/15 12:00:00.000");
  EXPECT_EQ(line2.text, L"1500.0 RPM");
  // The first line starts at the canvas corner; the second sits one text height lower, measured
  // with the same fixed measure, and the first is bold at weight 700.
  EXPECT_EQ(std::vector<int>(line1.args.begin(), line1.args.begin() + 2), (std::vector<int>{0, 0}));
  const int height = grapher_test::FixedTextMeasure(line1.text, s->GetFont()).cy;
  EXPECT_EQ(std::vector<int>(line2.args.begin(), line2.args.begin() + 2),
            (std::vector<int>{0, height}));
  ASSERT_TRUE(line1.font);
  EXPECT_EQ(line1.font->weight, 700);
}

// Declared here because the pulse test below uses it before its definition.
std::vector<CRect> Boxes(const std::vector<DrawCall>& calls);

// Without pulses one line; a pulse at value 100 ends the line short of it and gets its mark.
TEST_F(LineDraw, TachoPulsesBreakTheWaveform) {
  auto s = Add<TimebasedWaveformSeries>();
  Fill(*s, std::vector<double>(300, 0.0));  // one value per pixel: every value drawn
  std::vector<DrawCall> lines;
  for (const auto& call : Draw(*s)) {
    if (call.op == "Polyline") lines.push_back(call);
  }
  ASSERT_EQ(lines.size(), 1u);
  EXPECT_EQ(PointsOf(lines[0]).size(), 300u);

  // The pulse at index 100 splits the line in two; the one at 1e9 lies past the 300 values and
  // adds no break and no mark.
  s->GetRPMIndices().AssignValue({100.0, 1e9});  // the second lies past the data
  const std::vector<DrawCall> calls = Draw(*s);
  lines.clear();
  for (const auto& call : calls) {
    if (call.op == "Polyline") lines.push_back(call);
  }
  ASSERT_EQ(lines.size(), 2u);
  const CPoint t = s->ValueToScreen(100u);
  const std::vector<CPoint> before = PointsOf(lines[0]);
  EXPECT_EQ(before.front(), s->ValueToScreen(0u));
  // The first part must end more than 10 pixels (x plus y distance) short of the pulse, while one
  // more pixel column would already lie within 10 pixels of it in x, so the gap is no wider than
  // needed.
  EXPECT_GT(std::abs(before.back().x - t.x) + std::abs(before.back().y - t.y), 10);
  EXPECT_LE(std::abs(before.back().x + 1 - t.x), 10);  // the next value would lie within the gap
  // The second part starts exactly on the pulse and ends on the last value; the pulse's mark is a
  // box from t - 3 to t + 3 on both axes.
  EXPECT_EQ(PointsOf(lines[1]).front(), t);
  EXPECT_EQ(PointsOf(lines[1]).back(), s->ValueToScreen(299u));
  const std::vector<CRect> marks = Boxes(calls);
  ASSERT_EQ(marks.size(), 1u);
  EXPECT_EQ(marks[0], CRect(t.x - 3, t.y - 3, t.x + 3, t.y + 3));
}

// The first four Rectangle arguments are read as left, top, right, bottom.
std::vector<CRect> Boxes(const std::vector<DrawCall>& calls) {
  std::vector<CRect> boxes;
  for (const auto& call : calls) {
    if (call.op == "Rectangle")
      boxes.emplace_back(call.args[0], call.args[1], call.args[2], call.args[3]);
  }
  return boxes;
}

// Twenty points at X 0, 2, ..., 38; with overlap disallowed only the boxes at X 0, 8, 16, 24 and
// 32 are drawn, each 6 pixels wide around its point; allowing overlap draws all 20.
TEST_F(LineDraw, PointerSkipsOverlappingBoxes) {
  auto s = Add<LineSeries>();
  EXPECT_TRUE(Boxes(Draw(*s)).empty());  // hidden until asked for
  for (int i = 0; i < 20; ++i) s->AddXY(2.0 * i, 0.0);
  s->GetPointer().SetVisible(true);
  const std::vector<CRect> boxes = Boxes(Draw(*s));
  const Axis& h = chart.GetBottomAxis();
  ASSERT_EQ(boxes.size(), 5u);  // every fourth point
  for (std::size_t k = 0; k < boxes.size(); ++k) {
    const int x = h.ValueToScreen(8.0 * k);
    EXPECT_EQ(boxes[k].left, x - 3);
    EXPECT_EQ(boxes[k].right, x + 3);
  }
  s->GetPointer().SetAllowOverlap(true);
  EXPECT_EQ(Boxes(Draw(*s)).size(), 20u);
}

// Drawing twice must give one box each time.
TEST_F(LineDraw, PointerOfOnePointSurvivesEveryRepaint) {
  auto s = Add<LineSeries>();
  s->AddXY(100, 0);
  s->GetPointer().SetVisible(true);
  EXPECT_EQ(Boxes(Draw(*s)).size(), 1u);
  EXPECT_EQ(Boxes(Draw(*s)).size(), 1u);
}

TEST_F(LineDraw, PointerColoursEachPointOpaque) {
  auto s = Add<LineSeries>();
  s->SetColorEachPoint(true);
  s->AddXY(10, 0, L"", RGB(1, 2, 3));
  s->AddXY(11, 0, L"", RGB(4, 5, 6));
  // Point 1 gets alpha 0x20, yet its box is still filled with alpha 0xFF; RGB(1, 2, 3) is expected
  // as 0xFF010203.
  s->SetValueARGB(1, 0x20040506u);
  s->GetPointer().SetVisible(true);
  std::vector<ARGB> fills;
  for (const auto& call : Draw(*s)) {
    if (call.op == "Rectangle") fills.push_back(call.brush->argb);
  }
  EXPECT_EQ(fills, (std::vector<ARGB>{0xFF010203u, 0xFF040506u}));
}

// Steps of 0 and -5 read back as 1 for both the pointer step and the marks step, while 4 is kept.
// The remaining checks are defaults: no overlap, an opaque white pointer brush, a 0xE0FFFF marks
// brush, arrow length 20 and hidden marks.
TEST(SeriesCompanions, StepsBelowOneCountAsOne) {
  ChartCtrl chart;
  LineSeries s(chart);
  for (int step : {0, -5}) {
    s.GetPointer().SetStep(step);
    EXPECT_EQ(s.GetPointer().GetStep(), 1);
    s.GetMarks().SetStepPoints(step);
    EXPECT_EQ(s.GetMarks().GetStepPoints(), 1);
  }
  s.GetPointer().SetStep(4);
  EXPECT_EQ(s.GetPointer().GetStep(), 4);
  EXPECT_FALSE(s.GetPointer().IsAllowOverlap());
  EXPECT_EQ(s.GetPointer().GetBrush().GetARGB(), 0xFFFFFFFFu);
  EXPECT_EQ(s.GetMarks().GetBrush().GetColor(), 0xE0FFFFu);
  EXPECT_EQ(s.GetMarks().GetArrowLength(), 20);
  EXPECT_FALSE(s.GetMarks().IsVisible());
}

// For a point at (100, 100) the arrow runs 20 pixels up, the default arrow length, to (100, 80);
// the box is centred on the arrow's end with half the text extent plus 4 sideways and plus 1
// vertically, then the text follows.
TEST_F(LineDraw, MarkBoxSitsOnItsArrow) {
  auto s = Add<LineSeries>();
  s->AddXY(1, 12.5);
  SeriesMarks& marks = s->GetMarks();
  marks.SetFontSeriesColor(true);
  s->SetColor(RGB(9, 8, 7));
  Canvas canvas;
  canvas.InitRecording(CRect(0, 0, 500, 400), grapher_test::FixedTextMeasure);
  marks.DrawItem(canvas, 0, CPoint(100, 100));
  EXPECT_TRUE(canvas.GetRecord()->Calls().empty());  // hidden
  marks.SetVisible(true);
  marks.DrawItem(canvas, 0, CPoint(100, 100));
  const auto& calls = canvas.GetRecord()->Calls();
  ASSERT_EQ(calls.size(), 3u);
  // The expected text goes through the series format with both flags false.
  const std::wstring text = s->GetFormat().ToValueString(12.5, false, false);
  const CSize extent = grapher_test::FixedTextMeasure(text, marks.GetFont());
  EXPECT_EQ(calls[0].op, "Line");
  EXPECT_EQ(calls[0].args, (std::vector<int>{100, 80, 100, 100}));
  EXPECT_EQ(calls[1].op, "Rectangle");
  EXPECT_EQ(calls[1].args, (std::vector<int>{100 - extent.cx / 2 - 4, 80 - extent.cy / 2 - 1,
                                             100 + extent.cx / 2 + 4, 80 + extent.cy / 2 + 1}));
  EXPECT_EQ(calls[2].text, text);
  // RGB(9, 8, 7) is the COLORREF 0x070809; as ARGB its low 24 bits read 0x090807.
  EXPECT_EQ(calls[2].font->argb & 0xFFFFFFu, 0x090807u);  // the series colour, as ARGB
}

TEST_F(LineDraw, BarMarkOfZeroOnlyWithShowZero) {
  auto s = Add<LineSeries>();
  s->AddXY(1, 0.0);
  SeriesMarks& marks = s->GetMarks();
  marks.SetVisible(true);
  const ChartBrush brush(chart, RGB(1, 1, 1));
  Canvas canvas;
  canvas.InitRecording(CRect(0, 0, 500, 400), grapher_test::FixedTextMeasure);
  // A zero value draws nothing until ShowZero is set; then one box and a text whose font height is
  // 8, the value passed in.
  marks.DrawItem(canvas, 0, CPoint(50, 50), 8, 0, -20, brush);
  EXPECT_TRUE(canvas.GetRecord()->Calls().empty());
  marks.SetShowZero(true);
  marks.DrawItem(canvas, 0, CPoint(50, 50), 8, 0, -20, brush);
  EXPECT_EQ(canvas.GetRecord()->Calls("Rectangle").size(), 1u);
  EXPECT_EQ(canvas.GetRecord()->Calls("Text").at(0).font->height, 8);
}

TEST(ColorConversions, KnownValuesAndRoundTrip) {
  // RgbToHsv takes a COLORREF, where 0x0000FF is pure red: hue 0, saturation 1, value 1.
  const auto red = RgbToHsv(0x0000FFu);
  EXPECT_FLOAT_EQ(red[0], 0.0f);
  EXPECT_FLOAT_EQ(red[1], 1.0f);
  EXPECT_FLOAT_EQ(red[2], 1.0f);
  // Half saturation at full value gives 255 for red and 255 * 0.5 = 127.5 truncated to 127, 0x7F,
  // for green and blue.
  EXPECT_EQ(HsvToRgb(0.0f, 0.5f, 1.0f), 0x7F7FFFu);
  EXPECT_EQ(HsvToRgb(360.0f, 1.0f, 1.0f), 0x0000FFu);  // a full turn is red again
  // SwapRedBlue exchanges the low and high colour bytes and clears the top byte: 0x80112233
  // becomes 0x00332211.
  EXPECT_EQ(SwapRedBlue(0x80112233u), 0x00332211u);
  const auto black = RgbToHsv(0);
  EXPECT_EQ(black[1], 0.0f);
  // Back and forth loses at most the truncation of one step per channel.
  for (COLORREF c : {0x123456u, 0xFF00FFu, 0x00FF80u, 0x808080u, 0xC8A03Cu, 0x0A0B0Cu}) {
    const auto hsv = RgbToHsv(c);
    const COLORREF back = HsvToRgb(hsv[0], hsv[1], hsv[2]);
    // Shifts 0, 8 and 16 pick out the three 8-bit channels.
    for (int shift : {0, 8, 16}) {
      const int a = static_cast<int>((c >> shift) & 0xFF);
      const int b = static_cast<int>((back >> shift) & 0xFF);
      EXPECT_LE(std::abs(a - b), 1) << std::hex << c;
    }
  }
}

// The program's live waveform: three fast lines (X, Y, Z) drawn in list order, the first on top.
TEST(ThreeAxisChart, WaveformPicture) {
  ChartCtrl chart;
  Axis& h = chart.GetBottomAxis();
  h.SetPixelSpan(10, 390);
  h.SetMinMax(0, 0.3);
  Axis& v = chart.GetLeftAxis();
  // A span from 190 down to 10 puts larger values higher on the canvas.
  v.SetPixelSpan(190, 10);
  v.SetMinMax(-3, 3);
  h.CalcResolution();
  v.CalcResolution();
  const COLORREF colors[] = {RGB(52, 133, 199), RGB(62, 175, 118), RGB(214, 146, 37)};
  // 4000 values at step 7.5e-5 end at 0.299925, just inside the 0..0.3 axis.
  const unsigned int n = 4000;
  for (int axis = 0; axis < 3; ++axis) {
    auto s = boost::make_shared<FastLineSeries>(chart);
    s->SetColor(colors[axis]);
    s->SetDeltaX(7.5e-5);
    std::vector<double> y(n);
    for (unsigned int i = 0; i < n; ++i) {
      const double t = i * 7.5e-5;
      // Axes X, Y and Z get a slow sine of amplitude 1, 0.6 and 0.2 at 25, 35 and 45 Hz, plus a
      // 0.3 ripple at 900 Hz shifted in phase by the axis index.
      y[i] = (1.0 - 0.4 * axis) * std::sin(2 * M_PI * (25 + 10 * axis) * t) +
             0.3 * std::sin(2 * M_PI * 900 * t + axis);
    }
    // Impacts at indices 1000, 1900 and 2800 with values 2.8, 1.8 and 0.8.
    y[1000 + 900 * axis] = 2.8 - axis;  // a one-sample impact on each axis
    Fill(*s, y);
    chart.AddSeries(s);
  }
  Canvas canvas;
  canvas.Init(CRect(0, 0, 400, 200));
  canvas.Clear(0xFFFFFF);
  chart.GetSeriesList().OnDraw(canvas);
  // The raster is compared with a stored image within the given tolerance.
  EXPECT_TRUE(grapher_test::MatchesGolden(*canvas.GetImage(), "three_axis_waveform", {8, 0.002}));
}

}  // namespace
