// Point cursors on real 2D line, orbit, orbit-waveform and centre-line series: snapping, symbols at
// interpolated points, fixed-box and value-box texts (angles and polar texts), mirrored orbits,
// drags to the nearest data point, and the keys.
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <boost/make_shared.hpp>

#include "chart_probes.h"
#include "chart_test_support.h"
#include "quarn/chart/centerline_point_cursor.h"
#include "quarn/chart/diagram.h"
#include "quarn/chart/line2d_series.h"
#include "quarn/chart/line_series.h"
#include "quarn/chart/orbit_point_cursor.h"
#include "quarn/chart/orbit_waveform_point_cursor.h"
#include "quarn/chart/point_cursor.h"

using namespace Quarn::Chart;
using testing::ElementsAre;

namespace {

using Values = std::vector<double>;

class PointCursorTest : public testing::Test {
 protected:
  // Members are built in declaration order: placed first, then chart (a reference into it), then
  // log on that chart.
  PointCursorTest() : placed(200, 200), chart(*placed.chart), log(chart) {}

  // The plot spans 0..200 pixels both ways for -10..10.
  void Scale() {
    // The horizontal span runs from 0 to 200 for -10..10, which is 10 pixels per unit. The
    // vertical span runs from 200 to 0, so larger values are drawn higher. On a linear axis, value
    // 3 lands near x 130 and 1.5 near y 85.
    Axis& h = chart.GetBottomAxis();
    h.SetPixelSpan(0, 200);
    h.SetMinMax(-10, 10);
    h.CalcResolution();
    Axis& v = chart.GetLeftAxis();
    v.SetPixelSpan(200, 0);
    v.SetMinMax(-10, 10);
    v.CalcResolution();
  }
  CPoint At(double x, double y) {
    // At scales the axes itself, so it gives screen points even before any Draw.
    Scale();
    return CPoint(chart.GetBottomAxis().ValueToScreen(x), chart.GetLeftAxis().ValueToScreen(y));
  }

  template <class S>
  boost::shared_ptr<S> Fill(boost::shared_ptr<S> s, const Values& x, const Values& y,
                            const Values& y2) {
    // X, Y and Y2 are three parallel lists of equal length. Line-type series draw each point at
    // (Y, Y2) on the chart's axes.
    s->AssignXValues(x);
    s->AssignYValues(y);
    s->AssignY2Values(y2);
    chart.AddSeries(s);
    return s;
  }
  boost::shared_ptr<Line2dSeries> Add2d(const Values& x, const Values& y, const Values& y2) {
    return Fill(boost::make_shared<Line2dSeries>(chart), x, y, y2);
  }
  boost::shared_ptr<OrbitSeries> AddOrbit(const Values& x, const Values& y, const Values& y2) {
    // Orbit and centre-line series share the chart's rotation coordinate, so they start out
    // turning the same way as the axes.
    return Fill(boost::make_shared<OrbitSeries>(chart.GetAxes().GetRotationCoord(), chart), x, y,
                y2);
  }
  boost::shared_ptr<CenterlineSeries> AddCenterline(const Values& x, const Values& y,
                                                    const Values& y2) {
    return Fill(boost::make_shared<CenterlineSeries>(chart.GetAxes().GetRotationCoord(), chart), x,
                y, y2);
  }
  template <class C>
  boost::shared_ptr<C> AddCursor() {
    // The marker is made visible because the tests read back the symbols and texts it draws.
    auto c = boost::make_shared<C>(chart);
    c->GetMarker().SetVisible(true);
    chart.AddCursor(c);
    return c;
  }
  // Turns the series against the chart's axes.
  static void TurnAgainstChart(Line2dSeries& s, const ChartCtrl& chart) {
    // The series gets CounterClockwise when the axes turn Clockwise, and Clockwise otherwise.
    const RotationDir axes = chart.GetAxes().GetRotationCoord().GetDir();
    s.GetCoord().SetDir(axes == Clockwise ? CounterClockwise : Clockwise);
  }

