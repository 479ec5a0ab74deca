// Shapes and text shapes (text lines, measuring, painting, geometry setters), the 3D aspect, the
// rotation frame of polar plots and the drag helper's modal loop.
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <QApplication>
#include <QKeyEvent>
#include <QMouseEvent>
#include <QTimer>
#include <functional>
#include <memory>
#include <stdexcept>

#include "chart_test_support.h"
#include "input_script.h"
#include "tool_probes.h"
#include "quarn/chart/chart_ctrl.h"
#include "quarn/chart/dragger.h"
#include "quarn/chart/mouse_capture.h"
#include "quarn/chart/rotation_coord.h"
#include "quarn/chart/shape.h"

using namespace Quarn::Chart;

namespace {

// Lines measured as 50 pixels per character by 16 pixels per line.
CSize WideMeasure(const std::wstring& text, const ChartFont&) {
  // Ignores line breaks and the font. Empty text measures 0 by 0.
  return text.empty() ? CSize() : CSize(50 * static_cast<int>(text.size()), 16);
}

// Exposes the protected measuring.
struct MeasuredText : TextShape {
  using TextShape::CalcSize;
  using TextShape::TextShape;
};

TEST(TextShape, SetTextSplitsLinesAndDropsEmptyOnes) {
  struct Case {
    std::wstring text;
    std::vector<std::wstring> lines;
    std::wstring joined;
  };
  // Lines split at \n, a lone \r is dropped and empty lines vanish. The rest are joined with \r\n.
  // So "\na\rb\n\n" becomes the single line "ab".
  const Case cases[] = {
      {L"Acc\r\n\r\nVel", {L"Acc", L"Vel"}, L"Acc\r\nVel"},
      {L"", {}, L""},
      {L"one", {L"one"}, L"one"},
      {L"\na\rb\n\n", {L"ab"}, L"ab"},
      {L"x\ny\nz", {L"x", L"y", L"z"}, L"x\r\ny\r\nz"},
  };
  ChartCtrl chart;
  for (const auto& c : cases) {
    TextShape shape(chart);
    shape.SetText(c.text);
    EXPECT_EQ(shape.GetLines(), c.lines);
    EXPECT_EQ(shape.GetText(), c.joined);
    EXPECT_EQ(shape.GetLinesCount(), c.lines.size());
  }
}

TEST(TextShape, CalcSizeAddsMarginsOnlyToText) {
  struct Case {
    std::vector<std::wstring> lines;
    bool visible;
    CSize size;
  };
  // The widest line (100) plus margins of 4 on each side gives 108. Two lines of 16 plus 8 give
  // 40. Width and height start at 7, showing that CalcSize overwrites them.
  const Case cases[] = {
      {{L"a", L"bb"}, true, CSize(108, 40)},  // lines 50 and 100 wide, 16 high
      {{}, true, CSize(0, 0)},                // no margins around nothing
      {{L"a", L"bb"}, false, CSize(0, 0)},    // hidden shapes take no room
  };
  ChartCtrl chart;
  Canvas canvas;
  canvas.InitRecording(CRect(0, 0, 400, 300), WideMeasure);
  for (const auto& c : cases) {
    MeasuredText shape(chart);
    shape.SetWidth(7);
    shape.SetHeight(7);
    shape.SetLines(c.lines);
    shape.SetVisible(c.visible);
    shape.CalcSize(canvas);
    EXPECT_EQ(CSize(shape.GetWidth(), shape.GetHeight()), c.size);
  }
}

TEST(TextShape, DrawPlacesTheBoxAndTheTextInsideItsMargins) {
  ChartCtrl chart;
  Canvas canvas;
  canvas.InitRecording(CRect(0, 0, 400, 300), WideMeasure);
  MeasuredText shape(chart);
  shape.SetLines({L"ab"});
  shape.CalcSize(canvas);  // 108 x 24
  shape.Draw(canvas, 10, 20);
  // The shape's rectangle runs from the draw point to the point plus the measured size.
  EXPECT_EQ(shape.GetRect(), CRect(10, 20, 118, 44));
  const auto& calls = canvas.GetRecord()->Calls();
  ASSERT_EQ(calls.size(), 2u) << canvas.GetRecord()->Dump();
  EXPECT_EQ(calls[0].op, "Rectangle");
  // The frame stops one pixel inside the right and bottom edges, at 117 and 43.
  EXPECT_THAT(calls[0].args, testing::ElementsAre(10, 20, 117, 43));
  EXPECT_EQ(calls[1].op, "TextLines");
  // The text box sits 4 pixels inside the drawn frame on each side: 14, 24, 113 and 39.
  EXPECT_THAT(calls[1].args, testing::IsSupersetOf({14, 24, 113, 39}));

  // Transparent: the text only; hidden: nothing at all.
  canvas.GetRecord()->Clear();
  shape.SetTransparent(true);
  shape.Draw(canvas, 0, 0);
  EXPECT_EQ(canvas.GetRecord()->Calls("Rectangle").size(), 0u);
  EXPECT_EQ(canvas.GetRecord()->Calls("TextLines").size(), 1u);
  canvas.GetRecord()->Clear();
  shape.SetVisible(false);
  shape.Draw(canvas, 0, 0);
  EXPECT_TRUE(canvas.GetRecord()->Calls().empty());
}

TEST(Shape, EdgeSetters) {
  ChartCtrl chart;
  Shape shape(chart);
  shape.SetLeft(10);
  shape.SetTop(20);
  shape.SetHeight(5);
  shape.SetBottom(20);  // not below the top: the height stays
  EXPECT_EQ(shape.GetHeight(), 5);
  // A bottom above the top is ignored as well.
  shape.SetBottom(15);
  EXPECT_EQ(shape.GetHeight(), 5);
  // Height becomes 50 - 20 = 30.
  shape.SetBottom(50);
  EXPECT_EQ(shape.GetHeight(), 30);
  EXPECT_EQ(shape.GetBottom(), 50);
  shape.SetRight(4);  // left of the left edge: a negative width, as asked
  EXPECT_EQ(shape.GetWidth(), -6);
  EXPECT_EQ(shape.GetRight(), 4);
  // Defaults: a white, visible, opaque box.
  EXPECT_EQ(shape.GetColor(), RGB(255, 255, 255));
  EXPECT_TRUE(shape.IsVisible());
  EXPECT_FALSE(shape.IsTransparent());
}

TEST(Shape, CopiesKeepEveryField) {
  ChartCtrl chart;
  TextShapePosition shape(chart);
  shape.SetLines({L"a"});
  shape.SetLeft(3);
  shape.SetColor(RGB(1, 2, 3), 0);
  shape.SetPenColor(RGB(4, 5, 6), 0);
  shape.GetFont().SetColor(RGB(7, 8, 9));
  shape.SetTextAlign(Canvas::AlignRight);
  shape.SetCustomPosition(true);
  // The copy keeps the same chart reference along with the text, geometry, colours, font,
  // alignment and custom position.
  const TextShapePosition copy(shape);
  EXPECT_EQ(&copy.GetChart(), &chart);
  EXPECT_EQ(copy.GetLines(), shape.GetLines());
  EXPECT_EQ(copy.GetLeft(), 3);
  EXPECT_EQ(copy.GetColor(), RGB(1, 2, 3));
  EXPECT_EQ(copy.GetPenColor(), RGB(4, 5, 6));
  EXPECT_EQ(copy.GetFont().GetColor(), RGB(7, 8, 9));
  EXPECT_EQ(copy.GetTextAlign(), Canvas::AlignRight);
  EXPECT_TRUE(copy.IsCustomPosition());
}

TEST(Aspect, DefaultsAndEverySetterRepaintsTheWholeChart) {
  ChartCtrl chart;
  Aspect& aspect = chart.GetAspect();
  EXPECT_FALSE(aspect.IsView3D());
  EXPECT_EQ(aspect.GetChart3DPercent(), 95);
  EXPECT_TRUE(aspect.IsOrthogonal());
  EXPECT_EQ(aspect.GetOrthoAngle(), 20);
  const std::function<void()> setters[] = {
      [&] { aspect.SetView3D(true); }, [&] { aspect.SetChart3DPercent(250); },
      [&] { aspect.SetOrthogonal(false); }, [&] { aspect.SetOrthoAngle(-5); }};
  for (const auto& set : setters) {
    // Each round first queues and draws a partial update, so a pending DrawAll afterwards can come
    // only from the setter.
    chart.NotifyUpdate(ChartCtrl::DrawTop);
    chart.OnDraw(chart.GetCanvas(), CRect(), ChartCtrl::DrawNothing);
    set();
    EXPECT_EQ(chart.GetPendingDrawLevel(), ChartCtrl::DrawAll);
  }
  EXPECT_EQ(aspect.GetChart3DPercent(), 250);  // stored unchecked
  EXPECT_EQ(aspect.GetOrthoAngle(), -5);
}

TEST(RotationCoord, Angles) {
  struct Case {
    double zero;  // given to SetZeroAngle
    RotationDir dir;
    double angle;
    double storedZero;
    double normalized;
    double position;
  };
  // The stored zero is the given angle taken modulo 360, then moved up by 360 if negative and
  // above -360. Position is the zero plus the angle, wrapped into 0 to 360. Counter-clockwise, the
  // normalized angle is the angle minus the zero: zero 330 with angle 0 gives -330, wrapped to 30.
  // Clockwise it is the zero minus the angle: 90 - 180 = -90, so 270.
  const Case cases[] = {
      {-30, CounterClockwise, 0, 330, 30, 330},  {450, CounterClockwise, 90, 90, 0, 180},
      {-400, CounterClockwise, 0, -40, 40, 320},  // fmod keeps the sign below one turn
      {90, Clockwise, 90, 90, 360, 180},          // the zero angle itself, measured the other way
      {90, Clockwise, 180, 90, 270, 270},        {0, CounterClockwise, -90, 0, 270, 270},
  };
  for (const auto& c : cases) {
    RotationCoord frame;
    frame.SetZeroAngle(c.zero);
    frame.SetDir(c.dir);
    EXPECT_DOUBLE_EQ(frame.GetZeroAngle(), c.storedZero) << c.zero;
    EXPECT_DOUBLE_EQ(frame.NormalizeAngle(c.angle), c.normalized) << c.zero << " " << c.angle;
    EXPECT_DOUBLE_EQ(frame.PositionAngle(c.angle), c.position) << c.zero << " " << c.angle;
  }
  const RotationCoord defaults;
  EXPECT_DOUBLE_EQ(defaults.GetZeroAngle(), 90.0);
  EXPECT_EQ(defaults.GetDir(), CounterClockwise);
}

// --- The drag helper -------------------------------------------------------------------------

using grapher_test::Script;
using grapher_test::SendMouse;
using tool_probes::SendKey;

class Drag : public testing::Test {
 protected:
  // The window is created and pending events processed so the chart can take the mouse during a
  // drag.
  Drag() {
    chart.Create(CRect(0, 0, 100, 100), nullptr, 1);
    QApplication::processEvents();
  }
  // After every test, no widget may still hold the mouse and the capture loop must have ended.
  ~Drag() override {
    EXPECT_EQ(QWidget::mouseGrabber(), nullptr);
    EXPECT_FALSE(IsCaptureLoopRunning(chart));
  }
  // Records every (from, to) pair the dragger reports.
  std::function<void(CPoint, CPoint)> Record() {
    return [this](CPoint from, CPoint to) { calls.emplace_back(from, to); };
  }
  ChartCtrl chart;
  Dragger dragger{chart};
  std::vector<std::pair<CPoint, CPoint>> calls;
};

using Call = std::pair<CPoint, CPoint>;

TEST_F(Drag, CallbackSeesEveryNewPointFromTheStartOrTheLastPoint) {
  for (const bool incremental : {false, true}) {
    calls.clear();
    // The scripted input reaches the chart while StartDragging runs its loop.
    Script({[&] { SendMouse(chart, QEvent::MouseMove, QPoint(12, 10)); },
            [&] { SendMouse(chart, QEvent::MouseMove, QPoint(12, 10)); },  // no change: no call
            [&] { SendKey(chart, Qt::Key_Left); },                         // swallowed
            [&] { SendMouse(chart, QEvent::MouseMove, QPoint(20, 30)); },
            [&] { SendMouse(chart, QEvent::MouseButtonRelease, QPoint(20, 30), Qt::LeftButton); }});
    // Releasing the left button ends the drag with true. The first call reports the start point
    // against itself. Without incremental mode each call measures from the start, and with it from
    // the last reported point.
    EXPECT_TRUE(dragger.StartDragging(CPoint(10, 10), Record(), incremental));
    const CPoint from = incremental ? CPoint(12, 10) : CPoint(10, 10);
    EXPECT_THAT(calls, testing::ElementsAre(Call(CPoint(10, 10), CPoint(10, 10)),
                                            Call(CPoint(10, 10), CPoint(12, 10)),
                                            Call(from, CPoint(20, 30))))
        << incremental;
  }
}

TEST_F(Drag, EscapeCancelsAfterTheMovesWereReported) {
  Script({[&] { SendMouse(chart, QEvent::MouseMove, QPoint(15, 15)); },
          [&] { SendKey(chart, Qt::Key_Escape); }});
  // Escape returns false after the start call and the move were already reported.
  EXPECT_FALSE(dragger.StartDragging(CPoint(10, 10), Record(), false));
  EXPECT_EQ(calls.size(), 2u);
}

TEST_F(Drag, RightButtonEndsTheDrag) {
  Script({[&] { SendMouse(chart, QEvent::MouseButtonPress, QPoint(15, 15), Qt::RightButton); }});
  // A right button press also ends the drag with true, after only the start call.
  EXPECT_TRUE(dragger.StartDragging(CPoint(10, 10), Record(), false));
  EXPECT_EQ(calls.size(), 1u);
}

TEST_F(Drag, EmptyCallbackThrowsBeforeTheMouseIsTaken) {
  // The empty callback fails on its first call. The fixture's destructor checks that no grab was
  // left behind.
  EXPECT_THROW(dragger.StartDragging(CPoint(1, 1), {}, false), std::bad_function_call);
}

TEST_F(Drag, ThrowingCallbackLeavesNoGrab) {
  // On the first call, before the loop runs.
  EXPECT_THROW(
      dragger.StartDragging(
          CPoint(1, 1), [](CPoint, CPoint) { throw std::runtime_error("at once"); }, false),
      std::runtime_error);
  EXPECT_EQ(QWidget::mouseGrabber(), nullptr);
  // On a move, inside the loop.
  Script({[&] { SendMouse(chart, QEvent::MouseMove, QPoint(5, 5)); }});
  EXPECT_THROW(dragger.StartDragging(
                   CPoint(1, 1),
                   [](CPoint from, CPoint to) {
                     // The start call has from equal to to and passes, so only the move throws.
                     if (!(from == to)) throw std::runtime_error("on a move");
                   },
                   false),
               std::runtime_error);
}

}  // namespace
