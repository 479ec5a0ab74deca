// 2D line, orbit and centreline series as data and as recorded drawing calls: the second Y list
// kept in step through every add and removal form, the ranges, screen points and cursor texts,
// the orbit's revolutions and caption, the mirrored centreline with its X-value marks, the angle
// tags' edges, the orbit waveform, and the second-Y search.
#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <string>
#include <vector>

#include <boost/make_shared.hpp>

#include "chart_test_support.h"
#include "quarn/chart/axis.h"
#include "quarn/chart/canvas.h"
#include "quarn/chart/chart_ctrl.h"
#include "quarn/chart/line2d_series.h"
#include "quarn/chart/line_series.h"
#include "quarn/chart/value_search.h"

using namespace Quarn::Chart;
using grapher_test::CallsOf;
using grapher_test::PointsOf;

namespace {

using grapher_test::kBottom;
using grapher_test::kLeft;
using grapher_test::kRight;
using grapher_test::kTop;

// Fixture: a chart whose bottom and left axes map -10 .. 10 onto fixed pixel spans, with helpers
// to add series, record one series' drawing and map values to expected pixels.
class Line2dTest : public testing::Test {
 protected:
  // Both axes span -10 .. 10: 20 pixels per unit across, 15 down.
  Line2dTest() { Scale(-10, 10, -10, 10); }

  // Sets each axis's pixel span and range, then computes the resolutions from them last, so every
  // value-to-pixel mapping in a test uses the span and range just set.
  void Scale(double xmin, double xmax, double ymin, double ymax) {
    Axis& h = chart.GetBottomAxis();
    h.SetPixelSpan(kLeft, kRight);
    h.SetMinMax(xmin, xmax);
    Axis& v = chart.GetLeftAxis();
    v.SetPixelSpan(kBottom, kTop);
    v.SetMinMax(ymin, ymax);
    h.CalcResolution();
    v.CalcResolution();
  }

  template <class S, class... A>
  boost::shared_ptr<S> Add(A&&... args) {
    // The test's arguments go first and the chart last, the order the series constructors take
    // them in.
    auto s = boost::make_shared<S>(std::forward<A>(args)..., chart);
    chart.AddSeries(s);
    return s;
  }

  // Recomputes both resolutions before drawing so a Scale call or a range change since is picked
  // up; the record holds only the calls of this one series' OnDraw.
  std::vector<DrawCall> Draw(Series& s) {
    chart.GetBottomAxis().CalcResolution();
    chart.GetLeftAxis().CalcResolution();
    Canvas canvas;
    canvas.InitRecording(CRect(0, 0, 500, 400), grapher_test::FixedTextMeasure);
    s.OnDraw(canvas);
    return canvas.GetRecord()->Calls();
  }

  // The expected pixel of a point goes through the same two axes the series draws with, so tests
  // compare whole points rather than hand-computed pixels.
  CPoint Screen(double x, double y) const {
    return CPoint(chart.GetBottomAxis().ValueToScreen(x), chart.GetLeftAxis().ValueToScreen(y));
  }

  void TurnAxesTheOtherWay(const Line2dSeries& s) {
    // Sets the axes' rotation the other way from the series' own coordinate, which the mirroring
    // tests and IsRotationDirDifferent read.
    chart.GetAxes().GetRotationCoord().SetDir(s.GetCoord().GetDir() == Clockwise ? CounterClockwise
                                                                                 : Clockwise);
  }

