// Chart tools: the tool list's order and touch-gesture classification, wheel, rubber-band and
// pinch zoom, mouse and two-finger pan, 3D rotation and the frame counter.
#include <gtest/gtest.h>

#include <QPointingDevice>
#include <QTouchEvent>
#include <stdexcept>
#include <string>

#include "quarn/chart/axis_pan_tool.h"
#include "quarn/chart/axis_rotate_tool.h"
#include "quarn/chart/axis_zoom_tool.h"
#include "quarn/chart/effect_info_tool.h"
#include "quarn/chart/rotation_arrow_tool.h"
#include "tool_probes.h"

using namespace Quarn::Chart;
using tool_probes::RangedChart;
using tool_probes::Script;
using tool_probes::SendKey;
using tool_probes::SendMouse;
using tool_probes::SendWheel;

namespace {

// Records the order in which the list calls its tools.
class OrderTool : public Tool {
 public:
  // The tool is built with the zoom kind. The log is held by reference and must outlive the tool.
  OrderTool(ChartCtrl& chart, std::string name, std::vector<std::string>& log)
      : Tool(chart, ToolZoom), name_(std::move(name)), log_(log) {}
  void OnDrawAfterSeries(Canvas&) override { log_.push_back("draw " + name_); }
  // Returns false, which leaves the click unhandled. The test below expects the list to offer the
  // same click to the next tool as well.
  bool OnClick(CPoint, HitFlags, ChartBase*) override {
    log_.push_back("click " + name_);
    return false;
  }
  // Returns false here too, so the test can see every tool get the message.
  bool OnWndMsg(const ChartMessage&, long*) override {
    log_.push_back("msg " + name_);
    return false;
  }