  std::vector<DrawCall> Draw(Cursor& c) {
    // The axes are scaled before each draw, so the recorded coordinates match At.
    Scale();
    Canvas canvas;
    canvas.InitRecording(CRect(0, 0, 200, 200), grapher_test::FixedTextMeasure);
    c.OnDraw(canvas);
    // Only the cursor draws on this canvas, so the calls are its own.
    return canvas.GetRecord()->Calls();
  }
  // Centres of the symbols drawn (ellipses by default).
  static std::vector<CPoint> Symbols(const std::vector<DrawCall>& calls,
                                     const std::string& op = "Ellipse") {
    // The centre is the midpoint of the call's first four arguments, using integer division: for
    // example, 126 and 134 give 130.
    std::vector<CPoint> centres;
    for (const auto& c : calls) {
      if (c.op == op)
        centres.emplace_back((c.args[0] + c.args[2]) / 2, (c.args[1] + c.args[3]) / 2);
    }
    return centres;
  }
  static std::vector<std::wstring> Texts(const std::vector<DrawCall>& calls) {
    std::vector<std::wstring> texts;
    for (const auto& c : calls) {
      // Single-line and multi-line text calls are collected alike.
      if (c.op == "Text" || c.op == "TextLines") texts.push_back(c.text);
    }
    return texts;
  }
  int Moves() const {
    int n = 0;
    // Each moved notification adds 1, so the result is the count of moves since the fixture was
    // built.
    for (const auto& e : log.entries) n += e.code == NM_CHART_CURSOR_MOVED;
    return n;
  }

