// Line cursors over the series kinds read apart: 3D plane series (snapping and stepping plane by
// plane, the depth line and its profile) and trend-line series (the marker read by index); the
// tracker of every cursor kind driven through the base interface.
#include <gtest/gtest.h>

#include <boost/make_shared.hpp>
#include <functional>
#include <vector>

#include "chart_probes.h"
#include "quarn/chart/bar_series.h"
#include "quarn/chart/bearing_cursor.h"
#include "quarn/chart/canvas_record.h"
#include "quarn/chart/diagram.h"
#include "quarn/chart/cycle_cursor.h"
#include "quarn/chart/dual_line_cursor.h"
#include "quarn/chart/harmonic_cursor.h"
#include "quarn/chart/line_cursor.h"
#include "quarn/chart/line_series.h"
#include "quarn/chart/point_cursor.h"
#include "quarn/chart/series3d.h"
#include "quarn/chart/side_band_cursor.h"
#include "support/chart_test_support.h"

using namespace Quarn::Chart;
using grapher_test::FixedTextMeasure;
using grapher_test::PointsOf;

namespace {

CanvasRecord DrawCursors(probes::PlacedChart& c) {
  c.Layout();
  Canvas canvas;
  canvas.InitRecording(c.chart->GetClientRect(), FixedTextMeasure);
  c.chart->GetCursorList().OnDraw(canvas);
  return *canvas.GetRecord();
}

// ---- stepping over series on different grids ----

TEST(CursorTracker, StepNeverGoesAgainstItsDirection) {
  probes::PlacedChart c(400, 300);
  c.chart->GetBottomAxis().SetMinMax(0.0, 10.0);
  c.chart->GetLeftAxis().SetMinMax(0.0, 2.0);
  for (double delta : {1.0, 0.75}) {
    auto s = boost::make_shared<FastLineSeries>(*c.chart);
    s->SetDeltaX(delta);
    s->SetSize(static_cast<unsigned>(10.0 / delta) + 1);
    c.chart->AddSeries(s);
  }
  auto cursor = boost::make_shared<LineCursor>(*c.chart);
  c.chart->AddCursor(cursor);
  c.Layout();
  // 3.75 lies on the second grid; the nearest value of the first is 4, which is not to the left.
  EXPECT_DOUBLE_EQ(cursor->GetTracker().MoveXPos(3.75, 1, false), 3.0);
  EXPECT_DOUBLE_EQ(cursor->GetTracker().MoveXPos(3.25, 1, true), 3.75);
}

// ---- plane series ----

// Three planes at depths 0, 1, 2 of a 3D chart. Plane 0 has X 0..10 with a peak at 2; plane 1
// the half-way grid 0.5..9.5 with a peak at 5.5; plane 2 only X 0..3 and no peak.
struct PlaneChart : probes::PlacedChart {
  PlaneChart() : PlacedChart(400, 300) {
    chart->GetAspect().SetView3D(true);
    chart->GetBottomAxis().SetMinMax(0.0, 10.0);
    chart->GetLeftAxis().SetMinMax(0.0, 2.0);
    chart->GetTopDepthAxis().SetMinMax(0.0, 2.0);
    planes = boost::make_shared<PlaneSeries3d>(*chart);
    AddPlane(0.0, 1.0, {0.1, 0.1, 1.0, 0.1, 0.1, 0.1, 0.1, 0.1, 0.1, 0.1, 0.1});
    AddPlane(0.5, 1.0, {0.1, 0.1, 0.1, 0.1, 0.1, 1.5, 0.1, 0.1, 0.1, 0.1});
    AddPlane(0.0, 1.0, {0.2, 0.2, 0.2, 0.2});
    planes->SetEndPlaneIndex(2);
    chart->AddSeries(planes);
    cursor = boost::make_shared<LineCursor>(*chart);
    cursor->SetName(L"C");
    cursor->SetLineTypes(std::bitset<4>().set(LineCursor::XLine).set(LineCursor::ZLine));
    chart->AddCursor(cursor);
    Layout();
  }
  void AddPlane(double start, double delta, const std::vector<double>& y) {
    auto plane = planes->CreatePlane();
    std::vector<double> x(y.size());
    for (std::size_t i = 0; i < x.size(); ++i) x[i] = start + delta * static_cast<double>(i);
    plane->AssignXValues(x);
    plane->AssignYValues(y);
    planes->AddPlane(plane);
  }
  boost::shared_ptr<PlaneSeries3d> planes;
  boost::shared_ptr<LineCursor> cursor;
};

struct PlaneStepCase {
  const char* name;
  int style;
  double x;
  bool forward;
  double expected;  // of a drag to x (forward unused) or of one key step from x
};

class PlaneSnap : public testing::TestWithParam<PlaneStepCase> {};

TEST_P(PlaneSnap, DragLandsOnTheNearestValueOrPeakOfAnyPlane) {
  const PlaneStepCase& t = GetParam();
  PlaneChart c;
  c.cursor->GetTracker().SetStyle(t.style);
  EXPECT_DOUBLE_EQ(c.cursor->GetTracker().CalcXPos(t.x, 0.0), t.expected);
}

// Plane 2 has values only below 4.4: its last value must not take the place of a nearer one.
INSTANTIATE_TEST_SUITE_P(
    Table, PlaneSnap,
    testing::Values(PlaneStepCase{"points_other_grid", 1, 4.4, true, 4.5},
                    PlaneStepCase{"points_first_grid", 1, 3.9, true, 4.0},
                    PlaneStepCase{"peak_of_the_second_plane", 2, 4.4, true, 5.5},
                    PlaneStepCase{"peak_of_the_first_plane", 2, 3.0, true, 2.0}),
    [](const auto& info) { return std::string(info.param.name); });

class PlaneKeySteps : public testing::TestWithParam<PlaneStepCase> {};

TEST_P(PlaneKeySteps, StepGoesToTheNearestValueBeyondInAnyPlane) {
  const PlaneStepCase& t = GetParam();
  PlaneChart c;
  c.cursor->GetTracker().SetStyle(t.style);
  EXPECT_DOUBLE_EQ(c.cursor->GetTracker().MoveXPos(t.x, 1, t.forward), t.expected);
  // The arrow keys take the same steps.
  c.cursor->SetXPos(t.x);
  c.cursor->OnKeyDown(t.forward ? kVkRight : kVkLeft, 1, 0);
  EXPECT_DOUBLE_EQ(c.cursor->GetXPos(), t.expected);
}

INSTANTIATE_TEST_SUITE_P(Table, PlaneKeySteps,
                         testing::Values(PlaneStepCase{"points_right", 1, 4.0, true, 4.5},
                                         PlaneStepCase{"points_left", 1, 4.0, false, 3.5},
                                         PlaneStepCase{"points_right_off_grid", 1, 4.2, true, 4.5},
                                         PlaneStepCase{"peak_right", 2, 2.0, true, 5.5},
                                         PlaneStepCase{"peak_left", 2, 8.0, false, 5.5},
                                         PlaneStepCase{"no_peak_left", 2, 1.0, false, 1.0}),
                         [](const auto& info) { return std::string(info.param.name); });

TEST(PlaneSeries, DepthKeysStepPlaneByPlaneWithinTheStartAndEndPlanes) {
  PlaneChart c;
  LineCursor& cursor = *c.cursor;
  EXPECT_DOUBLE_EQ(cursor.GetTracker().CalcZPos(1.2, false), 1.0);
  EXPECT_EQ(cursor.GetZIndex(), 1);
  // On a depth axis that is not inverted, Up goes deeper and Down nearer.
  cursor.SetZPos(1.0);
  cursor.OnKeyDown(kVkDown, 1, 0);
  EXPECT_EQ(cursor.GetZIndex(), 0);
  EXPECT_DOUBLE_EQ(cursor.GetZPos(), 0.0);
  cursor.OnKeyDown(kVkDown, 1, 0);
  EXPECT_EQ(cursor.GetZIndex(), 0);
  cursor.OnKeyDown(kVkUp, 3, 0);
  EXPECT_EQ(cursor.GetZIndex(), 2);
  EXPECT_DOUBLE_EQ(cursor.GetZPos(), 2.0);
  // An X drag in between leaves a sample index in the tracker; the depth step starts from the
  // plane.
  cursor.GetTracker().CalcXPos(9.0, 0.0);
  cursor.OnKeyDown(kVkDown, 1, 0);
  EXPECT_EQ(cursor.GetZIndex(), 1);
}

TEST(PlaneSeries, DualZLinesTakeTheirPlanesFromTheTrackerAndStepTogether) {
  PlaneChart c;
  auto dual = boost::make_shared<DualLineCursor>(*c.chart);
  dual->SetLineType(DualLineCursor::ZLines);
  c.chart->AddCursor(dual);
  CursorTracker& tracker = dual->GetTracker();
  tracker.SetStyle(CursorTracker::DataPoints);
  // Snapping names the plane of the line being placed.
  EXPECT_DOUBLE_EQ(tracker.CalcZPos(0.1, false), 0.0);
  EXPECT_DOUBLE_EQ(tracker.CalcZPos(1.1, true), 1.0);
  EXPECT_EQ(dual->GetIndex1(), 0);
  EXPECT_EQ(dual->GetIndex2(), 1);
  // A depth step moves both lines and keeps their distance; at the last plane both stop.
  tracker.SetPosIndex(dual->GetIndex1());
  tracker.MoveZPos(0.0, 1, false);
  EXPECT_EQ(dual->GetIndex1(), 1);
  EXPECT_EQ(dual->GetIndex2(), 2);
  tracker.MoveZPos(1.0, 1, false);
  EXPECT_EQ(dual->GetIndex1(), 1);
  EXPECT_EQ(dual->GetIndex2(), 2);
}

TEST(PlaneSeries, DepthLineAndProfileAreDrawnOnTheCursorsPlane) {
  PlaneChart c;
  const AxisCoord& coord = c.cursor->GetCoord();
  c.cursor->SetXPos(5.0);
  // An index past the end plane is brought back to it on the next paint.
  c.planes->SetEndPlaneIndex(1);
  c.cursor->SetZIndex(2);
  const CanvasRecord record = DrawCursors(c);
  EXPECT_EQ(c.cursor->GetZIndex(), 1);
  EXPECT_DOUBLE_EQ(c.cursor->GetZPos(), 1.0);
  const CPoint a = coord.Position(coord.PointMinX(), coord.PointMinY(), 1.0);
  const CPoint b = coord.Position(coord.PointMaxX(), coord.PointMinY(), 1.0);
  bool depthLine = false;
  for (const auto& call : record.Calls("Line"))
    depthLine |= PointsOf(call) == std::vector<CPoint>{a, b};
  EXPECT_TRUE(depthLine) << record.Dump();
  const std::vector<CPoint> profile = c.planes->GetZOutlinePoints(1);
  ASSERT_FALSE(profile.empty());
  int profiles = 0;
  for (const auto& call : record.Calls("Polyline")) profiles += PointsOf(call) == profile;
  EXPECT_EQ(profiles, 1) << record.Dump();
}

// ---- trend-line series ----

// A trend of three values on the chart and its counterpart in the chart's first diagram, whose
// values the marker shows beside the trend's own.
struct TrendChart : probes::PlacedChart {
  // Times t0, t0 + dt, t0 + 2 dt.
  TrendChart(double t0, double dt) : PlacedChart(400, 300) {
    chart->GetLeftAxis().SetMinMax(0.0, 2.0);
    trend = boost::make_shared<TrendLineSeries>(*chart);
    trend->AddXXY(t0, 1500, 0.5);
    trend->AddXXY(t0 + dt, 1800, 0.0);
    trend->AddXXY(t0 + 2 * dt, 2400, 1.5);
    chart->AddSeries(trend);
    diagram = boost::shared_ptr<Diagram>(new Diagram(*chart));
    chart->AddDiagram(diagram);
    auto source = boost::make_shared<TrendLineSeries>(*chart);
    source->AddXXY(t0, 1500, 7);
    source->AddXXY(t0 + dt, 1800, 8);
    source->AddXXY(t0 + 2 * dt, 2400, 9);
    diagram->AddSeries(source);
    cursor = boost::make_shared<LineCursor>(*chart);
    cursor->SetUsingAxisFormat(false);
    cursor->GetMarker().SetVisible(true);
    chart->AddCursor(cursor);
  }
  std::wstring Value(double v) const { return cursor->GetFormat().ToValueString(v, false, false); }
  boost::shared_ptr<TrendLineSeries> trend;
  boost::shared_ptr<Diagram> diagram;
  boost::shared_ptr<LineCursor> cursor;
};

TEST(TrendLineSeries, MarkerShowsTimeSpeedAndTheDiagramValueAtTheCursorsIndex) {
  TrendChart c(60.0, 60.0);
  c.chart->GetBottomAxis().SetUnit(L"Sec");
  c.chart->GetBottomAxis().SetMinMax(0.0, 200.0);
  const CursorMarker& marker = c.cursor->GetMarker();
  // Index 0: the trend's own value follows the diagram's after an angle sign.
  c.cursor->SetXIndex(0);
  const CanvasRecord first = DrawCursors(c);
  EXPECT_EQ(marker.GetLines(), (std::vector<std::wstring>{L"60.0 Sec", L"1500 RPM",
                                                          c.Value(7) + L"\u2220" + c.Value(0.5)}));
  EXPECT_EQ(marker.GetXLabel(), L"60.0 Sec");
  EXPECT_EQ(marker.GetExtraX(), L"1500 RPM");
  EXPECT_EQ(marker.GetYLabels(), std::vector<std::wstring>{c.Value(7) + L"\u2220" + c.Value(0.5)});
  EXPECT_FALSE(first.Calls("Rectangle").empty()) << first.Dump();
  // An own value of exactly 0 adds nothing.
  c.cursor->SetXIndex(1);
  DrawCursors(c);
  EXPECT_EQ(marker.GetLines(), (std::vector<std::wstring>{L"120.0 Sec", L"1800 RPM", c.Value(8)}));
}

TEST(TrendLineSeries, MarkerOnAClockAxisShowsDateAndTime) {
  // Times as dates: the diagram's times span days, so the date line is shown.
  const double day = 45000.0;
  TrendChart c(day, 1.25);
  c.chart->GetBottomAxis().SetMinMax(day - 1, day + 4);
  c.cursor->SetXIndex(2);
  DrawCursors(c);
  const Formatter& format = c.chart->GetBottomAxis().GetFormat();
  const std::wstring date = format.ToString(day + 2.5, L"%Y/%m/%d");
  const std::wstring time = format.ToString(day + 2.5, L"%H:%M:%S");
  EXPECT_EQ(time, L"12:00:00");
  const CursorMarker& marker = c.cursor->GetMarker();
  EXPECT_EQ(marker.GetLines(), (std::vector<std::wstring>{date, time, L"2400 RPM",
                                                          c.Value(9) + L"\u2220" + c.Value(1.5)}));
  EXPECT_EQ(marker.GetXLabel(), date + L" " + time);
}

// ---- the tracker of every cursor kind, through the base interface ----

// A cursor kind: how it is made, whether a drag that finds no peak leaves it where it stands (else
// it goes to the pointer), and the indexes it keeps as (x, z, second z), -1 for one it keeps not.
struct TrackedKind {
  const char* name;
  std::function<boost::shared_ptr<Cursor>(ChartCtrl&)> make;
  bool staysWithoutPeak;
  std::function<std::vector<int>(const Cursor&)> indexes;
};

template <class T>
std::function<boost::shared_ptr<Cursor>(ChartCtrl&)> Make() {
  return [](ChartCtrl& chart) { return boost::shared_ptr<Cursor>(boost::make_shared<T>(chart)); };
}
boost::shared_ptr<Cursor> MakeDualZLines(ChartCtrl& chart) {
  auto dual = boost::make_shared<DualLineCursor>(chart);
  dual->SetLineType(DualLineCursor::ZLines);
  return dual;
}
std::vector<int> LineIndexes(const Cursor& c) {
  const auto& line = dynamic_cast<const LineCursor&>(c);
  return {line.GetXIndex(), line.GetZIndex(), -1};
}
std::vector<int> DualIndexes(const Cursor& c) {
  const auto& dual = dynamic_cast<const DualLineCursor&>(c);
  return {-1, dual.GetIndex1(), dual.GetIndex2()};
}
std::vector<int> NoIndexes(const Cursor&) {
  return {-1, -1, -1};
}

class TrackerOfEveryKind : public testing::TestWithParam<TrackedKind> {};

// X on a flat 2D line: a data point snaps for every kind and its index goes to the kinds that keep
// one; with peaks wanted there is none, and each kind goes where it goes without one.
TEST_P(TrackerOfEveryKind, SnapsXAndHandsTheIndexBack) {
  const TrackedKind& kind = GetParam();
  probes::PlacedChart placed(400, 300);
  ChartCtrl& chart = *placed.chart;
  chart.GetBottomAxis().SetMinMax(0.0, 10.0);
  chart.GetLeftAxis().SetMinMax(0.0, 2.0);
  auto line = boost::make_shared<FastLineSeries>(chart);
  line->SetSize(11);
  line->AssignYValues(std::vector<double>(11, 0.5));
  chart.AddSeries(line);
  const boost::shared_ptr<Cursor> cursor = kind.make(chart);
  chart.AddCursor(cursor);
  placed.Layout();
  CursorTracker& tracker = cursor->GetTracker();
  tracker.SetStyle(CursorTracker::DataPoints);
  EXPECT_DOUBLE_EQ(tracker.CalcXPos(3.9, 0.0), 4.0);
  const int keeps = kind.indexes(*cursor)[0];
  if (keeps != -1) {
    EXPECT_EQ(keeps, 4);
    tracker.CalcXPos(6.2, 0.0);  // where the cursor stands now: X 6
  }
  tracker.SetStyle(CursorTracker::Peaks);
  EXPECT_DOUBLE_EQ(tracker.CalcXPos(2.0, 0.0), kind.staysWithoutPeak ? 6.0 : 2.0);
}

// Depth on three planes: a snap names the plane of the line being placed, and a depth step moves
// what the kind keeps (a pair of lines together).
TEST_P(TrackerOfEveryKind, SnapsAndStepsTheDepthAndHandsThePlanesBack) {
  const TrackedKind& kind = GetParam();
  PlaneChart c;
  const boost::shared_ptr<Cursor> cursor = kind.make(*c.chart);
  c.chart->AddCursor(cursor);
  c.Layout();
  CursorTracker& tracker = cursor->GetTracker();
  tracker.SetStyle(CursorTracker::DataPoints);
  const std::vector<int> before = kind.indexes(*cursor);
  EXPECT_DOUBLE_EQ(tracker.CalcZPos(0.9, false), 1.0);
  EXPECT_DOUBLE_EQ(tracker.CalcZPos(0.2, true), 0.0);
  const std::vector<int> snapped = kind.indexes(*cursor);
  // A single depth line takes the plane of either line; a pair its first and second.
  if (before[1] != -1 && before[2] == -1) {
    EXPECT_EQ(snapped[1], 0);
  }
  if (before[2] != -1) {
    EXPECT_EQ(snapped, (std::vector<int>{-1, 1, 0}));
  }
  if (before[1] == -1) {
    EXPECT_EQ(snapped, before);
  }
  tracker.SetPosIndex(1);
  EXPECT_DOUBLE_EQ(tracker.MoveZPos(1.0, 1, false), 2.0);
  const std::vector<int> stepped = kind.indexes(*cursor);
  if (before[1] != -1 && before[2] == -1) {
    EXPECT_EQ(stepped[1], 2);
  }
  // A pair steps together and keeps its distance.
  if (before[2] != -1) {
    EXPECT_EQ(stepped, (std::vector<int>{-1, 2, 1}));
  }
  if (before[1] == -1) {
    EXPECT_EQ(stepped, before);
  }
}

INSTANTIATE_TEST_SUITE_P(
    Kinds, TrackerOfEveryKind,
    testing::Values(TrackedKind{"line", Make<LineCursor>(), true, LineIndexes},
                    TrackedKind{"gap_line", Make<GapLineCursor>(), true, LineIndexes},
                    TrackedKind{"dual_z_lines", MakeDualZLines, false, DualIndexes},
                    TrackedKind{"point", Make<PointCursor>(), false, NoIndexes},
                    TrackedKind{"harmonic", Make<HarmonicCursor>(), false, NoIndexes},
                    TrackedKind{"side_band", Make<SideBandCursor>(), false, NoIndexes},
                    TrackedKind{"bearing", Make<BearingCursor>(), false, NoIndexes},
                    TrackedKind{"cycle", Make<CycleCursor>(), false, NoIndexes}),
    [](const auto& info) { return std::string(info.param.name); });

}  // namespace