 private:
  std::string name_;
  // Shared by every OrderTool in a test, so the log shows the order of calls across tools.
  std::vector<std::string>& log_;
};

// Exposes the shared touch state to the tests.
struct TouchState : Tool {
  // The members are static members of Tool, so there is one copy for all tools and charts. A read
  // returns whatever the last touch message left there. The struct is never instantiated; it only
  // reaches the protected members.
  static long DistanceX() { return distanceX_; }
  static CPoint Center() { return ptCenter_; }
};

// Each pixel coordinate is stored times 100, so (100, 100) becomes 10000, 10000. Finger ids run 0,
// 1, 2 in order. An empty vector gives a touch message with no touches.
ChartMessage Touch(std::vector<CPoint> screenPixels) {
  ChartMessage m;
  m.type = ChartMessage::Type::Touch;
  m.penOrTouch = true;
  unsigned id = 0;
  for (const CPoint& p : screenPixels) m.touches.push_back({p.x * 100L, p.y * 100L, id++});
  return m;
}

// A touch screen of its own whose events go to the chart as the platform would send them.
struct FakeTouchScreen {
  // In order: name, system id, touch screen, finger pointer, position capability only, at most 10
  // touch points and no buttons.
  QPointingDevice device{QStringLiteral("fake touch screen"),
                         4242,
                         QInputDevice::DeviceType::TouchScreen,
                         QPointingDevice::PointerType::Finger,
                         QInputDevice::Capability::Position,
                         10,
                         0};
  // Each client point is mapped to global coordinates and gets an id starting at 0. event() is
  // called through the QObject base, where it is public, so the chart's override runs directly
  // rather than through the application's delivery of events.
  void Send(ChartCtrl& chart, QEvent::Type type, const std::vector<CPoint>& client) {
    QList<QEventPoint> points;
    int id = 0;
    for (const CPoint& c : client) {
      const QPointF global = chart.mapToGlobal(QPointF(c.x, c.y));
      points.append(QEventPoint(id++, QEventPoint::State::Updated, QPointF(c.x, c.y), global));
    }
    QTouchEvent e(type, &device, Qt::NoModifier, points);
    static_cast<QObject&>(chart).event(&e);
  }
};

// The list draws in reverse order of addition but offers clicks and messages in order of addition.
// Each call goes to the list directly, not through the chart.
TEST(ToolList, DrawsLastAddedFirstButOffersInputInOrder) {
  probes::PlacedChart placed;
  ChartCtrl& chart = *placed.chart;
  std::vector<std::string> log;
  chart.AddTool(boost::shared_ptr<Tool>(new OrderTool(chart, "A", log)));
  chart.AddTool(boost::shared_ptr<Tool>(new OrderTool(chart, "B", log)));
  Canvas canvas;
  chart.GetToolList().OnDrawAfterSeries(canvas);
  chart.GetToolList().OnClick(CPoint(1, 1), HitFlags(), nullptr);
  long result = 0;
  chart.GetToolList().OnWndMsg(MouseMessage(ChartMessage::Type::MouseMove, CPoint(1, 1)), &result);
  EXPECT_EQ(log,
            (std::vector<std::string>{"draw B", "draw A", "click A", "click B", "msg A", "msg B"}));
}

// Adding the same tool twice keeps both entries. Remove takes out every copy, so the count drops
// from 3 to 1 and the other tool moves to index 0.
TEST(ToolList, IndexingAndRemoval) {
  probes::PlacedChart placed;
  ChartCtrl& chart = *placed.chart;
  probes::Counts counts;
  boost::shared_ptr<Tool> twice(new probes::ProbeTool(chart, counts));
  boost::shared_ptr<Tool> other(new probes::ProbeTool(chart, counts));
  ToolList& list = chart.GetToolList();
  list.Add(twice);
  list.Add(other);
  list.Add(twice);
  // An index equal to the count is one past the end and throws.
  EXPECT_THROW(list.GetAt(list.GetCount()), std::out_of_range);
  list.Remove(twice);
  ASSERT_EQ(list.GetCount(), 1u);
  EXPECT_EQ(list[0], other);
}

struct GestureCase {
  const char* name;
  std::vector<std::vector<CPoint>> messages;  // finger positions in screen pixels
  // 0 is no gesture, 1 a pinch and 2 a two-finger pan, as the cases below name them.
  int gesture;
};

class Gestures : public testing::TestWithParam<GestureCase> {};

TEST_P(Gestures, AreClassified) {
  probes::PlacedChart placed;
  ToolList& list = placed.chart->GetToolList();
  long result = 0;
  // gestureType_ is static on Tool and shared by all charts, so without this reset a gesture left
  // by an earlier case or test would be read here.
  list.OnWndMsg(Touch({CPoint(100, 100)}), &result);  // one finger resets any earlier gesture
  for (const auto& fingers : GetParam().messages) list.OnWndMsg(Touch(fingers), &result);
  EXPECT_EQ(Tool::gestureType_, GetParam().gesture);
}

// Pinch is decided by the change in the fingers' distance: 100 to 111 is 11 pixels, while 100 to
// 110 is exactly 10 and stays 0. In the still-finger case the distance grows by 2 per message,
// reaching only 10 in total, and the centre moves too little to count as a pan. A third finger
// clears a pinch already recognised.
INSTANTIATE_TEST_SUITE_P(
    ToolList, Gestures,
    testing::Values(
        // Start 100 apart, then 111 apart: more than 10 pixels of change is a pinch.
        GestureCase{"Pinch",
                    {{CPoint(100, 100), CPoint(200, 100)}, {CPoint(100, 100), CPoint(211, 100)}},
                    1},
        GestureCase{"TenPixelsIsNoPinch",
                    {{CPoint(100, 100), CPoint(200, 100)}, {CPoint(100, 100), CPoint(210, 100)}},
                    0},
        // Both fingers move together in five messages after the start.
        GestureCase{"TwoFingerPan",
                    {{CPoint(100, 100), CPoint(200, 100)},
                     {CPoint(102, 100), CPoint(202, 100)},
                     {CPoint(104, 100), CPoint(204, 100)},
                     {CPoint(106, 100), CPoint(206, 100)},
                     {CPoint(108, 100), CPoint(208, 100)},
                     {CPoint(110, 100), CPoint(210, 100)}},
                    2},
        GestureCase{"FourMovesAreNotYetAPan",
                    {{CPoint(100, 100), CPoint(200, 100)},
                     {CPoint(102, 100), CPoint(202, 100)},
                     {CPoint(104, 100), CPoint(204, 100)},
                     {CPoint(106, 100), CPoint(206, 100)},
                     {CPoint(108, 100), CPoint(208, 100)}},
                    0},
        GestureCase{"OneFingerStillIsNoPan",
                    {{CPoint(100, 100), CPoint(200, 100)},
                     {CPoint(100, 100), CPoint(202, 100)},
                     {CPoint(100, 100), CPoint(204, 100)},
                     {CPoint(100, 100), CPoint(206, 100)},
                     {CPoint(100, 100), CPoint(208, 100)},
                     {CPoint(100, 100), CPoint(210, 100)}},
                    0},
        GestureCase{"ThreeFingersReset",
                    {{CPoint(100, 100), CPoint(200, 100)},
                     {CPoint(100, 100), CPoint(211, 100)},
                     {CPoint(1, 1), CPoint(2, 2), CPoint(3, 3)}},
                    0}),
    [](const auto& info) { return std::string(info.param.name); });

// A message that carries touches reports itself handled even when the list has no tools. A touch
// message with no points is not handled.
TEST(ToolList, TouchThatWasReadIsHandledEvenWithoutTools) {
  probes::PlacedChart placed;
  long result = 0;
  EXPECT_TRUE(placed.chart->GetToolList().OnWndMsg(Touch({CPoint(5, 5)}), &result));
  EXPECT_FALSE(placed.chart->GetToolList().OnWndMsg(Touch({}), &result));
}

// ---- zoom ----

TEST(AxisZoomTool, OneNotchScalesTheRangeAroundTheValueUnderTheMouse) {
  // One notch multiplies the width by 0.88 while keeping the value under the mouse at its pixel.
  // With under = 50, the range becomes 6..94: min = 50 - 44, width 88.
  RangedChart c;
  c.chart->AddTool(boost::shared_ptr<Tool>(new AxisZoomTool(*c.chart)));
  const CPoint at = c.PlotCenter();
  const double under = c.Bottom().ScreenToValue(at.x);
  probes::NotifyLog log(*c.chart);
  SendWheel(*c.chart, at, kWheelDelta);
  EXPECT_DOUBLE_EQ(c.Bottom().GetMaximum() - c.Bottom().GetMinimum(), 100.0 * 0.88);
  EXPECT_DOUBLE_EQ(c.Bottom().GetMinimum(), under - under * 0.88);
  EXPECT_DOUBLE_EQ(c.Left().GetMaximum() - c.Left().GetMinimum(),
                   10.0);  // no Ctrl: the left axis stays
  // Both notifications name the bottom axis, the only axis changed.
  ASSERT_EQ(log.Codes(), (std::vector<int>{NM_CHART_AXIS_CHANGING, NM_CHART_AXIS_CHANGED}));
  EXPECT_EQ(log.entries[0].object, &c.Bottom());
  EXPECT_EQ(log.entries[1].object, &c.Bottom());
}

// With Ctrl the left axis zooms around the middle of its pixel span, not around the mouse. The
// wheel is sent near the plot's top-left corner to show that the mouse position is not used for
// it.
TEST(AxisZoomTool, CtrlZoomsTheLeftAxisAroundItsMiddleToo) {
  RangedChart c;
  c.chart->AddTool(boost::shared_ptr<Tool>(new AxisZoomTool(*c.chart)));
  const CRect plot = c.chart->GetChartPlot();
  const double middle =
      c.Left().ScreenToValue((c.Left().GetPosMinimum() + c.Left().GetPosMaximum()) / 2);
  SendWheel(*c.chart, CPoint(plot.left + 10, plot.top + 10), kWheelDelta, Qt::ControlModifier);
  EXPECT_DOUBLE_EQ(c.Left().GetMaximum() - c.Left().GetMinimum(), 10.0 * 0.88);
  // The value at the middle pixel stays where it was.
  EXPECT_NEAR(c.Left().GetMinimum(), middle - middle * 0.88, 1e-9);
}

// The rate follows the wheel delta, not only its sign: 1200 is ten notches, 0.88^10; 60 gives
// 0.94; -120 gives 1.12. For every delta, including 32767 and -2400, the width stays positive and
// equals 100 times the rate.
TEST(AxisZoomTool, LargeWheelStepsNeverCollapseOrMirrorTheRange) {
  for (const int delta : {1000, 1200, 2400, 32767, -2400}) {
    RangedChart c;
    c.chart->AddTool(boost::shared_ptr<Tool>(new AxisZoomTool(*c.chart)));
    SendWheel(*c.chart, c.PlotCenter(), delta);
    const double width = c.Bottom().GetMaximum() - c.Bottom().GetMinimum();
    EXPECT_GT(width, 0.0) << delta;
    EXPECT_NEAR(width, 100.0 * AxisZoomTool::WheelRate(delta), 1e-9) << delta;
  }
  EXPECT_DOUBLE_EQ(AxisZoomTool::WheelRate(1200), std::pow(0.88, 10));
  EXPECT_DOUBLE_EQ(AxisZoomTool::WheelRate(60), 0.94);
  EXPECT_DOUBLE_EQ(AxisZoomTool::WheelRate(-120), 1.12);
}

// With mouse pick left at its default, a left press is not taken, the tool does not load, and the
// cursor over the plot is not set.
TEST(AxisZoomTool, DefaultsLeaveTheLeftButtonAlone) {
  RangedChart c;
  auto tool = boost::shared_ptr<AxisZoomTool>(new AxisZoomTool(*c.chart));
  c.chart->AddTool(tool);
  long result = 0;
  const CPoint at = c.PlotCenter();
  EXPECT_FALSE(
      tool->OnWndMsg(MouseMessage(ChartMessage::Type::LButtonDown, at, kMkLButton), &result));
  EXPECT_FALSE(tool->IsLoaded());
  EXPECT_FALSE(tool->OnSetCursor(at, HitFlags(kHitPlot)));
}

class RubberBand : public testing::Test {
 protected:
  // Enabling mouse pick is what makes a left drag draw a rubber band.
  RubberBand() : tool(new AxisZoomTool(*c.chart)) {
    tool->SetMousePickEnabled(true);
    c.chart->AddTool(tool);
  }
  // Presses at `from`, moves a pixel to start the band, then runs `during` inside the drag.
  void Drag(CPoint from, std::vector<std::function<void()>> during) {
    SendMouse(*c.chart, QEvent::MouseButtonPress, from, Qt::LeftButton, Qt::LeftButton);
    Script(c.chart, std::move(during));
    SendMouse(*c.chart, QEvent::MouseMove, CPoint(from.x + 1, from.y + 1), Qt::NoButton,
              Qt::LeftButton);
    EXPECT_EQ(QWidget::mouseGrabber(), nullptr);
  }
  RangedChart c;
  boost::shared_ptr<AxisZoomTool> tool;
};

TEST_F(RubberBand, ZoomsOnceToTheBand) {
  tool->SetMouseZoomOnce(true);
  const CRect plot = c.chart->GetChartPlot();
  const CPoint a(plot.left + 40, plot.top + 20);
  const CPoint b(plot.left + 140, plot.top + 120);
  // The band starts where the first move after the press is.
  const double x0 = c.Bottom().ScreenToValue(a.x + 1), x1 = c.Bottom().ScreenToValue(b.x);
  // b is lower on screen, so its value is the left axis minimum; a + 1 gives the maximum.
  const double y0 = c.Left().ScreenToValue(b.y), y1 = c.Left().ScreenToValue(a.y + 1);
  probes::NotifyLog log(*c.chart);
  Drag(a, {[&] { SendMouse(*c.chart, QEvent::MouseMove, b, Qt::NoButton, Qt::LeftButton); },
           [&] { SendMouse(*c.chart, QEvent::MouseButtonRelease, b, Qt::LeftButton); }});
  EXPECT_DOUBLE_EQ(c.Bottom().GetMinimum(), x0);
  EXPECT_DOUBLE_EQ(c.Bottom().GetMaximum(), x1);
  EXPECT_DOUBLE_EQ(c.Left().GetMinimum(), y0);
  EXPECT_DOUBLE_EQ(c.Left().GetMaximum(), y1);
  // A band zoom sends only the changed notification, with no changing notification before it.
  EXPECT_EQ(log.Codes(), std::vector<int>{NM_CHART_AXIS_CHANGED});
  // Once: the next press is the chart's own again.
  EXPECT_FALSE(tool->IsMousePickEnabled());
  long result = 0;
  EXPECT_FALSE(
      tool->OnWndMsg(MouseMessage(ChartMessage::Type::LButtonDown, a, kMkLButton), &result));
}

// Escape during the band leaves both ranges and sends no notification at all.
TEST_F(RubberBand, EscapeZoomsNothing) {
  const CRect plot = c.chart->GetChartPlot();
  const CPoint a(plot.left + 40, plot.top + 20);
  probes::NotifyLog log(*c.chart);
  Drag(a, {[&] {
             SendMouse(*c.chart, QEvent::MouseMove, CPoint(a.x + 100, a.y + 100), Qt::NoButton,
                       Qt::LeftButton);
           },
           [&] { SendKey(*c.chart, Qt::Key_Escape); }});
  EXPECT_DOUBLE_EQ(c.Bottom().GetMinimum(), 0.0);
  EXPECT_DOUBLE_EQ(c.Bottom().GetMaximum(), 100.0);
  EXPECT_TRUE(log.entries.empty());
}

// Press at (40, 20), band start at (41, 21) and release at the same point make a band with no
// size. Unlike Escape, the drag ends normally, so the changed notification is still sent although
// no range changes.
TEST_F(RubberBand, AOnePixelBandZoomsNothingButStillNotifies) {
  const CRect plot = c.chart->GetChartPlot();
  probes::NotifyLog log(*c.chart);
  Drag(CPoint(plot.left + 40, plot.top + 20), {[&] {
         SendMouse(*c.chart, QEvent::MouseButtonRelease, CPoint(plot.left + 41, plot.top + 21),
                   Qt::LeftButton);
       }});
  EXPECT_DOUBLE_EQ(c.Bottom().GetMaximum() - c.Bottom().GetMinimum(), 100.0);
  EXPECT_EQ(log.Codes(), std::vector<int>{NM_CHART_AXIS_CHANGED});
}

TEST(AxisZoomTool, PinchZoomsTheTouchedAxisAroundTheFingers) {
  RangedChart c;
  c.chart->AddTool(boost::shared_ptr<Tool>(new AxisZoomTool(*c.chart)));
  FakeTouchScreen screen;
  const CPoint m = c.PlotCenter();
  screen.Send(*c.chart, QEvent::TouchBegin, {m});  // one finger on the plot: the bottom axis
  screen.Send(*c.chart, QEvent::TouchUpdate, {CPoint(m.x - 50, m.y), CPoint(m.x + 50, m.y)});
  // The centre is read from the shared touch state after the first two-finger message, before the
  // message that makes the gesture a pinch.
  const double centre = c.Bottom().ScreenToValue(TouchState::Center().x);
  // The fingers go from 100 to 200 pixels apart, a change far above 10 pixels, so the gesture
  // becomes a pinch.
  screen.Send(*c.chart, QEvent::TouchUpdate, {CPoint(m.x - 100, m.y), CPoint(m.x + 100, m.y)});
  ASSERT_EQ(Tool::gestureType_, 1);
  // Created here, so the log holds only what the next update sends.
  probes::NotifyLog log(*c.chart);
  // From 200 pixels apart to 100: the range doubles around the value between the fingers.
  screen.Send(*c.chart, QEvent::TouchUpdate, {CPoint(m.x - 50, m.y), CPoint(m.x + 50, m.y)});
  EXPECT_DOUBLE_EQ(c.Bottom().GetMaximum() - c.Bottom().GetMinimum(), 200.0);
  // The value between the fingers keeps its place: with a centre of 50 the range becomes -50..150.
  EXPECT_NEAR(c.Bottom().GetMinimum(), centre - 2 * centre, 1e-9);
  EXPECT_EQ(log.Codes(), (std::vector<int>{NM_CHART_AXIS_CHANGING, NM_CHART_AXIS_CHANGED}));
  // The pinch rate is a fraction, not an integer division: 100 -> 80 pixels scales by 1.25.
  screen.Send(*c.chart, QEvent::TouchUpdate, {CPoint(m.x - 40, m.y), CPoint(m.x + 40, m.y)});
  EXPECT_DOUBLE_EQ(c.Bottom().GetMaximum() - c.Bottom().GetMinimum(), 250.0);
  screen.Send(*c.chart, QEvent::TouchEnd, {});
}

// ---- pan ----

class Pan : public testing::Test {
 protected:
  // The tool's pan settings are left at their defaults.
  Pan() : tool(new AxisPanTool(*c.chart)) { c.chart->AddTool(tool); }
  // A right press, the delay, and the first move that starts the drag; `during` runs inside it.
  void Drag(CPoint from, std::vector<std::function<void()>> during) {
    SendMouse(*c.chart, QEvent::MouseButtonPress, from, Qt::RightButton, Qt::RightButton);
    // One millisecond more than the 100 ms that the delay test below shows is too short, so the
    // first move starts the drag.
    clock.now += 101;
    Script(c.chart, std::move(during));
    SendMouse(*c.chart, QEvent::MouseMove, CPoint(from.x + 1, from.y), Qt::NoButton,
              Qt::RightButton);
    EXPECT_EQ(QWidget::mouseGrabber(), nullptr);
  }
  // Declared before the chart, so the test clock is in place before the chart and tool are built
  // and is removed only after they are destroyed.
  tool_probes::TestClock clock;
  RangedChart c;
  boost::shared_ptr<AxisPanTool> tool;
};

// Each range shifts by the value difference between the press point and the release point. Moving
// 40 pixels right gives a negative dx, so the range moves left and the data follows the mouse.
TEST_F(Pan, RightDragShiftsBothAxesByTheMouseDistance) {
  const CPoint a = c.PlotCenter();
  const CPoint b(a.x + 40, a.y - 30);
  const double dx = c.Bottom().ScreenToValue(a.x) - c.Bottom().ScreenToValue(b.x);
  const double dy = c.Left().ScreenToValue(a.y) - c.Left().ScreenToValue(b.y);
  probes::NotifyLog log(*c.chart);
  Drag(a, {[&] { SendMouse(*c.chart, QEvent::MouseMove, b, Qt::NoButton, Qt::RightButton); },
           [&] { SendMouse(*c.chart, QEvent::MouseButtonRelease, b, Qt::RightButton); }});
  EXPECT_NEAR(c.Bottom().GetMinimum(), dx, 1e-9);
  EXPECT_NEAR(c.Bottom().GetMaximum(), 100.0 + dx, 1e-9);
  EXPECT_NEAR(c.Left().GetMinimum(), dy, 1e-9);
  EXPECT_NEAR(c.Left().GetMaximum(), 10.0 + dy, 1e-9);
  EXPECT_EQ(log.Codes(), (std::vector<int>{NM_CHART_AXIS_CHANGING, NM_CHART_AXIS_CHANGED}));
  // Both axes changed, so the final notification names no single axis.
  EXPECT_EQ(log.entries.back().object, nullptr);
}

TEST_F(Pan, APressOnAnAxisPansOnlyThatAxis) {
  probes::Counts counts;
  c.chart->AddSeries(
      boost::shared_ptr<Series>(new probes::ProbeSeries(*c.chart, counts)));  // shows the axes
  // Set again after the series is added, and laid out again, so the ranges are the test's own and
  // the bottom axis has its rectangle.
  c.chart->GetBottomAxis().SetMinMax(0.0, 100.0);
  c.chart->GetLeftAxis().SetMinMax(0.0, 10.0);
  c.Layout();
  const CRect& r = c.Bottom().GetRect();
  ASSERT_FALSE(r.IsRectEmpty());
  const CPoint a((r.left + r.right) / 2, (r.top + r.bottom) / 2);
  probes::NotifyLog log(*c.chart);
  Drag(a, {[&] {
             SendMouse(*c.chart, QEvent::MouseMove, CPoint(a.x - 20, a.y - 20), Qt::NoButton,
                       Qt::RightButton);
           },
           [&] {
             SendMouse(*c.chart, QEvent::MouseButtonRelease, CPoint(a.x - 20, a.y - 20),
                       Qt::RightButton);
           }});
  // Only the bottom axis pans. The 20-pixel vertical move leaves the left axis at 0.
  EXPECT_GT(c.Bottom().GetMinimum(), 0.0);
  EXPECT_DOUBLE_EQ(c.Left().GetMinimum(), 0.0);
  ASSERT_FALSE(log.entries.empty());
  EXPECT_EQ(log.entries.back().code, NM_CHART_AXIS_CHANGED);
  EXPECT_EQ(log.entries.back().object, &c.Bottom());
}

TEST_F(Pan, EscapeRestoresTheRanges) {
  const CPoint a = c.PlotCenter();
  probes::NotifyLog log(*c.chart);
  Drag(a, {[&] {
             SendMouse(*c.chart, QEvent::MouseMove, CPoint(a.x + 50, a.y + 20), Qt::NoButton,
                       Qt::RightButton);
           },
           [&] { SendKey(*c.chart, Qt::Key_Escape); }});
  EXPECT_DOUBLE_EQ(c.Bottom().GetMinimum(), 0.0);
  EXPECT_DOUBLE_EQ(c.Bottom().GetMaximum(), 100.0);
  EXPECT_DOUBLE_EQ(c.Left().GetMinimum(), 0.0);
  EXPECT_DOUBLE_EQ(c.Left().GetMaximum(), 10.0);
  // The mouse had moved: the change is still reported as over.
  EXPECT_EQ(log.Codes().back(), NM_CHART_AXIS_CHANGED);
}

// After only 100 ms a 5-pixel move does not start the drag. The tool stays loaded until the
// release.
TEST_F(Pan, AMoveWithinTheDelayDoesNotStartTheDrag) {
  const CPoint a = c.PlotCenter();
  SendMouse(*c.chart, QEvent::MouseButtonPress, a, Qt::RightButton, Qt::RightButton);
  EXPECT_TRUE(tool->IsLoaded());
  clock.now += 100;
  SendMouse(*c.chart, QEvent::MouseMove, CPoint(a.x + 5, a.y), Qt::NoButton, Qt::RightButton);
  EXPECT_TRUE(tool->IsLoaded());
  EXPECT_DOUBLE_EQ(c.Bottom().GetMinimum(), 0.0);
  SendMouse(*c.chart, QEvent::MouseButtonRelease, a, Qt::RightButton);
  EXPECT_FALSE(tool->IsLoaded());
  // With the defaults the pan tool never changes the mouse cursor.
  EXPECT_FALSE(tool->OnSetCursor(a, HitFlags(kHitPlot)));
}

TEST_F(Pan, TwoFingersPanBothAxes) {
  FakeTouchScreen screen;
  const CPoint m = c.PlotCenter();
  // One finger first, as in the gesture cases, then six updates moving both fingers 2 pixels each:
  // the start message plus five moves, which makes a two-finger pan.
  screen.Send(*c.chart, QEvent::TouchBegin, {m});
  for (int step = 0; step <= 5; ++step) {
    screen.Send(*c.chart, QEvent::TouchUpdate,
                {CPoint(m.x - 50 + 2 * step, m.y), CPoint(m.x + 50 + 2 * step, m.y)});
  }
  ASSERT_EQ(Tool::gestureType_, 2);
  const CPoint start = TouchState::Center();
  const CPoint to(m.x + 30, m.y + 20);
  const double dx = c.Bottom().ScreenToValue(start.x) - c.Bottom().ScreenToValue(to.x);
  const double dy = c.Left().ScreenToValue(start.y) - c.Left().ScreenToValue(to.y);
  // Moving the centre of the fingers from start to `to` shifts each range by the value difference
  // between those two points.
  screen.Send(*c.chart, QEvent::TouchUpdate, {CPoint(to.x - 50, to.y), CPoint(to.x + 50, to.y)});
  EXPECT_NEAR(c.Bottom().GetMinimum(), dx, 1e-9);
  EXPECT_NEAR(c.Left().GetMinimum(), dy, 1e-9);
  screen.Send(*c.chart, QEvent::TouchEnd, {});
}

// ---- rotate and frame rate ----

TEST(AxisRotateTool, DragPastTheLimitNeedsTheWholeWayBack) {
  tool_probes::TestClock clock;
  RangedChart c;
  c.chart->GetAspect().SetView3D(true);
  // The percent starts at 90, so a 50-pixel upward drag runs past the 100 limit.
  c.chart->GetAspect().SetChart3DPercent(90);
  auto tool = boost::shared_ptr<AxisRotateTool>(new AxisRotateTool(*c.chart));
  c.chart->AddTool(tool);
  const CPoint a = c.PlotCenter();
  std::vector<int> seen;
  probes::NotifyLog log(*c.chart);
  SendMouse(*c.chart, QEvent::MouseButtonPress, a, Qt::RightButton, Qt::RightButton);
  // Enough time passes after the press for the next move to start the rotate drag.
  clock.now += 31;
  // Reading the percent in a separate step after each move records the value that move left
  // behind.
  Script(c.chart, {[&] {
                     SendMouse(*c.chart, QEvent::MouseMove, CPoint(a.x, a.y - 50), Qt::NoButton,
                               Qt::RightButton);
                   },
                   [&] { seen.push_back(c.chart->GetAspect().GetChart3DPercent()); },
                   [&] {
                     SendMouse(*c.chart, QEvent::MouseMove, CPoint(a.x, a.y - 10), Qt::NoButton,
                               Qt::RightButton);
                   },
                   [&] { seen.push_back(c.chart->GetAspect().GetChart3DPercent()); },
                   [&] {
                     SendMouse(*c.chart, QEvent::MouseMove, CPoint(a.x, a.y + 5), Qt::NoButton,
                               Qt::RightButton);
                   },
                   [&] { seen.push_back(c.chart->GetAspect().GetChart3DPercent()); },
                   [&] {
                     SendMouse(*c.chart, QEvent::MouseButtonRelease, CPoint(a.x, a.y + 5),
                               Qt::RightButton);
                   }});
  // This move starts the drag and returns only after the posted release step has ended it.
  SendMouse(*c.chart, QEvent::MouseMove, CPoint(a.x + 1, a.y), Qt::NoButton, Qt::RightButton);
  // 90 + 50 = 140 shows 100; back by 40 to 100 still 100; 15 more to 85.
  EXPECT_EQ(seen, (std::vector<int>{100, 100, 85}));
  EXPECT_EQ(QWidget::mouseGrabber(), nullptr);
  // The rotate drag reports its end with a rotation notification.
  EXPECT_EQ(log.Codes().back(), NM_CHART_ROTATED);
}

// The clock starts at 0 before the tool is built. Twenty-nine frames give no rate yet; the 30th,
// at 1500 ms, gives 30 frames / 1.5 s = 20 fps.
TEST(EffectInfoTool, CountsFramesPerSecond) {
  tool_probes::TestClock clock;
  clock.now = 0;
  probes::PlacedChart placed;
  EffectInfoTool tool(*placed.chart);
  Canvas canvas;
  for (int i = 0; i < 29; ++i) tool.OnDrawAfterSeries(canvas);
  EXPECT_FLOAT_EQ(tool.GetFPS(), 0.0f);
  clock.now = 1500;
  tool.OnDrawAfterSeries(canvas);  // the 30th frame, 1500 ms after the last measurement
  EXPECT_FLOAT_EQ(tool.GetFPS(), 20.0f);
}

}  // namespace