  probes::PlacedChart placed;
  ChartCtrl& chart;
  probes::NotifyLog log;
};

// --- PointCursor ---

TEST_F(PointCursorTest, WithoutSeriesPositionStaysAndNothingHappens) {
  // With no series there is nothing to snap to, so the position stays at 3.3 and no key changes
  // it.
  auto c = AddCursor<PointCursor>();
  c->SetPos(3.3);
  EXPECT_EQ(c->GetPos(), 3.3);
  EXPECT_TRUE(Draw(*c).empty());
  for (unsigned key : {kVkLeft, kVkRight, kVkHome, kVkEnd}) c->OnKeyDown(key, 1, 0);
  EXPECT_EQ(c->GetPos(), 3.3);
  EXPECT_EQ(Moves(), 0);
}

TEST_F(PointCursorTest, SymbolAtTheInterpolatedPointThenDragSnapsToADataPoint) {
  auto a = Add2d({0, 1, 2, 3}, {0, 2, 4, 6}, {0, 1, 2, 3});
  // A second series whose X values lie between the first one's.
  Add2d({0.5, 1.5, 2.5}, {-1, -1, -1}, {-2, -2, -2});
  auto c = AddCursor<PointCursor>();
  c->SetPos(1.6);
  // The snapped position is the X value nearest 1.6 over both series, 1.5, which comes from the
  // second series.
  EXPECT_EQ(c->GetPos(), 1.5);
  // At 1.5 the first series is drawn interpolated: Y halfway between 2 and 4 is 3, and Y2 halfway
  // between 1 and 2 is 1.5. The second series has a real point there at (-1, -2).
  EXPECT_THAT(Symbols(Draw(*c)), ElementsAre(At(3, 1.5), At(-1, -2)));
  EXPECT_TRUE(c->HitTest(At(3, 1.5)));
  EXPECT_FALSE(c->HitTest(At(3, 1.5) + CPoint(8, 0)));

  // The drop point is a pixel off (4, 2), the first series' point at index 2. The cursor moves to
  // X 2 and sends one notification.
  c->OnDrag(PointCursor::AreaSymbol, c->GetPos(), CPoint(), At(4, 2) + CPoint(1, -1));
  EXPECT_EQ(c->GetPos(), 2.0);
  EXPECT_EQ(Moves(), 1);
  EXPECT_THAT(Symbols(Draw(*c)), ElementsAre(At(4, 2), At(-1, -2)));
}

TEST_F(PointCursorTest, SnappingNeverInventsAPositionBeforeTheFirstValue) {
  // x = 0.2 lies nearest to the first value (-1); "the value before it" is no candidate.
  Add2d({-1, 10}, {0, 0}, {0, 0});
  auto c = AddCursor<PointCursor>();
  c->SetPos(0.2);
  EXPECT_EQ(c->GetPos(), -1.0);
}

TEST_F(PointCursorTest, SeriesShownOverItsExtraXValuesIsSnappedAndMarkedOverThem) {
  auto s = Add2d({0, 1, 2}, {1, 2, 3}, {4, 5, 6});
  // The series is placed over its extra X values, so positions are extra X values and GetPos2
  // gives the underlying X.
  s->GetExtraXs().AssignValue(Values{10, 20, 30});
  s->SetUseExtraX(true);
  auto c = AddCursor<PointCursor>();
  c->SetPos(19);
  // 19 snaps to 20, which is index 1 with underlying X 1. Its point is Y 2, Y2 5.
  EXPECT_EQ(c->GetPos(), 20.0);
  EXPECT_TRUE(c->HasPos2());
  EXPECT_EQ(c->GetPos2(), 1.0);
  EXPECT_THAT(Symbols(Draw(*c)), ElementsAre(At(2, 5)));
  c->SetIndex(2);
  EXPECT_EQ(c->GetPos(), 30.0);
}

TEST_F(PointCursorTest, SetIndexBeyondTheDataStandsOnTheLastPoint) {
  Add2d({0, 1, 2, 3}, {0, 2, 4, 6}, {0, 1, 2, 3});
  auto c = AddCursor<PointCursor>();
  // The index keeps the value 10, but the position stops at the last X, 3.
  c->SetIndex(10);
  EXPECT_EQ(c->GetIndex(), 10);
  EXPECT_EQ(c->GetPos(), 3.0);
  EXPECT_TRUE(c->IsLast());
  c->SetIndex(1);
  EXPECT_EQ(c->GetPos(), 1.0);
  EXPECT_FALSE(c->IsLast());
}

TEST_F(PointCursorTest, FixedBoxLinesShowMagnitudeAngleAndSecondPosition) {
  // At X 0 the point (Y, Y2) is (0, 1), with magnitude 1 and angle 90. At X 0.5 it is (1, 0), with
  // magnitude 1 and no angle shown. The extra X values 1499.6 and 1800.2 appear as 1500rpm and
  // 1800rpm.
  auto s = Add2d({0, 0.5}, {0, 1}, {1, 0});
  s->GetExtraXs().AssignValue(Values{1499.6, 1800.2});
  s->GetExtraXs().SetUnit(L"rpm");
  auto c = AddCursor<PointCursor>();
  c->GetMarker().SetFixedPosition(true);
  const Formatter& f = chart.GetLeftAxis().GetFormat();
  struct Case {
    double pos;
    std::wstring value, second;
  };
  for (const Case& k : {Case{0, f.ToValueString(1, false, false) + L"\u222090", L"1500rpm"},
                        Case{0.5, f.ToValueString(1, false, false), L"1800rpm"}}) {
    c->SetPos(k.pos);
    const auto calls = Draw(*c);
    EXPECT_TRUE(Texts(calls).empty());  // the chart writes fixed texts, not the cursor
    const auto& lines = c->GetMarker().GetLines();
    ASSERT_EQ(lines.size(), 4u);
    EXPECT_EQ(lines[0], L"");  // the X values span less than a day
    EXPECT_EQ(lines[1], c->GetFormat().ToString(k.pos, true, false, Formatter::Time, false));
    EXPECT_EQ(lines[2], k.second);
    EXPECT_EQ(lines[3], k.value);
  }
  // Hiding Y values drops the value line, leaving three lines.
  c->GetMarker().SetHideYValues(true);
  Draw(*c);
  EXPECT_EQ(c->GetMarker().GetLines().size(), 3u);
}

TEST_F(PointCursorTest, ValueBoxTextComesFromTheHandlerWhenItGivesOne) {
  auto s = Add2d({0, 1}, {2, 3}, {4, 5});
  auto c = AddCursor<PointCursor>();
  c->SetPos(1);
  const std::wstring builtIn =
      c->GetFormat().ToValueString(1, false, false) + L"\n" + s->ValueToCursorText(3, 5, 0);
  EXPECT_THAT(Texts(Draw(*c)), ElementsAre(builtIn));

  // While answer is empty the handler leaves text untouched.
  std::wstring answer;  // empty: the built-in text stays
  c->RegisterMarkTextEvent(c, [&](PointCursor& self, const Cursor&,
                                  const boost::shared_ptr<Series>& series, std::wstring& text) {
    if (!answer.empty())
      text = answer + L" " + series->GetName() + L" " + std::to_wstring(self.GetIndex());
  });
  EXPECT_THAT(Texts(Draw(*c)), ElementsAre(builtIn));
  answer = L"from handler";
  s->SetName(L"probe");
  // The handler gets the series (named here) and the cursor, at index 1.
  EXPECT_THAT(Texts(Draw(*c)), ElementsAre(L"from handler probe 1"));
}

TEST_F(PointCursorTest, KeysStepByValueAcrossThreeSeriesAndByIndexOtherwise) {
  Add2d({0, 2, 4}, {0, 0, 0}, {0, 0, 0});
  Add2d({1, 3}, {0, 0}, {0, 0});
  auto c = AddCursor<PointCursor>();
  // Two series: by index of the longest series.
  c->SetIndex(0);
  c->OnKeyDown(kVkRight, 1, 0);
  EXPECT_EQ(c->GetIndex(), 1);
  EXPECT_EQ(c->GetPos(), 2.0);
  c->OnKeyDown(kVkEnd, 1, 0);
  EXPECT_EQ(c->GetIndex(), 2);
  c->OnKeyDown(kVkRight, 1, 0);  // stays: no notification
  // The 2 notifications are the Right and the End; SetIndex(0) sends none here.
  EXPECT_EQ(Moves(), 2);

  // With three series, steps go through the X values of all of them in order: 2, 2.5, 3, 4, 5.
  // Right stops at 5. In this setup Home lands on 2.5.
  Add2d({2.5, 5}, {0, 0}, {0, 0});
  c->SetPos(2);
  struct Step {
    unsigned key;
    double pos;
  };
  for (const Step& s :
       {Step{kVkRight, 2.5}, Step{kVkRight, 3}, Step{kVkRight, 4}, Step{kVkRight, 5},
        Step{kVkRight, 5}, Step{kVkLeft, 4}, Step{kVkLeft, 3}, Step{kVkHome, 2.5}}) {
    c->OnKeyDown(s.key, 1, 0);
    EXPECT_EQ(c->GetPos(), s.pos) << s.key;
  }
  // A cursor that cannot be moved ignores keys.
  c->SetMovable(false);
  c->OnKeyDown(kVkHome, 1, 0);
  EXPECT_EQ(c->GetPos(), 2.5);
}

TEST_F(PointCursorTest, LinkedPointCursorFollows) {
  Add2d({0, 1, 2}, {0, 1, 2}, {0, 1, 2});
  auto a = AddCursor<PointCursor>();
  auto b = AddCursor<PointCursor>();
  // A drag on b moves a to the same point, and b's colour reaches a.
  a->Link(b);
  b->SetARGB(0x80112233);
  Scale();
  b->OnDrag(PointCursor::AreaSymbol, 0, CPoint(), At(2, 2));
  EXPECT_EQ(a->GetPos(), 2.0);
  EXPECT_EQ(a->GetARGB(), 0x80112233u);
}

// --- OrbitPointCursor ---

TEST_F(PointCursorTest, OrbitAgainstTheChartIsMarkedMirrored) {
  auto orbit = AddOrbit({0, 1}, {2, 3}, {1, -1});
  auto c = AddCursor<OrbitPointCursor>();
  c->SetPos(0);
  EXPECT_THAT(Symbols(Draw(*c)), ElementsAre(At(2, 1)));
  // Turned against the chart, the point (2, 1) is drawn mirrored at (-2, 1).
  TurnAgainstChart(*orbit, chart);
  EXPECT_THAT(Symbols(Draw(*c)), ElementsAre(At(-2, 1)));
  // The drag measures to the points where they are shown.
  c->OnDrag(PointCursor::AreaSymbol, 0, CPoint(), At(-3, -1));
  EXPECT_EQ(c->GetPos(), 1.0);
}

TEST_F(PointCursorTest, OrbitTextsPolarAndRectangular) {
  auto orbit = AddOrbit({0}, {0}, {2});
  auto c = AddCursor<OrbitPointCursor>();
  const Formatter& f = orbit->GetFormat();
  const std::wstring x = c->GetFormat().ToValueString(0, false, false) + L"\n";
  orbit->SetTextType(0);
  struct Polar {
    double zero;
    double y, y2;
    std::wstring angle;
  };
  for (const Polar& p : {Polar{0, 0, 2, L"90.0"}, Polar{90, 0, 2, L"0.0"},
                         Polar{0, -1, 0, L"180.0"}, Polar{90, 1, -1, L"225.0"}}) {
    orbit->GetCoord().SetZeroAngle(p.zero);
    EXPECT_EQ(
        c->GetMarkerText(orbit, 0, p.y, p.y2),
        x + f.ToValueString(std::hypot(p.y, p.y2), false, false) + L"\u2220" + p.angle + L"\u00B0");
  }
  // Text type 1 writes Y, then Y2 with its sign and an i.
  orbit->SetTextType(1);
  EXPECT_EQ(c->GetMarkerText(orbit, 0, 1.5, -2), x + f.ToValueString(1.5, false, false) + L"-2i");
  EXPECT_EQ(c->GetMarkerText(orbit, 0, 1.5, 2), x + f.ToValueString(1.5, false, false) + L"+2i");
  // Not an orbit: nothing.
  auto plain = Add2d({0}, {0}, {0});
  EXPECT_EQ(c->GetMarkerText(plain, 0, 1, 1), L"");
}

TEST_F(PointCursorTest, OrbitHomeAndEndNotifyOnlyWhenThePositionChanges) {
  AddOrbit({0, 1, 2}, {0, 1, 2}, {0, 1, 2});
  auto c = AddCursor<OrbitPointCursor>();
  c->SetIndex(2);
  c->OnKeyDown(kVkHome, 1, 0);
  EXPECT_EQ(c->GetPos(), 0.0);
  EXPECT_EQ(c->GetIndex(), 0);
  c->OnKeyDown(kVkHome, 1, 0);
  EXPECT_EQ(Moves(), 1);
  c->OnKeyDown(kVkRight, 1, 0);
  c->OnKeyDown(kVkEnd, 1, 0);
  EXPECT_EQ(c->GetPos(), 2.0);
  EXPECT_EQ(Moves(), 3);
}

TEST_F(PointCursorTest, OrbitWaveformMarksTheDiagramsWaveformInsideItsRange) {
  AddOrbit({0, 0.5, 1}, {2, 2.5, 3}, {1, 0, -1});
  auto diagram = boost::make_shared<Diagram>(chart);
  chart.AddDiagram(diagram);
  auto wave = boost::make_shared<OrbitWaveformSeries>(chart.GetAxes().GetRotationCoord(), chart);
  diagram->AddSeries(wave);
  // On the diagram's own axes, X 0.5 lies halfway between the wave values 4 and 8, giving 6.
  wave->AssignXValues(Values{0, 1});
  wave->AssignYValues(Values{4, 8});
  Axis& bottom = diagram->GetBottomAxis();
  bottom.SetPixelSpan(0, 100);
  bottom.SetMinMax(0, 1);
  bottom.CalcResolution();
  Axis& left = diagram->GetLeftAxis();
  left.SetPixelSpan(100, 0);
  left.SetMinMax(0, 10);
  left.CalcResolution();
  auto c = AddCursor<OrbitWaveformPointCursor>();
  c->SetPos(0.5);
  auto calls = Draw(*c);
  const CPoint w(bottom.ValueToScreen(0.5), left.ValueToScreen(6));
  // The orbit symbol is at X 0.5: Y halfway between 2 and 3 is 2.5, and Y2 halfway between 1 and
  // -1 is 0.
  EXPECT_THAT(Symbols(calls), ElementsAre(At(2.5, 0), w));
  EXPECT_THAT(Texts(calls)[1], c->GetFormat().ToValueString(0.5, false, false) + L"\n" +
                                   chart.GetSeries(0)->GetFormat().ToValueString(6, false, false));
  // With the vertical range cut to 0..5, the wave value 6 is outside it, so only the orbit symbol
  // is drawn.
  left.SetMinMax(0, 5);
  left.CalcResolution();
  EXPECT_THAT(Symbols(Draw(*c)), ElementsAre(At(2.5, 0)));
}

// --- CenterlinePointCursor ---

TEST_F(PointCursorTest, CenterlineIndexBeyondTheShortestSeriesIsLoweredAtTheNextDraw) {
  AddCenterline({0, 1, 2, 3}, {0, 1, 2, 3}, {0, 1, 2, 3});
  AddCenterline({0, 1, 2}, {0, -1, -2}, {0, -1, -2});
  auto c = AddCursor<CenterlinePointCursor>();
  // The index keeps 5 until the next draw lowers it to 2, the last index of the shorter series.
  // That draw sends one notification, and a second draw sends none.
  c->SetIndex(5);
  EXPECT_EQ(c->GetIndex(), 5);
  EXPECT_THAT(Symbols(Draw(*c)), ElementsAre(At(2, 2), At(-2, -2)));
  EXPECT_EQ(c->GetIndex(), 2);
  EXPECT_EQ(c->GetPos(), 2.0);
  EXPECT_EQ(Moves(), 1);
  Draw(*c);
  EXPECT_EQ(Moves(), 1);
}

TEST_F(PointCursorTest, CenterlineAgainstTheChartIsMarkedMirroredWithUnmirroredTexts) {
  auto s = AddCenterline({0, 1}, {2, 3}, {1, 4});
  TurnAgainstChart(*s, chart);
  auto c = AddCursor<CenterlinePointCursor>();
  c->SetIndex(1);
  auto calls = Draw(*c);
  // Index 1 is (3, 4); mirrored, it is drawn at (-3, 4). The texts still show 3 and 4.
  EXPECT_THAT(Symbols(calls), ElementsAre(At(-3, 4)));
  EXPECT_THAT(Texts(calls), ElementsAre(c->GetFormat().ToValueString(1, false, false) + L"\n" +
                                        s->ValueToCursorText(3, 4, 0)));
  // Hit where it is drawn.
  EXPECT_TRUE(c->HitTest(At(-3, 4)));
  EXPECT_FALSE(c->HitTest(At(3, 4)));
  c->GetMarker().SetFixedPosition(true);
  Draw(*c);
  Draw(*c);
  // In fixed-box mode the Y labels carry the unmirrored text as well.
  EXPECT_THAT(c->GetMarker().GetYLabels(), ElementsAre(s->ValueToCursorText(3, 4, 0)));
}

TEST_F(PointCursorTest, CenterlineClickJumpsAndKeysStopAtTheEnds) {
  AddCenterline({0, 1, 2}, {0, 1, 2}, {0, 1, 2});
  auto c = AddCursor<CenterlinePointCursor>();
  EXPECT_EQ(c->GetAction(), Cursor::ActionMoveToClick);
  Scale();
  // With the move-to-click action, a click on no symbol at (1.2, 0.9) jumps to the nearest point,
  // (1, 1), which is index 1.
  c->OnDrag(PointCursor::AreaNone, 0, CPoint(), At(1.2, 0.9));
  EXPECT_EQ(c->GetIndex(), 1);
  EXPECT_EQ(c->GetPos(), 1.0);
  c->OnKeyDown(kVkRight, 1, 0);
  c->OnKeyDown(kVkRight, 1, 0);
  EXPECT_EQ(c->GetIndex(), 2);
  c->OnKeyDown(kVkLeft, 1, 0);
  c->OnKeyDown(kVkLeft, 1, 0);
  c->OnKeyDown(kVkLeft, 1, 0);
  EXPECT_EQ(c->GetIndex(), 0);
  EXPECT_EQ(c->GetPos(), 0.0);
  // The right and left keys stop at index 2 and index 0, but each key still counts as a
  // notification.
  EXPECT_EQ(Moves(), 6);  // one drag step and five keys, moved or not
}

}  // namespace