  ChartCtrl chart;
};

// --- Parallel lists ------------------------------------------------------------------------------

struct ListCase {
  // Used as the generated test name, so it has to be unique and valid as a test name.
  const char* name;
  std::function<void(Line2dSeries&)> change;
  unsigned int size;
  // Labels and value colours follow too (plain adds and SetSize leave them by design).
  bool labelsFollow = true;
};

// Each ListCase runs the same check on its own freshly built series.
class Line2dLists : public Line2dTest, public testing::WithParamInterface<ListCase> {};

// Whatever form adds or removes values, the second Y list, the labels and the value colours stay
// as long as X and Y, and the values left keep their own second Y.
TEST_P(Line2dLists, EveryFormKeepsTheListsTheSameLength) {
  auto s = Add<Line2dSeries>();
  s->SetColorEachPoint(true);
  // Four values with Y = 10 x i and second Y = 100 x i, so every original value has a second Y ten
  // times its Y.
  for (int i = 0; i < 4; ++i) s->AddXY(i, 10.0 * i, 100.0 * i, L"v", RGB(1, 2, 3));
  GetParam().change(*s);
  EXPECT_EQ(s->GetSize(), GetParam().size);
  EXPECT_EQ(s->GetXValues().GetSize(), s->GetSize());
  EXPECT_EQ(s->GetY2Values().GetSize(), s->GetSize());
  for (unsigned int i = 0; i < s->GetSize(); ++i) {
    // A value that came with the series keeps its own second Y; new ones have 0 or their y2.
    const double y = s->GetY(i);
    // Any value with Y 0, 10, 20 or 30 must have ten times that as second Y: an original keeps its
    // own, and a new value with Y 0 (as from SetSize) must have a second Y of 0.
    if (y == 0.0 || y == 10.0 || y == 20.0 || y == 30.0) {
      EXPECT_EQ(s->GetY2(i), 10.0 * y) << i;
    }
  }
  if (GetParam().labelsFollow) {
    EXPECT_EQ(s->GetXLabels().GetSize(), s->GetSize());
    EXPECT_EQ(s->GetValueARGBs().size(), s->GetSize());
  }
}

// Removals that are negative or past the end change nothing and leave 4 values; SetSize and the
// adds without label and colour are checked for the second Y only.
INSTANTIATE_TEST_SUITE_P(
    Forms, Line2dLists,
    testing::Values(
        ListCase{"RemoveUnsigned", [](Line2dSeries& s) { s.Remove(1u); }, 3},
        ListCase{"RemoveInt", [](Line2dSeries& s) { s.Remove(1); }, 3},
        // Through the base classes' interfaces, as the chart and the cursors hold a series.
        ListCase{"RemoveThroughCustomSeries",
                 [](Line2dSeries& s) { static_cast<CustomSeries&>(s).Remove(2); }, 3},
        ListCase{"RemoveThroughSeries", [](Line2dSeries& s) { static_cast<Series&>(s).Remove(0u); },
                 3},
        ListCase{"RemoveNegative",
                 [](Line2dSeries& s) { static_cast<CustomSeries&>(s).Remove(-1); }, 4},
        ListCase{"RemovePastTheEnd", [](Line2dSeries& s) { s.Remove(9u); }, 4},
        ListCase{"Clear", [](Line2dSeries& s) { s.Clear(); }, 0},
        ListCase{"SetSize", [](Line2dSeries& s) { s.SetSize(6); }, 6, false},
        ListCase{"PlainAddY", [](Line2dSeries& s) { s.AddY(5.0); }, 5, false},
        ListCase{"PlainAddThroughCustomSeries",
                 [](Line2dSeries& s) { static_cast<CustomSeries&>(s).Add(5.0); }, 5, false},
        ListCase{"PlainAddX", [](Line2dSeries& s) { s.AddX(5.0); }, 5, false},
        ListCase{"PlainAddXY", [](Line2dSeries& s) { s.AddXY(5.0, 6.0); }, 5, false},
        ListCase{"AddYLast", [](Line2dSeries& s) { s.AddYLast(5.0); }, 4},
        ListCase{"LabelledAdd", [](Line2dSeries& s) { s.Add(5.0, L"a", 0xFFFFFFFFu); }, 5},
        ListCase{"LabelledAddXYY2", [](Line2dSeries& s) { s.AddXY(5.0, 6.0, 7.0, L"a", 0u); }, 5}),
    [](const testing::TestParamInfo<ListCase>& info) { return std::string(info.param.name); });

TEST_F(Line2dTest, LabelledAddsAppendTheSecondYAndReturnItsCount) {
  auto s = Add<Line2dSeries>();
  // Each labelled add returns the new count; only the form taking a second Y stores one, the
  // others append 0.
  EXPECT_EQ(s->AddXY(1.0, 2.0, 3.0, L"a", RGB(9, 9, 9)), 1u);
  EXPECT_EQ(s->AddY(4.0, L"b", 0xFFFFFFFFu), 2u);
  EXPECT_EQ(s->AddX(5.0, L"c", 0u), 3u);
  EXPECT_EQ(s->AddXY(6.0, 7.0, L"d", 0u), 4u);
  EXPECT_EQ(s->Add(8.0, L"e", 0u), 5u);
  EXPECT_EQ(s->GetY2Values().GetSize(), 5u);
  EXPECT_EQ(s->GetY2(0), 3.0);
  for (unsigned int i = 1; i < 5; ++i) EXPECT_EQ(s->GetY2(i), 0.0) << i;
  EXPECT_EQ(s->GetXLabels().GetSize(), 5u);
  s->SetY2(1, -2.0);
  // An index past the values is dropped without growing the second Y list.
  s->SetY2(7, 99.0);  // beyond the values: ignored
  EXPECT_EQ(s->GetY2(1), -2.0);
  EXPECT_EQ(s->GetY2Values().GetSize(), 5u);
}

// --- Ranges, points and texts --------------------------------------------------------------------

TEST_F(Line2dTest, RangesComeFromYAndSecondYAndHoldWhileUpdating) {
  auto s = Add<Line2dSeries>();
  s->AssignXValues(std::vector<double>{0, 1, 2});
  s->AssignYValues(std::vector<double>{-2, 3, 5});
  s->AssignY2Values(std::vector<double>{7, -4, 0.5});
  // For this series the X range is read from the Y list and the Y range from the second Y list, as
  // points are drawn at (Y, second Y): Y -2, 3, 5 give -2 .. 5 with smallest positive 3.
  EXPECT_EQ(s->GetMinXValue(), -2.0);
  EXPECT_EQ(s->GetMaxXValue(), 5.0);
  EXPECT_EQ(s->GetMinPositiveXValue(), 3.0);
  EXPECT_EQ(s->GetMinYValue(), -4.0);
  EXPECT_EQ(s->GetMaxYValue(), 7.0);
  EXPECT_EQ(s->GetMinPositiveYValue(), 0.5);
  // Between BeginUpdate and EndUpdate the ranges keep their old values; EndUpdate recomputes them
  // from the new lists.
  s->BeginUpdate();
  s->AssignYValues(std::vector<double>{-100, 100, 0});
  s->AssignY2Values(std::vector<double>{-100, 100, 0});
  EXPECT_EQ(s->GetMinXValue(), -2.0);
  EXPECT_EQ(s->GetMaxYValue(), 7.0);
  s->EndUpdate();
  EXPECT_EQ(s->GetMinXValue(), -100.0);
  EXPECT_EQ(s->GetMaxYValue(), 100.0);
}

TEST_F(Line2dTest, PointsAndTextsUseYAgainstSecondY) {
  auto s = Add<Line2dSeries>();
  // X = 100 plays no part in the screen point; the point comes from Y against second Y.
  s->AddXY(100.0, 2.0, -3.0, L"", 0u);
  s->SetZOrder(5.0);
  EXPECT_EQ(s->ValueToScreen(0u), Screen(2.0, -3.0));
  EXPECT_EQ(s->ValueToScreen(2.0, -3.0, 99.0), Screen(2.0, -3.0));  // no depth offset
  EXPECT_EQ(s->ValueToCursorText(0u), s->GetFormat().ToValueString(2.0, false, false) + L", " +
                                          s->GetFormat().ToValueString(-3.0, false, false));
  const auto [x, y] = s->ScreenToValue(Screen(2.0, -3.0));
  // The reverse mapping is exact only to a pixel: 20 pixels per unit across gives 0.05, and 15
  // down gives 1 / 15, about 0.067, hence 0.07.
  EXPECT_NEAR(x, 2.0, 0.05);
  EXPECT_NEAR(y, -3.0, 0.07);
  // False while the series' coordinate and the axes turn the same way, true once the axes are
  // turned.
  EXPECT_FALSE(s->IsRotationDirDifferent());
  TurnAxesTheOtherWay(*s);
  EXPECT_TRUE(s->IsRotationDirDifferent());
}

TEST_F(Line2dTest, DrawsThePolylineMarksAndPointers) {
  auto s = Add<Line2dSeries>();
  s->SetARGB(0xFF123456u);
  for (int i = 0; i < 5; ++i) s->AddXY(i, i - 2.0, 2.0 * i - 4.0, L"", 0u);
  s->GetMarks().SetVisible(true);
  // Y is i - 2 and marks fall on indices 1 and 3, so the mark texts are Y -1 and 1.
  s->GetMarks().SetStepBase(-3);  // the progression -3, -1, 1, 3: values 1 and 3 inside
  s->GetMarks().SetStepPoints(2);
  s->GetPointer().SetVisible(true);
  s->GetPointer().SetAllowOverlap(true);
  const std::vector<DrawCall> calls = Draw(*s);
  EXPECT_EQ(calls.front().op, "OpenClipBox");
  EXPECT_EQ(calls.back().op, "CloseClipBox");
  const auto lines = CallsOf(calls, "Polyline");
  ASSERT_EQ(lines.size(), 1u);
  std::vector<CPoint> expected;
  for (int i = 0; i < 5; ++i) expected.push_back(Screen(i - 2.0, 2.0 * i - 4.0));
  EXPECT_EQ(PointsOf(lines[0]), expected);
  ASSERT_TRUE(lines[0].pen);
  EXPECT_EQ(lines[0].pen->argb, 0xFF123456u);
  // Each mark writes its value's Y: values 1 and 3.
  std::vector<std::wstring> marks;
  for (const auto& t : CallsOf(calls, "Text")) marks.push_back(t.text);
  EXPECT_EQ(marks, (std::vector<std::wstring>{s->GetFormat().ToValueString(-1.0, false, false),
                                              s->GetFormat().ToValueString(1.0, false, false)}));
  // Two mark boxes and five pointer boxes, the pointers around the 2D points.
  const auto boxes = CallsOf(calls, "Rectangle");
  // The first two rectangles are the mark boxes, so boxes[2] is the first pointer, 3 pixels around
  // the first point.
  ASSERT_EQ(boxes.size(), 7u);
  EXPECT_EQ(boxes[2].args[0], expected[0].x - 3);
  EXPECT_EQ(boxes[2].args[1], expected[0].y - 3);
}

TEST_F(Line2dTest, ColourEachPointWithTooFewColoursFallsBackToThePen) {
  auto s = Add<Line2dSeries>();
  for (int i = 0; i < 3; ++i) s->AddXY(i, i, i, L"", RGB(0, 0, 255));
  s->SetColorEachPoint(true);
  auto lines = CallsOf(Draw(*s), "Polyline");
  ASSERT_EQ(lines.size(), 1u);
  // With a colour for every value the polyline carries per-point colours: RGB(0, 0, 255) becomes
  // ARGB 0xFF0000FF, opaque with red and blue swapped into place.
  EXPECT_EQ(lines[0].colors, (std::vector<std::uint32_t>{0xFF0000FFu, 0xFF0000FFu, 0xFF0000FFu}));
  // With fewer colours than values the per-point colours are dropped and the series' pen is used.
  s->GetValueARGBs().resize(2);
  lines = CallsOf(Draw(*s), "Polyline");
  ASSERT_EQ(lines.size(), 1u);
  EXPECT_TRUE(lines[0].colors.empty());
  EXPECT_TRUE(lines[0].pen.has_value());
}

// Lists assigned shorter than Y read 0 where they end (the sanitizer build catches a read past
// them).
TEST_F(Line2dTest, ShortListsReadZeroWhereTheyEnd) {
  auto s = Add<CenterlineSeries>(chart.GetAxes().GetRotationCoord());
  s->AssignYValues(std::vector<double>{1, 2, 3, 4, 5});
  s->AssignY2Values(std::vector<double>{1, 1});
  s->AssignXValues(std::vector<double>{7});
  s->GetXValueMarks().SetVisible(true);
  s->GetXValueMarks().SetMarkCount(5);
  const auto line = CallsOf(Draw(*s), "Polyline");
  ASSERT_EQ(line.size(), 1u);
  // The second Y list holds 2 values, so the fifth point reads second Y 0 and lands at (5, 0); the
  // one-value X list is read by the X-value marks.
  EXPECT_EQ(PointsOf(line[0]).back(), Screen(5, 0));
  auto plain = Add<Line2dSeries>();
  plain->AssignYValues(std::vector<double>{1, 2, 3});
  // A series given only Y reads second Y 0 for every point.
  EXPECT_EQ(PointsOf(CallsOf(Draw(*plain), "Polyline").at(0)).back(), Screen(3, 0));
}

// --- Orbit -------------------------------------------------------------------------------------

TEST_F(Line2dTest, OrbitDrawsOnlyFullRevolutionsAndItsCaption) {
  auto s = Add<OrbitSeries>(chart.GetAxes().GetRotationCoord());
  for (int i = 0; i < 1000; ++i) {
    // Each value steps the angle by 2 pi / 512, so 512 values make one revolution and 1000 values
    // hold one full revolution, not the two asked for.
    const double a = i * 2.0 * M_PI / 512.0;
    s->AddXY(i, 5.0 * std::cos(a), 5.0 * std::sin(a), L"", 0u);
  }
  s->SetRevCount(2);
  s->SetCycleInfo(3, 45000.5, 1499.96);
  const std::vector<DrawCall> calls = Draw(*s);
  const auto lines = CallsOf(calls, "Polyline");
  ASSERT_EQ(lines.size(), 1u);
  const std::vector<CPoint> points = PointsOf(lines[0]);
  ASSERT_EQ(points.size(), 512u);
  // The drawn revolution starts at the first value, angle 0, which is (5, 0).
  EXPECT_EQ(points[0], Screen(5.0, 0.0));
  // The start mark (a brush fill around the first point), then the caption below the clip.
  std::vector<DrawCall> marks;
  for (const auto& c : CallsOf(calls, "Rectangle")) {
    // The start mark is the only rectangle with a brush in the series' colour and no pen.
    if (!c.pen && c.brush && c.brush->argb == s->GetARGB()) marks.push_back(c);
  }
  ASSERT_EQ(marks.size(), 1u);
  EXPECT_EQ(std::vector<int>(marks[0].args.begin(), marks[0].args.begin() + 4),
            (std::vector<int>{points[0].x - 3, points[0].y - 3, points[0].x + 3, points[0].y + 3}));
  ASSERT_GE(calls.size(), 4u);
  // The caption comes after the clip is closed, so it is not clipped to the plot.
  EXPECT_EQ(calls[calls.size() - 4].op, "CloseClipBox");
  const DrawCall& date = calls[calls.size() - 3];
  const DrawCall& time = calls[calls.size() - 2];
  const DrawCall& speed = calls.back();
  EXPECT_EQ(date.text, L"2023/03/15");
  EXPECT_EQ(time.text, L"12:00:00.000");
  // 1499.96 is written with one decimal, so it rounds up to 1500.0.
  EXPECT_EQ(speed.text, L"1500.0 RPM");
  const int line = grapher_test::FixedTextMeasure(date.text, s->GetFont()).cy;
  EXPECT_EQ((std::vector<int>{date.args[0], date.args[1], time.args[1], speed.args[1]}),
            (std::vector<int>{0, 0, line, 2 * line}));
  ASSERT_TRUE(speed.font);
  EXPECT_EQ(speed.font->weight, 700);
}

TEST_F(Line2dTest, OrbitWithoutACycleOrResolutionDrawsNothing) {
  auto s = Add<OrbitSeries>(chart.GetAxes().GetRotationCoord());
  for (int i = 0; i < 10; ++i) s->AddXY(i, i, i, L"", 0u);
  // A cycle size of 0 makes the series draw nothing at all, caption included.
  s->SetCycleSize(0);
  EXPECT_TRUE(Draw(*s).empty());
  s->SetCycleSize(20);  // more than the values: the caption only
  s->SetRevCount(0xFFFFFFFFu);
  EXPECT_TRUE(CallsOf(Draw(*s), "Polyline").empty());
}

TEST_F(Line2dTest, OrbitRangeIsCentredOnZero) {
  auto s = Add<OrbitSeries>(chart.GetAxes().GetRotationCoord());
  s->AssignYValues(std::vector<double>{-3, 5, 1});
  s->AssignY2Values(std::vector<double>{2, -7, 0});
  s->AssignXValues(std::vector<double>{0, 1, 2});
  // An orbit's ranges are made symmetric about zero from the largest magnitude: Y -3, 5, 1 give -5
  // .. 5 and second Y 2, -7, 0 give -7 .. 7.
  EXPECT_EQ(s->GetMinXValue(), -5.0);
  EXPECT_EQ(s->GetMaxXValue(), 5.0);
  EXPECT_EQ(s->GetMinYValue(), -7.0);
  EXPECT_EQ(s->GetMaxYValue(), 7.0);
}

TEST_F(Line2dTest, OrbitCursorTextIsMagnitudeAndAngleOrTheTwoValues) {
  auto s = Add<OrbitSeries>(chart.GetAxes().GetRotationCoord());
  const Formatter& f = s->GetFormat();
  EXPECT_EQ(s->GetTextType(), 0);
  // Text type 0 writes magnitude and angle: (3, 4) gives 5 at atan2(4, 3) = 53.13, written 53.1.
  EXPECT_EQ(s->ValueToCursorText(3.0, 4.0, 0.0),
            f.ToValueString(5.0, false, false) + L"\u222053.1\u00B0");
  // Angles stay in 0 .. 360, so (0, -2) reads 270.0 rather than -90.0.
  EXPECT_EQ(s->ValueToCursorText(0.0, -2.0, 0.0),
            f.ToValueString(2.0, false, false) + L"\u2220270.0\u00B0");
  // Text type 1 writes the two values apart, the second formatted with a different flag than the
  // first.
  s->SetTextType(1);
  EXPECT_EQ(s->ValueToCursorText(3.0, 4.0, 0.0),
            f.ToValueString(3.0, false, false) + L"," + f.ToValueString(4.0, true, false));
}

TEST_F(Line2dTest, OrbitIsMirroredWhileTheAxesTurnTheOtherWay) {
  auto s = Add<OrbitSeries>(chart.GetAxes().GetRotationCoord());
  s->SetCycleSize(3);
  for (int i = 0; i < 3; ++i) s->AddXY(i, 1.0 + i, 2.0, L"", 0u);
  TurnAxesTheOtherWay(*s);
  const auto lines = CallsOf(Draw(*s), "Polyline");
  ASSERT_EQ(lines.size(), 1u);
  // With the axes turned the other way the direction scale is -1 and every drawn X is negated.
  EXPECT_EQ(s->GetDirScale(), -1.0);
  EXPECT_EQ(PointsOf(lines[0]), (std::vector<CPoint>{Screen(-1, 2), Screen(-2, 2), Screen(-3, 2)}));
  std::vector<CPoint> points;
  // Fills 2 points from index 1: Y 2 and 3, mirrored to -2 and -3.
  s->FillCyclePoints(points, 2, 1);
  EXPECT_EQ(points, (std::vector<CPoint>{Screen(-2, 2), Screen(-3, 2)}));
  // From index 1 three values would end past the last value, so the vector is left as it was.
  s->FillCyclePoints(points, 3, 1);  // past the values: untouched
  EXPECT_EQ(points.size(), 2u);
}

// --- Centreline and its marks --------------------------------------------------------------------

TEST_F(Line2dTest, CenterlineIsMirroredWhileTheAxesTurnTheOtherWay) {
  auto s = Add<CenterlineSeries>(chart.GetAxes().GetRotationCoord());
  s->AddXY(0.0, 2.0, 1.0, L"", 0u);
  s->AddXY(1.0, 4.0, 3.0, L"", 0u);
  // The X range comes from Y, 2 .. 4.
  EXPECT_EQ(s->GetMinXValue(), 2.0);
  EXPECT_EQ(s->GetMaxXValue(), 4.0);
  EXPECT_EQ(PointsOf(CallsOf(Draw(*s), "Polyline").at(0)),
            (std::vector<CPoint>{Screen(2, 1), Screen(4, 3)}));
  TurnAxesTheOtherWay(*s);
  // Once the axes turn the other way the range is mirrored too: 2 .. 4 becomes -4 .. -2.
  EXPECT_EQ(s->GetMinXValue(), -4.0);
  EXPECT_EQ(s->GetMaxXValue(), -2.0);
  EXPECT_EQ(PointsOf(CallsOf(Draw(*s), "Polyline").at(0)),
            (std::vector<CPoint>{Screen(-2, 1), Screen(-4, 3)}));
}

struct MarkCase {
  unsigned int values;
  unsigned int markCount;
  std::vector<unsigned int> marked;
};

// Marks at 0, k, 2k, ... short of the last value, k = size / mark count (at least 1).
TEST_F(Line2dTest, XValueMarksSpreadOverTheValues) {
  // k = size / mark count with at least 1, marks stopping short of the last index: 95 / 10 = 9
  // gives 0 .. 90, 5 / 10 = 0 becomes 1 and gives 0 .. 3, and one value has only its last index.
  const MarkCase cases[] = {
      {95, 10, {0, 9, 18, 27, 36, 45, 54, 63, 72, 81, 90}},
      {5, 10, {0, 1, 2, 3}},
      {1, 10, {}},
      {5, 0, {}},  // no marks asked for
  };
  for (const MarkCase& c : cases) {
    auto s = Add<CenterlineSeries>(chart.GetAxes().GetRotationCoord());
    // X is 100 plus the index, so a mark's text minus 100 recovers the index it marks.
    for (unsigned int i = 0; i < c.values; ++i) s->AddXY(100.0 + i, 0.05 * i, 0.0, L"", 0u);
    XValueMarks& marks = s->GetXValueMarks();
    marks.SetVisible(true);
    marks.SetMarkCount(c.markCount);
    marks.SetColor(RGB(0, 128, 0));
    const std::vector<DrawCall> calls = Draw(*s);
    std::vector<unsigned int> marked;
    for (const auto& t : CallsOf(calls, "Text")) {
      // RGB(0, 128, 0) as ARGB is 0xFF008000; only texts in that colour are X-value marks.
      if (!t.text.empty() && t.font && t.font->argb == 0xFF008000u) {
        marked.push_back(static_cast<unsigned int>(std::lround(std::stod(t.text) - 100.0)));
      }
    }
    EXPECT_EQ(marked, c.marked) << c.values << " values, " << c.markCount << " marks";
    const auto squares = CallsOf(calls, "Rectangle");
    ASSERT_GE(squares.size(), c.marked.size());
    if (!c.marked.empty()) {
      const CPoint p = Screen(0.05 * c.marked[0], 0.0);
      // The first rectangle is the first mark's square, 3 pixels around its point.
      EXPECT_EQ(std::vector<int>(squares[0].args.begin(), squares[0].args.begin() + 4),
                (std::vector<int>{p.x - 3, p.y - 3, p.x + 3, p.y + 3}));
      ASSERT_TRUE(squares[0].brush);
      EXPECT_EQ(squares[0].brush->argb, 0xFFFFFFFFu);  // the second brush: white
    }
    // Each case draws a new series; removing the old one keeps it out of the next case.
    chart.RemoveSeries(s);
  }
}

// --- Angle tags ---------------------------------------------------------------------------------

TEST_F(Line2dTest, AngleIsKeptInOneTurn) {
  auto s = Add<OrbitSeries>(chart.GetAxes().GetRotationCoord());
  AngleLabel& label = s->GetAngleLabel1();
  // Angles are kept in 0 .. 360: -750 + 3 x 360 = 330, 720 becomes 0, and -1e-18 also becomes 0
  // rather than 360; NaN is stored as 0.
  const std::pair<double, double> cases[] = {{-30, 330},     {-750, 330}, {720, 0},
                                             {359.5, 359.5}, {-1e-18, 0}, {std::nan(""), 0}};
  for (const auto& [given, stored] : cases) {
    label.SetAngle(given);
    EXPECT_DOUBLE_EQ(label.GetAngle(), stored) << given;
  }
}

// The plot is 400 by 300 pixels; a 20 x 10 tag sits on the edge its angle points at.
TEST_F(Line2dTest, AngleTagSitsOnTheEdgeItsAnglePointsAt) {
  auto s = Add<CenterlineSeries>(chart.GetAxes().GetRotationCoord());
  AngleLabel& label = s->GetAngleLabel1();
  struct Case {
    double angle;  // the zero angle is 90 and the directions agree: positions are angle + 90
    CRect tag;
  };
  // The centre's X rounds (kLeft + kRight + 1) / 2, and the right-edge tag ends at kRight + 1.
  const int cx = (kLeft + kRight + 1) / 2;
  const int cy = (kBottom + kTop) / 2;
  const Case cases[] = {
      {270, CRect(kRight + 1 - 20, cy - 5, kRight + 1, cy + 5)},  // position 0: right edge
      {0, CRect(cx - 10, kTop, cx + 10, kTop + 10)},              // position 90: top edge
      {90, CRect(kLeft, cy - 5, kLeft + 20, cy + 5)},             // position 180: left edge
      {180, CRect(cx - 10, kBottom - 10, cx + 10, kBottom)},      // position 270: bottom edge
      {330, CRect(cx + 90, kTop, cx + 110, kTop + 10)},  // position 60: top edge, right of centre
  };
  for (const Case& c : cases) {
    label.SetAngle(c.angle);
    EXPECT_EQ(label.TagRect(CSize(20, 10)), c.tag) << c.angle;
  }
  // A tag wider than the plot's right part is pushed back inside on the top edge.
  label.SetAngle(45);  // position 135: top edge, left of centre
  // A 400-wide tag does not fit left of the centre, so it is moved until its left edge is the
  // plot's.
  const CRect wide = label.TagRect(CSize(400, 10));
  EXPECT_EQ(wide.left, kLeft);
  // Axes turned the other way read the angle backwards: 360 - 90 = 270 lands on the right edge.
  TurnAxesTheOtherWay(*s);
  label.SetAngle(90);
  EXPECT_EQ(label.TagRect(CSize(20, 10)), CRect(kRight + 1 - 20, cy - 5, kRight + 1, cy + 5));
}

TEST_F(Line2dTest, AngleTagIsFilledInItsColourAndWritten) {
  auto s = Add<CenterlineSeries>(chart.GetAxes().GetRotationCoord());
  AngleLabel& label = s->GetAngleLabel2();
  label.SetLabel(L"X 45");
  label.SetColor(RGB(255, 0, 0));
  const std::vector<DrawCall> calls = Draw(*s);
  std::vector<DrawCall> fills;
  for (const auto& c : CallsOf(calls, "Rectangle")) {
    if (!c.pen) fills.push_back(c);
  }
  // Both angle tags are filled with a brush and no pen, the second one in its red, ARGB
  // 0xFFFF0000.
  ASSERT_EQ(fills.size(), 2u);  // both tags, the first one without text
  ASSERT_TRUE(fills[1].brush);
  EXPECT_EQ(fills[1].brush->argb, 0xFFFF0000u);
  const auto texts = CallsOf(calls, "Text");
  ASSERT_FALSE(texts.empty());
  EXPECT_EQ(texts.back().text, L"X 45");
  ASSERT_TRUE(texts.back().font);
  EXPECT_EQ(texts.back().font->argb, 0xFFFFFFFFu);
  const CSize extent = grapher_test::FixedTextMeasure(L"X 45", label.GetFont());
  // The tag is the label's text extent grown by 4 each way, placed by TagRect.
  const CRect tag = label.TagRect(CSize(extent.cx + 4, extent.cy + 4));
  EXPECT_EQ(std::vector<int>(fills[1].args.begin(), fills[1].args.begin() + 4),
            (std::vector<int>{tag.left, tag.top, tag.right, tag.bottom}));
}

// --- Orbit waveform
// --------------------------------------------------------------------------------

TEST_F(Line2dTest, OrbitWaveformDrawsItsFullRevolutions) {
  Scale(0, 1200, -10, 10);
  auto s = Add<OrbitWaveformSeries>(chart.GetAxes().GetRotationCoord());
  s->SetSize(1200);
  s->SetRevCount(3);
  // Cycle 2 starts at 2 x 512 = 1024, so 1200 values hold two full cycles, 0 .. 511 and 512 ..
  // 1023; the 176 values after them are not drawn.
  EXPECT_EQ(s->GetStartIndexOfCycle(2), 1024u);
  const std::vector<DrawCall> calls = Draw(*s);
  const auto lines = CallsOf(calls, "Polyline");
  ASSERT_EQ(lines.size(), 2u);
  // The values after SetSize are 0, so the second cycle runs from (512, 0) to (1023, 0).
  EXPECT_EQ(PointsOf(lines[1]).front(), Screen(512, 0));
  EXPECT_EQ(PointsOf(lines[1]).back(), Screen(1023, 0));
  EXPECT_EQ(CallsOf(calls, "Rectangle").size(), 2u);
  // As with the orbit, a cycle size of 0 makes the series draw nothing.
  s->SetCycleSize(0);
  EXPECT_TRUE(Draw(*s).empty());
}

// --- Second-Y search ----------------------------------------------------------------------------

TEST_F(Line2dTest, SecondYIsSearchedAndReadBetweenPoints) {
  auto s = Add<Line2dSeries>();
  s->AssignXValues(std::vector<double>{0, 1, 2});
  s->AssignYValues(std::vector<double>{0, 10, 40});
  s->AssignY2Values(std::vector<double>{5, 3, 1});
  int index = -7;
  EXPECT_EQ(s->FindY2(3.0, index, 0, -1), FindExact);
  EXPECT_EQ(index, 1);
  EXPECT_EQ(s->FindY2(2.0, index, 0, -1), FindNearest);
  // 2 lies halfway between second Y 3 and 1, so the tie goes to the later point, index 2, when
  // searching forwards and to index 1 when searching backwards.
  EXPECT_EQ(index, 2);  // a tie goes to the later point forwards
  EXPECT_EQ(s->ReverseFindY2(2.0, index, 0, -1), FindNearest);
  EXPECT_EQ(index, 1);
  index = -7;
  // A NaN target finds nothing and leaves the index as it was.
  EXPECT_EQ(s->FindY2(std::nan(""), index, 0, -1), FindInvalid);
  EXPECT_EQ(index, -7);

  double y = -1.0;
  double y2 = -1.0;
  EXPECT_TRUE(InterpolationY(*s, 1.75, y, y2));
  // At X = 1.75, three quarters of the way from X 1 to 2: Y = 10 + 0.75 x 30 = 32.5 and second Y =
  // 3 + 0.75 x (1 - 3) = 1.5.
  EXPECT_DOUBLE_EQ(y, 32.5);
  EXPECT_DOUBLE_EQ(y2, 1.5);
  EXPECT_TRUE(InterpolationY(*s, 1.0, y, y2));
  EXPECT_EQ(y, 10.0);
  EXPECT_EQ(y2, 3.0);
  y = y2 = -1.0;
  // X = 3 is past the last point: the call fails and leaves both outputs untouched.
  EXPECT_FALSE(InterpolationY(*s, 3.0, y, y2));
  EXPECT_EQ(y, -1.0);
  EXPECT_EQ(y2, -1.0);
}

}  // namespace