namespace {

TEST(RotationArrowTool, RunsInThePlotCornerWithItsHeadByDirection) {
  probes::PlacedChart placed(500, 400);
  ChartCtrl& chart = *placed.chart;
  RotationCoord coordinate;
  RotationArrowTool tool(coordinate, chart);
  tool.SetColor(0x0000FF);
  struct Case {
    RotationDir dir;
    // The shaft runs from (37, 7) to (7, 37) in both directions; only the arrow head moves to the
    // end the direction points to.
    std::vector<int> head;  // tip and the two back corners, relative to the plot's top-left
  };
  const Case cases[] = {
      {CounterClockwise, {7, 37, 19, 33, 11, 25}},  // tip at the lower end
      {Clockwise, {37, 7, 25, 11, 33, 19}},         // tip at the upper end
  };
  for (const Case& c : cases) {
    Canvas canvas;
    canvas.InitRecording(chart.GetClientRect());
    // A 400 x 300 plot.
    const_cast<CRect&>(chart.GetChartPlot()) = CRect(50, 40, 450, 340);
    coordinate.SetDir(c.dir);
    tool.OnDrawAfterAxis(canvas);
    const auto lines = canvas.GetRecord()->Calls("Line");
    ASSERT_EQ(lines.size(), 1u);
    EXPECT_EQ(lines[0].args, (std::vector<int>{50 + 37, 40 + 7, 50 + 7, 40 + 37}));
    const auto polygons = canvas.GetRecord()->Calls("Polygon");
    ASSERT_EQ(polygons.size(), 1u);
    std::vector<int> head;
    // Takes coordinate pairs relative to the plot's top-left and stops after three points, even if
    // the polygon has more.
    for (std::size_t i = 0; i + 1 < polygons[0].args.size() && i < 6; i += 2) {
      head.push_back(polygons[0].args[i] - 50);
      head.push_back(polygons[0].args[i + 1] - 40);
    }
    EXPECT_EQ(head, c.head) << c.dir;
  }
  // An inactive arrow records no drawing calls at all.
  tool.SetActive(false);
  Canvas canvas;
  canvas.InitRecording(chart.GetClientRect());
  tool.OnDrawAfterAxis(canvas);
  EXPECT_TRUE(canvas.GetRecord()->Calls().empty());
}

}  // namespace
