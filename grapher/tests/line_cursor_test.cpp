// Line cursors and their parts: marker texts and placement, the order marker, the tracker by
// style, the peak scan against the plain peak test, and the program's spectrum chart driven by
// real Qt clicks, drags and keys.
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <bitset>
#include <boost/make_shared.hpp>
#include <cmath>
#include <random>

#include "chart_probes.h"
#include "quarn/chart/canvas_record.h"
#include "quarn/chart/line_cursor.h"
#include "quarn/chart/line_series.h"
#include "quarn/chart/peak_scan.h"
#include "quarn/chart/value_search.h"
#include "support/chart_test_support.h"
#include "tool_probes.h"

using namespace Quarn::Chart;
using grapher_test::FixedTextMeasure;
using tool_probes::Script;
using tool_probes::SendKey;
using tool_probes::SendMouse;

namespace {

// ---- peak scan ----

TEST(PeakScan, AnswersAsThePlainPeakTestOnPlateausAndNoise) {
  // Each index of a 600-sample series is checked against IsPeakValue under four parameter sets, so
  // the scan must agree with the plain test everywhere and not just at the obvious peaks.
  ChartCtrl chart;
  // A fixed seed keeps the noise the same on every run, so a failing index reported by the
  // assertion can be reproduced.
  std::mt19937 rng(7);
  std::uniform_int_distribution<int> level(0, 4);
  std::vector<double> y(600);
  // Values are 0, 0.25, 0.5, 0.75 or 1.0; five levels over 600 samples give many neighbours with
  // equal values, which is where a scan and a point test are most likely to disagree.
  for (auto& v : y) v = level(rng) * 0.25;  // few levels: many runs of equal values
  // A long flat run of 0.5 over indices 100 to 159 tests a plateau wider than any random run.
  for (int i = 100; i < 160; ++i) y[i] = 0.5;
  y[300] = 1.0 + 0.5e-4;  // a rise inside the slope tolerance
  FastLineSeries s(chart);
  s.SetSize(600);
  s.AssignYValues(y);
  struct Case {
    double threshold, height;
    bool both;
  };
  // The thresholds rise from 0.1 to 0.6, so the two sets of answers can differ; the last case uses
  // a negative threshold and a zero height.
  for (const Case c :
       {Case{0.1, 0.0, false}, Case{0.3, 0.2, false}, Case{0.6, 0.3, true}, Case{-1, 0, true}}) {
    PeakScan scan(s, c.threshold, c.height, c.both);
    for (unsigned i = 0; i < y.size(); ++i) {
      // ASSERT stops at the first mismatch, and the message names the index and threshold so the
      // failing case can be found among the four.
      ASSERT_EQ(scan.IsPeak(i), IsPeakValue(s, i, c.threshold, 0, c.height, c.both))
          << i << " t=" << c.threshold;
    }
  }
}

// ---- a laid-out chart with one cursor ----

struct CursorChart : probes::PlacedChart {
  // The bottom axis spans 0 to 10, so an 11-sample line with delta 1 fills it exactly and sample i
  // sits at x = i; the left axis spans 0 to 2 for values in that range.
  explicit CursorChart(int w = 400, int h = 300) : PlacedChart(w, h) {
    chart->GetBottomAxis().SetMinMax(0.0, 10.0);
    chart->GetLeftAxis().SetMinMax(0.0, 2.0);
  }
  // The series is added to the chart and also returned, so a test can still change it, as with
  // SetStartX, after it is plotted.
  boost::shared_ptr<FastLineSeries> AddLine(std::vector<double> y, double delta = 1.0) {
    auto s = boost::make_shared<FastLineSeries>(*chart);
    s->SetDeltaX(delta);
    s->SetSize(static_cast<unsigned>(y.size()));
    s->AssignYValues(y);
    chart->AddSeries(s);
    return s;
  }
  // Cursors made here move to a click and show their marker; a cursor built directly, as in the
  // first marker test, starts with the marker hidden.
  boost::shared_ptr<LineCursor> AddCursor(const std::wstring& name = L"C") {
    auto c = boost::make_shared<LineCursor>(*chart);
    c->SetName(name);
    c->SetAction(Cursor::ActionMoveToClick);
    c->GetMarker().SetVisible(true);
    chart->AddCursor(c);
    return c;
  }
  // The top layer on a recording canvas with fixed text sizes.
  CanvasRecord DrawCursors() {
    // Layout runs first so that the axis pixel positions used by the draw match the current client
    // size.
    Layout();
    Canvas canvas;
    canvas.InitRecording(chart->GetClientRect(), FixedTextMeasure);
    chart->GetCursorList().OnDraw(canvas);
    // The record is returned by value, so it stays valid after the local canvas is destroyed.
    return *canvas.GetRecord();
  }
};

TEST(CursorMarker, IsHiddenUntilSwitchedOnAndThenListsXAndEachSeriesValue) {
  CursorChart c;
  c.AddLine({0, 1, 2, 3, 4, 5, 6, 7, 8, 9, 10});
  c.AddLine({0, 0.5, 1, 1.5, 2, 2.5, 3, 3.5, 4, 4.5, 5});
  auto cursor = boost::make_shared<LineCursor>(*c.chart);
  EXPECT_FALSE(cursor->GetMarker().IsVisible());
  c.chart->AddCursor(cursor);
  // x = 2.5 lies between samples 2 and 3; the first line (y = x) reads 2.5 there and the second (y
  // = x/2) reads 1.25, which are the values the marker lists.
  cursor->SetXPos(2.5);
  c.DrawCursors();
  // While the marker is hidden, drawing fills no marker lines at all.
  EXPECT_TRUE(cursor->GetMarker().GetLines().empty());
  cursor->GetMarker().SetVisible(true);
  c.DrawCursors();
  // The first line is the x text, followed by one value for each series in the order the series
  // were added.
  EXPECT_THAT(cursor->GetMarker().GetLines(), testing::ElementsAre(L"2.5", L"2.5", L"1.25"));
  EXPECT_THAT(cursor->GetMarker().GetYLabels(), testing::ElementsAre(L"2.5", L"1.25"));
  cursor->GetMarker().SetHideYValues(true);
  c.DrawCursors();
  // Hiding Y values leaves only the x text, although both series are still plotted.
  EXPECT_THAT(cursor->GetMarker().GetLines(), testing::ElementsAre(L"2.5"));
  // Fixed position: the texts are kept for the bottom line, no box is drawn at the cursor.
  cursor->GetMarker().SetHideYValues(false);
  cursor->GetMarker().SetFixedPosition(true);
  const CanvasRecord record = c.DrawCursors();
  EXPECT_EQ(cursor->GetMarker().GetXLabel(), L"2.5");
  EXPECT_EQ(cursor->GetMarker().GetYLabels().size(), 2u);
  // The bound allows only the label and pointer rectangles, so no marker box is drawn at the
  // cursor.
  EXPECT_TRUE(record.Calls("Rectangle").size() <= 2u);  // label and pointers only
}

// The expected box is worked out here for x = 2 (left half) and x = 8 (right half) at each of the
// six positions, using the fixed text sizes.
TEST(CursorMarker, PositionTablePlacesTheBox) {
  CursorChart c;
  c.AddLine({1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1});
  auto cursor = c.AddCursor();
  // With Y values hidden the marker holds a single line, so its width comes from the x text alone.
  cursor->GetMarker().SetHideYValues(true);
  const AxisCoord& coord = cursor->GetCoord();
  for (double x : {2.0, 8.0}) {
    cursor->SetXPos(x);
    for (int position = 0; position <= 5; ++position) {
      cursor->GetMarker().SetPosition(position);
      // Each position starts from top 0, so one case cannot shift the box expected for the next.
      cursor->GetMarker().SetTop(0);
      c.DrawCursors();
      const std::wstring text = cursor->GetMarker().GetLines()[0];
      // FixedTextMeasure makes text sizes predictable, so the box width and height can be computed
      // in the test as text size plus 4.
      const CSize e = FixedTextMeasure(text, cursor->GetMarker().GetFont());
      const int px = coord.PositionX(x);
      // Positions 2 and 5 place the box beside the line; the others centre it on the line.
      const bool centred = position != 2 && position != 5;
      const bool rightHalf = px > (coord.PositionMaxX() + coord.PositionMinX()) / 2;
      // Beside the line the box flips to the side with room: at x = 8 (right half) left = px - (cx
      // + 4), so the box's right edge lands exactly on px; at x = 2 it starts at px.
      const int left = centred ? px - e.cx / 2 : (rightHalf ? px - (e.cx + 4) : px);
      // Positions 0 and 1 sit 4 pixels in from the top edge, 2 at the vertical centre, 3 and 4 are
      // 4 pixels in from PositionMaxY, and 5 sits on PositionMaxY itself.
      const int top = position <= 1   ? coord.PositionMinY() + 4
                      : position == 2 ? coord.PositionCenterY()
                      : position <= 4 ? coord.PositionMaxY() - 4
                                      : coord.PositionMaxY();  // never above the plot
      EXPECT_EQ(cursor->GetMarker().GetRect(), CRect(left, top, left + e.cx + 4, top + e.cy + 4))
          << "position " << position << " x " << x;
    }
  }
}

// The order marker compares the bottom axis unit against the right axis unit; the units are set
// after layout because the marker reads them when it draws.
TEST(CursorMarker, OrderMarkerReadsHertzAgainstRpm) {
  CursorChart c;
  c.AddLine({1, 1, 1});
  auto cursor = c.AddCursor();
  c.Layout();
  Canvas canvas;
  canvas.InitRecording(c.chart->GetClientRect(), FixedTextMeasure);
  c.chart->GetBottomAxis().SetUnit(L"Hz");
  c.chart->GetRightAxis().SetUnit(L"RPM");
  // 3000 RPM divided by 60 is 50 Hz, and 50 Hz against that gives an order of 1, shown as "1.00X".
  cursor->GetMarker().DrawSlantMarker(canvas, 50, 3000);
  ASSERT_EQ(canvas.GetRecord()->Calls("TextLines").size(), 1u);
  EXPECT_EQ(canvas.GetRecord()->Calls("TextLines")[0].text, L"1.00X");
  // The record is cleared so the next check sees only calls from the second draw.
  canvas.GetRecord()->Clear();
  c.chart->GetBottomAxis().SetUnit(L"Sec");
  cursor->GetMarker().DrawSlantMarker(canvas, 50, 3000);
  // With seconds on the bottom axis, the marker records no drawing call at all.
  EXPECT_TRUE(canvas.GetRecord()->Calls().empty());
}

// The cursor's label rectangle and pointer square are rebuilt from axis geometry and must match
// rectangles found in the recorded draw.
TEST(CursorParts, LabelAndPointerSitOnTheLine) {
  CursorChart c;
  c.AddLine({0, 0.5, 1, 1.5, 2, 2, 2, 2, 2, 2, 2});
  auto cursor = c.AddCursor(L"Name");
  // At x = 3 the line reads 1.5, the value the pointer is expected at.
  cursor->SetXPos(3);
  const CanvasRecord record = c.DrawCursors();
  const AxisCoord& coord = cursor->GetCoord();
  const int px = coord.PositionX(3);
  const CSize s = FixedTextMeasure(L"Name", cursor->GetLabel().GetFont());
  const Axis& bottom = c.chart->GetBottomAxis();
  // The label's bottom edge sits one pixel above the grid, measured up from the bottom axis
  // position.
  const int labelBottom = bottom.GetPosAxis() - bottom.GetGridLength() - 1;
  // The label is the text size plus 2 and is centred on px, with an odd pixel going to the right:
  // a width of 31 gives px - 15 to px + 16.
  const CRect label(px - (s.cx + 2) / 2, labelBottom - (s.cy + 2), px + (s.cx + 2) - (s.cx + 2) / 2,
                    labelBottom);
  const int py = coord.PositionY(1.5);
  bool labelSeen = false, pointerSeen = false;
  for (const auto& call : record.Calls("Rectangle")) {
    const CRect r(call.args[0], call.args[1], call.args[2], call.args[3]);
    labelSeen |= r == label;
    // The pointer is a 6 by 6 square centred on the line's value at the cursor.
    pointerSeen |= r == CRect(px - 3, py - 3, px + 3, py + 3);
  }
  EXPECT_TRUE(labelSeen) << record.Dump();
  EXPECT_TRUE(pointerSeen) << record.Dump();
  // A click at the label's centre is reported as the label, so the label can be grabbed where it
  // is drawn.
  EXPECT_EQ(cursor->HitTestArea(label.CenterPoint()), LineCursor::AreaLabel);
  // A pointer outside the vertical range is not drawn.
  c.chart->GetLeftAxis().SetMinMax(0.0, 1.0);
  cursor->SetXPos(4);
  const CanvasRecord high = c.DrawCursors();
  for (const auto& call : high.Calls("Rectangle"))
    EXPECT_NE(call.args[2] - call.args[0], 6) << high.Dump();
}

// ---- tracker ----

struct TrackerCase {
  const char* name;
  int style;
  bool decibels;
  double x;
  double expected;
};

class TrackerStyles : public testing::TestWithParam<TrackerCase> {};

// The same chart is built for each table row; only the tracker style, the unit of the values and
// the requested x change.
TEST_P(TrackerStyles, CalcXPosSnapsByStyle) {
  const TrackerCase& t = GetParam();
  CursorChart c;
  // Peaks at 3 (high) and 7 (lower), a floor elsewhere; in decibels where the axis shows them.
  std::vector<double> y =
      t.decibels ? std::vector<double>{-80, -80, -80, -30, -80, -80, -80, -50, -80, -80, -80}
                 : std::vector<double>{0.001, 0.001, 0.001, 1,     0.001, 0.001,
                                       0.001, 0.5,   0.001, 0.001, 0.001};
  c.AddLine(y);
  c.chart->GetLeftAxis().SetDecibels(t.decibels);
  // A decibel axis needs a range that covers the values; -100 to 0 holds the -80 floor and both
  // peaks.
  if (t.decibels) c.chart->GetLeftAxis().SetMinMax(-100, 0);
  auto cursor = c.AddCursor();
  c.Layout();
  // The cursor starts at 9, a value no row expects, so a result that stays at the current position
  // would fail.
  cursor->SetXPos(9.0);
  cursor->GetTracker().SetStyle(t.style);
  // Rows: free returns x unchanged; points snaps to the nearest sample, with 4.5 going up to 5;
  // peaks picks the nearer peak (4.3 is 1.3 from 3 and 2.7 from 7); 12 is clamped to the axis
  // maximum 10.
  EXPECT_DOUBLE_EQ(cursor->GetTracker().CalcXPos(t.x, 0.0), t.expected);
}

INSTANTIATE_TEST_SUITE_P(
    Table, TrackerStyles,
    testing::Values(TrackerCase{"free", 0, false, 4.3, 4.3},
                    TrackerCase{"points", 1, false, 4.3, 4.0},
                    TrackerCase{"points_half_up", 1, false, 4.5, 5.0},
                    TrackerCase{"peak_back", 2, false, 4.3, 3.0},
                    TrackerCase{"peak_forward", 2, false, 6.0, 7.0},
                    // -50 dB lies below the threshold of 0.01 (-40 dB): only the peak at 3 counts.
                    TrackerCase{"peak_decibels", 2, true, 6.0, 3.0},
                    TrackerCase{"clamped", 0, false, 12.0, 10.0}),
    [](const auto& info) { return std::string(info.param.name); });

// On a flat line there is no peak, so both calculating and stepping leave the cursor at its
// current 6 instead of moving to the requested 2.
TEST(CursorTracker, NoPeakAnywhereKeepsTheCursorWhereItIs) {
  CursorChart c;
  c.AddLine(std::vector<double>(11, 0.5));
  auto cursor = c.AddCursor();
  c.Layout();
  cursor->SetXPos(6.0);
  cursor->GetTracker().SetStyle(CursorTracker::Peaks);
  EXPECT_DOUBLE_EQ(cursor->GetTracker().CalcXPos(2.0, 0.0), 6.0);
  EXPECT_DOUBLE_EQ(cursor->GetTracker().MoveXPos(6.0, 1, true), 6.0);
}

// The view ends at sample 1000 (0.075 s with this spacing), so the 5.0 at sample 1200 lies outside
// it and the 1.0 at sample 500 is the largest value in view.
TEST(CursorTracker, MaximumInViewEndsAtTheLastVisibleSample) {
  CursorChart c;
  constexpr double kDt = 7.5e-5;
  std::vector<double> y(2000, 0.0);
  y[500] = 1.0;
  y[1200] = 5.0;  // outside the view below
  c.AddLine(y, kDt);
  c.chart->GetBottomAxis().SetMinMax(0.0, 1000 * kDt);
  auto cursor = c.AddCursor();
  EXPECT_DOUBLE_EQ(cursor->GetTracker().MoveXPos2Ymax(0.0), 500 * kDt);
  // With the axis limit switched off, the search covers the whole series and finds sample 1200.
  cursor->GetTracker().SetLimitOnAxisMinMax(false);
  EXPECT_DOUBLE_EQ(cursor->GetTracker().MoveXPos2Ymax(0.0), 1200 * kDt);
}

// ---- one geometry for what a line cursor draws and what it hits ----

struct LineGeometryCase {
  const char* name;
  bool view3D;
  LineCursor::LineType type;
  double x, y, z;
  LineCursor::Area area;  // AreaNone: the line does not show
};

// Each row sets one line kind, the 2D or 3D view, and a position; the expected area is AreaNone
// where the line must not show.
class LineGeometry : public testing::TestWithParam<LineGeometryCase> {};

// The cursor is drawn on a recording canvas with nothing but its lines; then every pixel of the
// chart is hit-tested. The pixels of a drawn line hit it, and nothing hits away from what was
// drawn, so a line that is not drawn cannot be grabbed.
TEST_P(LineGeometry, PointsHitExactlyWhereTheLineIsDrawn) {
  const LineGeometryCase& t = GetParam();
  probes::PlacedChart placed(400, 300);
  ChartCtrl& chart = *placed.chart;
  // Symmetric axis ranges around zero let each line be tried with positive and negative positions.
  chart.GetAspect().SetView3D(t.view3D);
  chart.GetBottomAxis().SetMinMax(-10.0, 10.0);
  chart.GetLeftAxis().SetMinMax(-2.0, 2.0);
  chart.GetTopDepthAxis().SetMinMax(-2.0, 2.0);
  auto series = boost::make_shared<LineSeries>(chart);
  // A flat series from -10 to 10 gives the chart data to lay out; its values play no part in where
  // the lines are drawn.
  for (int x = -10; x <= 10; ++x) series->AddXY(x, 0.0);
  chart.AddSeries(series);
  auto cursor = boost::make_shared<LineCursor>(chart);
  // Only the line kind under test is switched on, so at most one line can be drawn or hit.
  cursor->SetLineTypes(std::bitset<4>().set(t.type));
  cursor->SetXPos(t.x);
  cursor->SetYPos(t.y);
  cursor->SetZPos(t.z);
  // Pointer and outline are hidden, so the record holds nothing but the cursor's lines.
  cursor->GetPointer().SetVisible(false);
  cursor->GetOutline().SetVisible(false);
  chart.AddCursor(cursor);
  placed.Layout();
  Canvas canvas;
  canvas.InitRecording(chart.GetClientRect(), FixedTextMeasure);
  cursor->OnDraw(canvas);
  const std::vector<DrawCall> lines = canvas.GetRecord()->Calls("Line");
  ASSERT_EQ(lines.size(), t.area == LineCursor::AreaNone ? 0u : 1u) << canvas.GetRecord()->Dump();
  // GetSegment must exist exactly when a line is drawn, and its endpoints must be the drawn call's
  // arguments, so drawing and hit testing share one segment.
  ASSERT_TRUE(cursor->GetSegment(t.type).has_value() == !lines.empty());
  if (!lines.empty()) {
    const LineCursor::Segment segment = *cursor->GetSegment(t.type);
    EXPECT_EQ(lines[0].args,
              (std::vector<int>{segment.from.x, segment.from.y, segment.to.x, segment.to.y}));
  }

  // Distance of a pixel from the drawn segment (infinite without one).
  const auto distance = [&](int px, int py) {
    if (lines.empty()) return HUGE_VAL;
    const double ax = lines[0].args[0], ay = lines[0].args[1], bx = lines[0].args[2],
                 by = lines[0].args[3];
    const double dx = bx - ax, dy = by - ay;
    const double length2 = dx * dx + dy * dy;
    // u is the pixel's projection onto the segment, clamped to 0..1 so the nearest point stays on
    // the segment; for (0,0)-(10,0) and pixel (15,3), u = 1.5 is clamped to 1, giving a distance
    // of hypot(5,3) ≈ 5.83.
    const double u =
        length2 == 0.0 ? 0.0 : std::clamp(((px - ax) * dx + (py - ay) * dy) / length2, 0.0, 1.0);
    return std::hypot(px - (ax + u * dx), py - (ay + u * dy));
  };
  const int tolerance = cursor->GetHitTolerance();
  // Every pixel of the 400 by 300 chart is tested; any hit must be the expected area and lie
  // within the hit tolerance plus one pixel of the drawn segment.
  for (int py = 0; py < 300; ++py) {
    for (int px = 0; px < 400; ++px) {
      const LineCursor::Area hit = cursor->HitTestArea(CPoint(px, py));
      if (hit != LineCursor::AreaNone) {
        ASSERT_EQ(hit, t.area) << px << "," << py;
        ASSERT_LE(distance(px, py), tolerance + 1.0) << px << "," << py;
      }
    }
  }
  // Along the drawn line, end to end.
  if (!lines.empty()) {
    const CPoint a(lines[0].args[0], lines[0].args[1]);
    const CPoint b(lines[0].args[2], lines[0].args[3]);
    // Stepping by the larger of the x and y spans, and at least once, visits every pixel along the
    // drawn line, whether it is steep or flat.
    const int steps = std::max({std::abs(b.x - a.x), std::abs(b.y - a.y), 1});
    for (int i = 0; i <= steps; ++i) {
      const CPoint p(a.x + static_cast<int>(std::lround((b.x - a.x) * double(i) / steps)),
                     a.y + static_cast<int>(std::lround((b.y - a.y) * double(i) / steps)));
      EXPECT_EQ(cursor->HitTestArea(p), t.area) << p.x << "," << p.y;
    }
  }
}

INSTANTIATE_TEST_SUITE_P(
    EveryLineKindAndSign, LineGeometry,
    testing::Values(
        LineGeometryCase{"x_positive", false, LineCursor::XLine, 4, 0, 0, LineCursor::AreaXLine},
        LineGeometryCase{"x_negative", false, LineCursor::XLine, -4, 0, 0, LineCursor::AreaXLine},
        LineGeometryCase{"y_positive", false, LineCursor::YLine, 0, 1, 0, LineCursor::AreaYLine},
        LineGeometryCase{"y_negative", false, LineCursor::YLine, 0, -1, 0, LineCursor::AreaYLine},
        LineGeometryCase{"y_outside", false, LineCursor::YLine, 0, 3, 0, LineCursor::AreaNone},
        LineGeometryCase{"z_positive", false, LineCursor::ZLine, 0, 0, 1, LineCursor::AreaZLine},
        LineGeometryCase{"z_negative", false, LineCursor::ZLine, 0, 0, -1, LineCursor::AreaZLine},
        LineGeometryCase{"slant_positive", false, LineCursor::SlantLine, 4, 0, 1,
                         LineCursor::AreaSlantLine},
        LineGeometryCase{"slant_negative_x", false, LineCursor::SlantLine, -4, 0, 1,
                         LineCursor::AreaSlantLine},
        LineGeometryCase{"slant_clipped", false, LineCursor::SlantLine, 8, 0, 0.5,
                         LineCursor::AreaSlantLine},
        LineGeometryCase{"slant_negative_z", false, LineCursor::SlantLine, 4, 0, -1,
                         LineCursor::AreaNone},
        LineGeometryCase{"slant_negative_both", false, LineCursor::SlantLine, -4, 0, -1,
                         LineCursor::AreaNone},
        LineGeometryCase{"x_3d_positive", true, LineCursor::XLine, 4, 0, 0, LineCursor::AreaXLine},
        LineGeometryCase{"x_3d_negative", true, LineCursor::XLine, -4, 0, 0, LineCursor::AreaXLine},
        LineGeometryCase{"y_3d_negative", true, LineCursor::YLine, 0, -1, 0, LineCursor::AreaYLine},
        LineGeometryCase{"z_3d_positive", true, LineCursor::ZLine, 0, 0, 1, LineCursor::AreaZLine},
        LineGeometryCase{"z_3d_negative", true, LineCursor::ZLine, 0, 0, -1, LineCursor::AreaZLine},
        LineGeometryCase{"slant_3d_positive", true, LineCursor::SlantLine, 4, 0, 1,
                         LineCursor::AreaSlantLine},
        LineGeometryCase{"slant_3d_clipped", true, LineCursor::SlantLine, -8, 0, 0.5,
                         LineCursor::AreaSlantLine},
        LineGeometryCase{"slant_3d_negative_z", true, LineCursor::SlantLine, 4, 0, -1,
                         LineCursor::AreaNone}),
    [](const auto& info) { return std::string(info.param.name); });

// A negative index is ignored: the x index stays 2 (x = 2 with delta 1), and the y index keeps its
// starting 0.
TEST(LineCursor, NegativeIndicesAreIgnored) {
  CursorChart c;
  c.AddLine({0, 1, 2, 3});
  auto cursor = c.AddCursor();
  cursor->SetXIndex(2);
  cursor->SetXIndex(-1);
  cursor->SetYIndex(-3);
  EXPECT_EQ(cursor->GetXIndex(), 2);
  EXPECT_DOUBLE_EQ(cursor->GetXPos(), 2.0);
  EXPECT_EQ(cursor->GetYIndex(), 0);
}

TEST(LineCursor, FirstPaintPullsTheCursorOntoTheDataAndNotifies) {
  CursorChart c;
  auto s = c.AddLine({1, 2, 3});
  // Starting the series at 0.1 leaves the cursor off the data until the first paint moves it onto
  // the first sample.
  s->SetStartX(0.1);
  auto cursor = c.AddCursor();
  probes::NotifyLog log(*c.chart);
  c.DrawCursors();
  EXPECT_DOUBLE_EQ(cursor->GetXPos(), 0.1);
  // The move made by painting is reported with the same notification as a move made by the user.
  EXPECT_THAT(log.Codes(), testing::Contains(NM_CHART_CURSOR_MOVED));
}

TEST(LineCursor, KeysMoveLinkedCursorsAndAlwaysNotify) {
  CursorChart c;
  c.AddLine({0, 5, 1, 2, 3, 4, 1, 0, 0, 0, 0});
  auto a = c.AddCursor(L"A");
  auto b = c.AddCursor(L"B");
  // Linking makes b follow a's moves and take a's colour.
  a->Link(b);
  a->SetColor(0x0000FF);
  probes::NotifyLog log(*c.chart);
  // The third argument is a repeat count: three steps to the right reach x = 3.
  a->OnKeyDown(kVkRight, 3, 0);
  EXPECT_DOUBLE_EQ(a->GetXPos(), 3.0);
  EXPECT_DOUBLE_EQ(b->GetXPos(), 3.0);
  EXPECT_EQ(b->GetColor(), a->GetColor());
  // With the default tracker, Up moves to the largest value, the 5 at x = 1.
  a->OnKeyDown(kVkUp, 1, 0);
  EXPECT_DOUBLE_EQ(a->GetXPos(), 1.0);
  // Four key presses, including the unhandled 'Q' and a Down that leaves the cursor in place, give
  // exactly four notifications; the linked cursor adds none of its own.
  a->OnKeyDown('Q', 1, 0);
  a->GetTracker().SetStyle(CursorTracker::Free);
  a->OnKeyDown(kVkDown, 1, 0);
  EXPECT_DOUBLE_EQ(a->GetXPos(), 1.0);
  EXPECT_EQ(log.Codes(), std::vector<int>(4, NM_CHART_CURSOR_MOVED));
}

TEST(GapLineCursor, IndexIsLoweredToTheShortestLineSeries) {
  CursorChart c;
  c.AddLine({0, 1, 2, 3, 4, 5});
  c.AddLine({0, 1, 2});
  // The two series have 6 and 3 samples, so index 2 is the last one shared by both.
  auto cursor = boost::make_shared<GapLineCursor>(*c.chart);
  c.chart->AddCursor(cursor);
  cursor->SetXIndex(5);
  // The index is accepted as set and is lowered only when the cursor is drawn.
  EXPECT_EQ(cursor->GetXIndex(), 5);
  probes::NotifyLog log(*c.chart);
  c.DrawCursors();
  EXPECT_EQ(cursor->GetXIndex(), 2);
  EXPECT_DOUBLE_EQ(cursor->GetXPos(), 2.0);
  EXPECT_EQ(log.Codes(), std::vector<int>{NM_CHART_CURSOR_MOVED});
  // Stepping right from the last shared index cannot move past it.
  cursor->OnKeyDown(kVkRight, 4, 0);
  EXPECT_EQ(cursor->GetXIndex(), 2);
}

// ---- the program's spectrum chart, through real Qt input ----

constexpr double kDf = 0.8138;  // line spacing of the sensor's spectrum, Hz
// 6145 lines at this spacing span 6144 × 0.8138 ≈ 5000 Hz, the bottom axis range set below.
constexpr unsigned kLines = 6145;

struct SpectrumChart : CursorChart {
  SpectrumChart() : CursorChart(1280, 400) {
    // The window is shown so that Qt delivers the mouse, key and focus events sent to it.
    window.show();
    for (int a = 0; a < 3; ++a) {
      std::vector<double> y(kLines, 0.002);
      for (unsigned p : {200u, 1400u, 3000u}) y[p + 10 * a] = 1.0 - 0.2 * a;
      AddLine(y, kDf);
    }
    chart->GetBottomAxis().SetMinMax(0.0, (kLines - 1) * kDf);
    chart->GetBottomAxis().SetUnit(L"Hz");
    cursor = AddCursor(L"C");
    peak = AddCursor(L"PC");
    // Only PC tracks peaks; C keeps the default tracker.
    peak->GetTracker().SetStyle(CursorTracker::Peaks);
    Layout();
  }
  CPoint At(double hz, double y) const {
    // Frequency and value are turned into pixels through C's coordinates; both cursors share the
    // same axes.
    return CPoint(cursor->GetCoord().PositionX(hz), cursor->GetCoord().PositionY(y));
  }
  // A press that starts a drag: the steps run from inside it, the last one ends it.
  void Press(CPoint at, std::vector<std::function<void()>> steps) {
    Script(chart, std::move(steps));
    SendMouse(*chart, QEvent::MouseButtonPress, at, Qt::LeftButton, Qt::LeftButton);
  }
  boost::shared_ptr<LineCursor> cursor, peak;
};

TEST(SpectrumChart, ClickPutsTheCursorOnTheNearestLineEvenOverTheHiddenThreshold) {
  SpectrumChart c;
  c.chart->SetActiveCursor(c.cursor);
  // At the height of PC's threshold: PC is not active, so its threshold is neither drawn nor hit.
  const CPoint at = c.At(1000.0, 0.01);
  EXPECT_NE(c.peak->HitTestArea(at), LineCursor::AreaThreshold);
  c.Press(at, {[&] { SendMouse(*c.chart, QEvent::MouseButtonRelease, at, Qt::LeftButton); }});
  // Once the release has been handled, no widget may still hold the mouse grab.
  EXPECT_EQ(QWidget::mouseGrabber(), nullptr);
  const double hz = c.cursor->GetCoord().PointX(at);
  const int line = static_cast<int>(std::floor(hz / kDf + 0.5));
  EXPECT_EQ(c.cursor->GetXIndex(), line);
  EXPECT_DOUBLE_EQ(c.cursor->GetXPos(), line * kDf);
  // The click moves only the active cursor; PC stays at 0.
  EXPECT_DOUBLE_EQ(c.peak->GetXPos(), 0.0);
}

TEST(SpectrumChart, ThresholdLineIsDrawnAndHitOnlyWhilePeakCursorIsActive) {
  SpectrumChart c;
  c.peak->SetXPos(2000.0);
  c.chart->SetActiveCursor(c.cursor);
  // The threshold is drawn as a polygon, so none may be recorded while C is active.
  EXPECT_TRUE(c.DrawCursors().Calls("Polygon").empty());
  const CPoint on = c.At(500.0, 0.01);
  EXPECT_EQ(c.peak->HitTestArea(on), LineCursor::AreaNone);
  c.chart->SetActiveCursor(c.peak);
  EXPECT_EQ(c.DrawCursors().Calls("Polygon").size(), 1u);
  EXPECT_EQ(c.peak->HitTestArea(on), LineCursor::AreaThreshold);
}

TEST(SpectrumChart, PeakCursorStepsFromPeakToPeakWithTheArrowKeys) {
  SpectrumChart c;
  // Key events go to the focused widget, so the chart must take focus before SendKey.
  c.chart->setFocus();
  probes::NotifyLog log(*c.chart);
  SendKey(*c.chart, Qt::Key_Right);
  EXPECT_EQ(c.peak->GetXIndex(), 200);
  SendKey(*c.chart, Qt::Key_Right);
  EXPECT_EQ(c.peak->GetXIndex(), 210);
  SendKey(*c.chart, Qt::Key_Left);
  EXPECT_EQ(c.peak->GetXIndex(), 200);
  SendKey(*c.chart, Qt::Key_Left);  // no peak further left: stays, still notifies
  EXPECT_EQ(c.peak->GetXIndex(), 200);
  // Each of the four arrow presses notifies once, including the last one, which found no peak.
  EXPECT_EQ(log.Codes(), std::vector<int>(4, NM_CHART_CURSOR_MOVED));
  SendKey(*c.chart, Qt::Key_Up);
  EXPECT_DOUBLE_EQ(c.peak->GetXPos(), 200 * kDf);  // the largest value in view
}

TEST(SpectrumChart, DragsEndWithoutAGrabWhateverEndsThem) {
  SpectrumChart c;
  c.chart->SetActiveCursor(c.cursor);
  c.cursor->SetXPos(1000.0);
  c.Layout();
  // The press lands on C's line at 1000 Hz so that it starts a drag.
  const CPoint line = c.At(1000.0, 0.5);
  // Released: the line follows to the nearest spectrum line under the pointer.
  c.Press(line, {[&] {
                   SendMouse(*c.chart, QEvent::MouseMove, c.At(1500.0, 0.5), Qt::NoButton,
                             Qt::LeftButton);
                 },
                 [&] {
                   SendMouse(*c.chart, QEvent::MouseButtonRelease, c.At(1500.0, 0.5),
                             Qt::LeftButton);
                 }});
  EXPECT_EQ(QWidget::mouseGrabber(), nullptr);
  // The tolerance allows rounding to a spectrum line on either side plus one pixel's worth of
  // frequency.
  EXPECT_NEAR(c.cursor->GetXPos(), 1500.0, 2 * kDf + c.chart->GetBottomAxis().GetResolution());
  // A remainder of exactly 0.5 means x / kDf is a whole number, so the released cursor sits on a
  // spectrum line.
  EXPECT_DOUBLE_EQ(std::fmod(c.cursor->GetXPos() / kDf + 0.5, 1.0), 0.5);
  // Escape and the right button end the drag as well.
  c.Layout();
  const CPoint moved = c.At(c.cursor->GetXPos(), 0.5);
  c.Press(moved, {[&] { SendKey(*c.chart, Qt::Key_Escape); }});
  EXPECT_EQ(QWidget::mouseGrabber(), nullptr);
  // A right-button press during the left-button drag ends it and must also release the grab.
  c.Press(moved, {[&] {
            SendMouse(*c.chart, QEvent::MouseButtonPress, moved, Qt::RightButton, Qt::RightButton);
          }});
  EXPECT_EQ(QWidget::mouseGrabber(), nullptr);
}

}  // namespace
