// The chart control: which passes each draw level runs, a failing pass reported once per kind,
// repaint requests, the axes mode chosen by the first series, hit testing, the click, double-click,
// key and wheel dispatch, the notifications to the parent, and the order of destruction.
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <QApplication>
#include <QKeyEvent>
#include <QLineEdit>
#include <QVBoxLayout>
#include <QWheelEvent>
#include <QtGlobal>
#include <algorithm>
#include <boost/make_shared.hpp>
#include <functional>
#include <stdexcept>
#include <string>
#include <vector>

#include "chart_probes.h"
#include "quarn/chart/annotation.h"
#include "quarn/chart/circle_series.h"
#include "quarn/chart/color_axis.h"
#include "quarn/chart/depth_axis.h"
#include "quarn/chart/series3d.h"
#include "quarn/chart/surface_series.h"

using namespace Quarn::Chart;
using probes::Counts;

namespace {

struct LevelCase {
  int level;
  // The background passes run with a full redraw, or once, at the first repaint from the axes
  // down after it (a full redraw paints the background onto the series layer only); the layout
  // runs with a full redraw only.
  int background, axes, series, top, afterDraw, layout;
};

class DrawLevels : public testing::TestWithParam<LevelCase> {};

TEST_P(DrawLevels, RunTheirPasses) {
  const LevelCase c = GetParam();
  probes::PlacedChart placed;
  ChartCtrl& chart = *placed.chart;
  Counts counts;
  chart.AddSeries(boost::shared_ptr<Series>(new probes::ProbeSeries(chart, counts)));
  chart.AddTool(boost::shared_ptr<Tool>(new probes::ProbeTool(chart, counts)));
  placed.Layout();  // the layers exist, as after the first paint
  counts.clear();
  probes::NotifyLog log(chart, true);

  Canvas target;
  target.Init(chart.GetClientRect());
  chart.OnDraw(target, chart.GetClientRect(), c.level);

  EXPECT_EQ(counts["background"], c.background);
  EXPECT_EQ(counts["axes"], c.axes);
  EXPECT_EQ(counts["series"], c.series);
  EXPECT_EQ(counts["afterSeries"], c.series);
  EXPECT_EQ(counts["top"], c.top);
  EXPECT_EQ(counts["clip"], c.layout);
  const std::vector<int> codes = log.Codes();
  EXPECT_EQ(std::count(codes.begin(), codes.end(), NM_CHART_BEFORE_SERIES), c.series);
  ASSERT_FALSE(log.entries.empty());
  EXPECT_EQ(log.entries.back().code, NM_CHART_AFTER_DRAW);
  EXPECT_EQ(log.entries.back().object, &target);
  EXPECT_EQ(std::count(codes.begin(), codes.end(), NM_CHART_AFTER_DRAW), c.afterDraw);

  // The background layer, once drawn, serves every later repaint below a full redraw.
  if (c.level < 8) {
    counts.clear();
    chart.OnDraw(target, chart.GetClientRect(), c.level);
    EXPECT_EQ(counts["background"], 0);
  }
}

INSTANTIATE_TEST_SUITE_P(
    ChartCtrl, DrawLevels,
    testing::Values(
        // level, background, axes, series, top, after-draw notifications, layout
        LevelCase{8, 1, 1, 1, 1, 1, 1}, LevelCase{9, 1, 1, 1, 1, 1, 1},
        LevelCase{7, 1, 1, 1, 1, 1, 0}, LevelCase{6, 1, 1, 1, 1, 1, 0},
        LevelCase{5, 0, 0, 1, 1, 1, 0}, LevelCase{4, 0, 0, 1, 1, 1, 0},
        LevelCase{3, 0, 0, 0, 1, 1, 0}, LevelCase{2, 1, 1, 0, 1, 1, 0},
        LevelCase{1, 0, 0, 0, 1, 1, 0}, LevelCase{0, 0, 0, 0, 1, 1, 0},
        LevelCase{-1, 0, 0, 0, 0, 1, 0}, LevelCase{-5, 0, 0, 0, 0, 1, 0}));

TEST(ChartCtrl, UpdatingChartDrawsAndSendsNothing) {
  probes::PlacedChart placed;
  ChartCtrl& chart = *placed.chart;
  Counts counts;
  auto series = boost::shared_ptr<Series>(new probes::ProbeSeries(chart, counts));
  chart.AddSeries(series);
  series->BeginUpdate();
  series->BeginUpdate();
  series->EndUpdate();
  EXPECT_TRUE(chart.IsUpdating());  // two begins, one end: still updating
  probes::NotifyLog log(chart, true);
  placed.Layout();
  EXPECT_EQ(counts["series"], 0);
  EXPECT_TRUE(log.entries.empty());
  series->EndUpdate();
  chart.SetUpdating(false);  // already 0: stays 0
  chart.SetUpdating(true);
  chart.SetUpdating(false);
  EXPECT_FALSE(chart.IsUpdating());
}

TEST(ChartCtrl, PaintClearsThePendingLevelEvenWhileUpdating) {
  probes::PlacedChart placed;
  ChartCtrl& chart = *placed.chart;
  placed.window.show();
  chart.NotifyUpdate(ChartCtrl::DrawAll);
  chart.SetUpdating(true);
  (void)chart.grab();
  EXPECT_EQ(chart.GetPendingDrawLevel(), ChartCtrl::DrawTop);
  chart.SetUpdating(false);
}

TEST(ChartCtrl, NotifyUpdateOnlyRaisesTheLevel) {
  probes::PlacedChart placed;
  ChartCtrl& chart = *placed.chart;
  placed.window.show();
  (void)chart.grab();
  EXPECT_EQ(chart.GetPendingDrawLevel(), ChartCtrl::DrawTop);
  chart.NotifyUpdate(ChartCtrl::DrawAxes);
  EXPECT_EQ(chart.GetPendingDrawLevel(), ChartCtrl::DrawAxes);
  chart.NotifyUpdate(ChartCtrl::DrawAll);
  chart.NotifyUpdate(ChartCtrl::DrawAxes);
  EXPECT_EQ(chart.GetPendingDrawLevel(), ChartCtrl::DrawAll);
  (void)chart.grab();
  chart.Invalidate(false);
  EXPECT_EQ(chart.GetPendingDrawLevel(), ChartCtrl::DrawTop);
}

// A tool that asks for a full repaint from inside a draw: the level rises, no paint loop starts.
class InvalidatingTool : public Tool {
 public:
  explicit InvalidatingTool(ChartCtrl& chart) : Tool(chart, ToolZoom) {}
  void OnDrawAfterCursor(Canvas&) override {
    drawingSeen = GetChart().IsDrawing();
    GetChart().Invalidate(true);
  }
  bool drawingSeen = false;
};

TEST(ChartCtrl, InvalidateDuringDrawOnlyRaisesTheLevel) {
  probes::PlacedChart placed;
  ChartCtrl& chart = *placed.chart;
  placed.window.show();
  auto tool = boost::shared_ptr<InvalidatingTool>(new InvalidatingTool(chart));
  chart.AddTool(tool);
  (void)chart.grab();
  EXPECT_TRUE(tool->drawingSeen);
  EXPECT_FALSE(chart.IsDrawing());
  // The paint cleared the level after the draw raised it.
  EXPECT_EQ(chart.GetPendingDrawLevel(), ChartCtrl::DrawTop);
}

// ---- a failing pass ----

// The warnings Qt logs while a test runs.
std::vector<std::string>& Warnings() {
  static std::vector<std::string> warnings;
  return warnings;
}

void KeepWarning(QtMsgType type, const QMessageLogContext&, const QString& text) {
  if (type == QtWarningMsg) Warnings().push_back(text.toStdString());
}

// A series whose drawing throws what it is set to throw.
class FailingSeries : public Series {
 public:
  explicit FailingSeries(ChartCtrl& chart) : Series(chart) {}
  void OnDraw(Canvas&) override {
    if (fail_) fail_();
  }
  std::function<void()> fail_;
};

TEST(ChartCtrl, AFailingPassIsReportedOncePerKindAndTheChartDrawsOn) {
  Counts counts;
  probes::PlacedChart placed;
  ChartCtrl& chart = *placed.chart;
  chart.AddTool(boost::shared_ptr<Tool>(new probes::ProbeTool(chart, counts)));
  auto series = boost::make_shared<FailingSeries>(chart);
  chart.AddSeries(series);
  Warnings().clear();
  const QtMessageHandler previous = qInstallMessageHandler(KeepWarning);
  const auto frame = [&] {
    Canvas canvas;
    canvas.Init(chart.GetClientRect());
    chart.OnDraw(canvas, chart.GetClientRect(), ChartCtrl::DrawAll);
  };
  const struct {
    std::function<void()> fail;
    std::size_t warnings;  // after three frames
  } cases[] = {
      {[] { throw std::runtime_error("no values"); }, 1},
      {[] { throw std::runtime_error("no values"); }, 1},  // the same kind again: nothing new
      {[] { throw std::runtime_error("no axis"); }, 2},    // another message
      {[] { throw std::out_of_range("no values"); }, 3},   // another type
      {[] { throw 7; }, 4},                                // not an exception class
  };
  for (const auto& c : cases) {
    series->fail_ = c.fail;
    counts.clear();
    for (int i = 0; i < 3; ++i) frame();
    EXPECT_EQ(Warnings().size(), c.warnings);
    // Each frame ran up to the failing series, and the chart is ready for the next one.
    EXPECT_EQ(counts["axes"], 3);
    EXPECT_EQ(counts["afterSeries"], 0);
    EXPECT_FALSE(chart.IsDrawing());
  }
  series->fail_ = nullptr;
  counts.clear();
  frame();
  EXPECT_EQ(counts["top"], 1);
  qInstallMessageHandler(previous);
  ASSERT_EQ(Warnings().size(), 4u);
  EXPECT_THAT(Warnings()[0], testing::HasSubstr("std::runtime_error: no values"));
  EXPECT_THAT(Warnings()[2], testing::HasSubstr("std::out_of_range: no values"));
  EXPECT_THAT(Warnings()[3], testing::HasSubstr("unknown exception"));
}

TEST(ChartCtrl, FirstSeriesChoosesTheAxesMode) {
  Counts counts;
  {
    probes::PlacedChart placed;
    ChartCtrl& chart = *placed.chart;
    struct Polar : PolarSeries {
      using PolarSeries::PolarSeries;
      void OnDraw(Canvas&) override {}
    };
    chart.AddSeries(boost::shared_ptr<Series>(new Polar(chart)));
    EXPECT_EQ(chart.GetAxes().GetMode(), Axes::Polar);
  }
  {
    probes::PlacedChart placed;
    ChartCtrl& chart = *placed.chart;
    chart.AddSeries(boost::shared_ptr<Series>(new probes::ProbeSeries(chart, counts)));
    struct Polar : PolarSeries {
      using PolarSeries::PolarSeries;
      void OnDraw(Canvas&) override {}
    };
    chart.AddSeries(boost::shared_ptr<Series>(new Polar(chart)));  // not the first: no change
    EXPECT_EQ(chart.GetAxes().GetMode(), Axes::Rectangular);
    // A new chart shows only its bottom and left axes; the second series changes none of that.
    EXPECT_FALSE(chart.GetRightAxis().IsVisible());
    EXPECT_FALSE(chart.GetDepthAxis().IsVisible());
  }
  struct Surface : SurfaceSeries {
    using SurfaceSeries::SurfaceSeries;
    void OnDraw(Canvas&) override {}
  };
  struct Plane : PlaneSeries3d {
    using PlaneSeries3d::PlaneSeries3d;
    void OnDraw(Canvas&) override {}
  };
  {
    probes::PlacedChart placed;
    ChartCtrl& chart = *placed.chart;
    chart.GetRightAxis().SetVisible(false);
    chart.AddSeries(boost::shared_ptr<Series>(new Surface(chart)));
    EXPECT_TRUE(chart.GetRightAxis().IsVisible());
    EXPECT_FALSE(chart.GetDepthAxis().IsVisible());
  }
  {
    probes::PlacedChart placed;
    ChartCtrl& chart = *placed.chart;
    chart.AddSeries(boost::shared_ptr<Series>(new Plane(chart)));
    EXPECT_FALSE(chart.GetRightAxis().IsVisible());
    EXPECT_TRUE(chart.GetDepthAxis().IsVisible());
  }
}

TEST(ChartCtrl, ZoomOutNotifiesOnceWithoutAnAxis) {
  probes::PlacedChart placed;
  ChartCtrl& chart = *placed.chart;
  chart.GetTopDepthAxis().SetAutomatic(true);
  chart.GetBottomAxis().SetMinMax(1, 2);
  probes::NotifyLog log(chart);
  chart.ZoomOut(true, true, false);
  EXPECT_TRUE(chart.GetBottomAxis().IsAutomatic());
  EXPECT_TRUE(chart.GetLeftAxis().IsAutomatic());
  EXPECT_FALSE(chart.GetTopDepthAxis().IsAutomaticMinimum());
  EXPECT_FALSE(chart.GetTopDepthAxis().IsAutomaticMaximum());
  ASSERT_EQ(log.entries.size(), 1u);
  EXPECT_EQ(log.entries[0].code, NM_CHART_AXIS_CHANGED);
  EXPECT_EQ(log.entries[0].object, nullptr);
  EXPECT_EQ(log.entries[0].id, 7u);
  EXPECT_EQ(chart.GetPendingDrawLevel(), ChartCtrl::DrawAll);
}

TEST(ChartCtrl, WithoutAWindowNothingIsSent) {
  ChartCtrl chart;
  probes::NotifyLog log(chart, true);
  EXPECT_EQ(chart.SendMessageToParent(NM_CLICK), 0);
  EXPECT_EQ(chart.SendGestureNotifyMessage(1, CPoint(1, 2), 3), 0);
  chart.ZoomOut(true, true, true);
  EXPECT_TRUE(log.entries.empty());
}

TEST(ChartCtrl, SquashedPlotIsNormalised) {
  probes::PlacedChart placed(40, 30);
  Counts counts;
  placed.chart->AddTool(boost::shared_ptr<Tool>(new probes::ProbeTool(*placed.chart, counts, 25)));
  placed.Layout();
  const CRect plot = placed.chart->GetChartPlot();
  EXPECT_EQ(plot.Width(), 0);
  EXPECT_EQ(plot.Height(), 0);
}

// A fixture with a plot inset by 20 pixels, an annotation, a header, the legend, an axis and a
// cursor placed apart from each other.
class Dispatch : public testing::Test {
 protected:
  Dispatch() : placed(300, 200), chart(*placed.chart) {
    tool = boost::shared_ptr<probes::ProbeTool>(new probes::ProbeTool(chart, counts, 20));
    chart.AddTool(tool);
    annotation = boost::shared_ptr<Annotation>(new Annotation(chart));
    annotation->SetLeft(30);
    annotation->SetTop(30);
    annotation->SetWidth(20);
    annotation->SetHeight(20);
    chart.AddAnnotation(annotation);
    // No panel margins: the plot is the chart inset by the tool's 20 pixels, short of the legend.
    chart.GetPanel().SetMarginTop(0);
    chart.GetPanel().SetMarginLeft(0);
    chart.GetPanel().SetMarginRight(0);
    chart.GetPanel().SetMarginBottom(0);
    // A header placed by hand in the top margin takes no band of its own.
    chart.GetHeader().SetLines({L"Title"});
    chart.GetHeader().SetCustomPosition(true);
    chart.GetHeader().SetLeft(100);
    // One entry in a legend at the right.
    chart.GetLegend().SetCustomItem(true);
    auto item = boost::shared_ptr<LegendItem>(new LegendItem);
    item->SetName(L"S");
    chart.GetLegend().AddItem(item);
    chart.GetLegend().SetPosition(Legend::Right);
    // The axes take no room from the plot (the set is hidden), but the bottom axis is laid out
    // below the plot and, with a series, is there to be hit.
    chart.GetAxes().SetVisible(false);
    series = boost::shared_ptr<probes::ProbeSeries>(new probes::ProbeSeries(chart, counts));
    chart.AddSeries(series);
    cursor = boost::shared_ptr<probes::ProbeCursor>(
        new probes::ProbeCursor(chart, CRect(100, 50, 110, 150)));
    // Values along the bottom instead of a label row above the plot: the layout stays the chart's
    // own.
    cursor->GetMarker().SetFixedPosition(true);
    chart.AddCursor(cursor);
    placed.Layout();
  }
  Counts counts;
  probes::PlacedChart placed;
  ChartCtrl& chart;
  boost::shared_ptr<probes::ProbeTool> tool;
  boost::shared_ptr<Annotation> annotation;
  boost::shared_ptr<probes::ProbeCursor> cursor;
  boost::shared_ptr<probes::ProbeSeries> series;
};

TEST_F(Dispatch, HitTestFlagsAndObjects) {
  struct Case {
    CPoint point;
    unsigned long flags;
    const void* object;
  };
  const Case cases[] = {
      {CPoint(60, 100), 0x2, nullptr},            // empty plot
      {CPoint(35, 35), 0x802, annotation.get()},  // annotation in the plot
      {CPoint(120, 5), 0x4, nullptr},             // header: no object
      {CPoint(105, 100), 0x202, cursor.get()},    // cursor in the plot
      {chart.GetLegend().GetLegendRect().CenterPoint(), 0x40,
       &chart.GetLegend()},                              // legend beside the plot
      {CPoint(150, 190), 0x80, &chart.GetBottomAxis()},  // axis below the plot
      {CPoint(5, 5), 0x0, nullptr},                      // panel margin
  };
  for (const auto& c : cases) {
    ChartBase* object = reinterpret_cast<ChartBase*>(1);
    const HitFlags flags = chart.HitTest(c.point, object, true);
    EXPECT_EQ(flags.to_ulong(), c.flags) << c.point.x << "," << c.point.y;
    EXPECT_EQ(object, c.object) << c.point.x << "," << c.point.y;
  }
  const CRect legend = chart.GetLegend().GetLegendRect();
  EXPECT_GT(legend.left, 250);
  EXPECT_EQ(chart.GetChartPlot(), CRect(20, 20, legend.left - 20, 180));
}

TEST_F(Dispatch, ClickOnEmptyPlotGoesToActiveCursorThenToolsThenNotifies) {
  probes::NotifyLog log(chart);
  chart.OnWndMsg(MouseMessage(ChartMessage::Type::LButtonDown, CPoint(60, 100)));
  EXPECT_EQ(cursor->clicks.size(), 1u);  // the active cursor has the first chance
  EXPECT_EQ(counts["toolClick"], 1);     // it did not take it
  EXPECT_THAT(log.Codes(), testing::ElementsAre(NM_CLICK));

  cursor->takeClicks = true;
  chart.OnWndMsg(MouseMessage(ChartMessage::Type::LButtonDown, CPoint(60, 100)));
  EXPECT_EQ(counts["toolClick"], 1);
  EXPECT_THAT(log.Codes(), testing::ElementsAre(NM_CLICK, NM_CLICK));
}

TEST_F(Dispatch, ClickWithoutActiveCursorGoesToTheToolsOnly) {
  chart.ResetActiveCursor();
  chart.OnWndMsg(MouseMessage(ChartMessage::Type::LButtonDown, CPoint(60, 100)));
  EXPECT_TRUE(cursor->clicks.empty());
  EXPECT_EQ(counts["toolClick"], 1);
}

TEST_F(Dispatch, ClickOnAnnotationInsidePlotAsksNoCursor) {
  chart.OnWndMsg(MouseMessage(ChartMessage::Type::LButtonDown, CPoint(35, 35)));
  EXPECT_TRUE(cursor->clicks.empty());
  EXPECT_EQ(counts["toolClick"], 1);
}

TEST_F(Dispatch, ClickOnCursorMakesItActiveBeforeItGetsTheClick) {
  auto other = boost::shared_ptr<probes::ProbeCursor>(
      new probes::ProbeCursor(chart, CRect(200, 50, 210, 150)));
  chart.AddCursor(other);
  chart.SetActiveCursor(cursor);
  chart.OnWndMsg(MouseMessage(ChartMessage::Type::LButtonDown, CPoint(205, 60)));
  EXPECT_EQ(chart.GetActiveCursor(), boost::shared_ptr<Cursor>(other));
  ASSERT_EQ(other->clicks.size(), 1u);
  EXPECT_EQ(other->clicks[0], 0x202u);
  EXPECT_TRUE(cursor->clicks.empty());
  EXPECT_EQ(counts["toolClick"], 0);  // a cursor click ends the dispatch
}

TEST_F(Dispatch, ToolThatConsumesAMessageHidesItFromTheChart) {
  probes::NotifyLog log(chart);
  tool->consume = true;
  chart.OnWndMsg(MouseMessage(ChartMessage::Type::LButtonDown, CPoint(60, 100)));
  EXPECT_TRUE(log.entries.empty());
  EXPECT_TRUE(cursor->clicks.empty());
}

TEST_F(Dispatch, DoubleClicks) {
  probes::NotifyLog log(chart);
  chart.GetBottomAxis().SetMinMax(0, 1);
  // On an axis: automatic again, a full repaint, -101 with the axis and no -3.
  chart.OnWndMsg(MouseMessage(ChartMessage::Type::LButtonDblClk, CPoint(150, 190)));
  EXPECT_TRUE(chart.GetBottomAxis().IsAutomatic());
  // Already automatic: still notified.
  chart.OnWndMsg(MouseMessage(ChartMessage::Type::LButtonDblClk, CPoint(150, 190)));
  // Empty space: -3.
  chart.OnWndMsg(MouseMessage(ChartMessage::Type::LButtonDblClk, CPoint(60, 100)));
  // Right button: -6.
  chart.OnWndMsg(MouseMessage(ChartMessage::Type::RButtonDblClk, CPoint(60, 100)));
  EXPECT_THAT(log.Codes(), testing::ElementsAre(NM_CHART_AXIS_CHANGED, NM_CHART_AXIS_CHANGED,
                                                NM_DBLCLK, NM_RDBLCLK));
  EXPECT_EQ(log.entries[0].object, &chart.GetBottomAxis());
}

TEST_F(Dispatch, DoubleClickOnColourAxisRescalesTheTopDepthAxis) {
  auto colorAxis = boost::shared_ptr<Axis>(new ColorAxis(chart, false, true));
  colorAxis->SetRect(CRect(285, 100, 300, 170));
  chart.GetCustomAxes().Add(colorAxis);
  chart.GetTopDepthAxis().SetMinMax(0, 1);
  probes::NotifyLog log(chart);
  chart.OnWndMsg(MouseMessage(ChartMessage::Type::LButtonDblClk, CPoint(290, 120)));
  EXPECT_TRUE(chart.GetTopDepthAxis().IsAutomatic());
  ASSERT_EQ(log.entries.size(), 1u);
  EXPECT_EQ(log.entries[0].object, &chart.GetTopDepthAxis());
}

TEST_F(Dispatch, KeysSentAsEventsReachTheActiveCursorOrThePArent) {
  QKeyEvent left(QEvent::KeyPress, Qt::Key_Left, Qt::NoModifier, QString(), true, 3);
  QApplication::sendEvent(&chart, &left);
  EXPECT_TRUE(left.isAccepted());
  ASSERT_EQ(cursor->keys.size(), 1u);
  EXPECT_EQ(cursor->keys[0].key, kVkLeft);
  EXPECT_EQ(cursor->keys[0].repeat, 3u);
  EXPECT_EQ(cursor->keys[0].flags, kKeyFlagRepeat);

  // An active cursor that no longer exists: the key takes the default way (to the parent).
  chart.RemoveCursor(boost::shared_ptr<Cursor>(cursor));
  cursor.reset();
  QKeyEvent right(QEvent::KeyPress, Qt::Key_Right, Qt::NoModifier);
  QApplication::sendEvent(&chart, &right);
  EXPECT_FALSE(right.isAccepted());
}

TEST_F(Dispatch, WheelSentAsEventReachesTheTools) {
  const QPointF at(60, 100);
  QWheelEvent wheel(at, chart.mapToGlobal(at), QPoint(), QPoint(0, 120), Qt::NoButton,
                    Qt::ControlModifier, Qt::NoScrollPhase, false);
  QApplication::sendEvent(&chart, &wheel);
  ASSERT_FALSE(tool->messages.empty());
  const ChartMessage& m = tool->messages.back();
  EXPECT_EQ(m.type, ChartMessage::Type::MouseWheel);
  EXPECT_EQ(m.wheelDelta, kWheelDelta);
  EXPECT_EQ(m.point, CPoint(60, 100));
  EXPECT_EQ(m.keys, kMkControl);
}

TEST(ChartCtrl, EachGestureNotificationCarriesItsOwnValues) {
  probes::PlacedChart placed;
  std::vector<ChartGestureNotify> seen;
  auto c =
      placed.chart->ConnectGestureNotify([&](const ChartGestureNotify& n) { seen.push_back(n); });
  EXPECT_EQ(placed.chart->SendGestureNotifyMessage(-200, CPoint(1, 2), 10), 1);
  EXPECT_EQ(placed.chart->SendGestureNotifyMessage(-201, CPoint(3, 4), 20), 1);
  EXPECT_TRUE(seen.empty());  // queued, not sent
  QApplication::processEvents();
  ASSERT_EQ(seen.size(), 2u);
  EXPECT_EQ(seen[0].code, -200);
  EXPECT_EQ(seen[0].x, 1);
  EXPECT_EQ(seen[0].value, 10);
  EXPECT_EQ(seen[1].code, -201);
  EXPECT_EQ(seen[1].y, 4);
  EXPECT_EQ(seen[1].value, 20);
}

// An in-place editor that reports to the chart when it closes.
class ReportingEditor : public QLineEdit {
 public:
  ReportingEditor(ChartCtrl& chart, int& seriesSeen)
      : QLineEdit(&chart), chart_(chart), seen_(seriesSeen) {}
  ~ReportingEditor() override { seen_ = static_cast<int>(chart_.GetSeriesCount()); }

 private:
  ChartCtrl& chart_;
  int& seen_;
};

TEST(ChartCtrl, DestructionClosesEditorsWhileTheChartIsWhole) {
  int seen = -1;
  {
    auto* chart = new ChartCtrl;
    chart->Create(CRect(0, 0, 100, 50), nullptr, 1);
    Counts counts;
    chart->AddSeries(boost::shared_ptr<Series>(new probes::ProbeSeries(*chart, counts)));
    new ReportingEditor(*chart, seen);
    delete chart;
  }
  EXPECT_EQ(seen, 1);
}

TEST(ChartCtrl, AttachTakesThePlaceholdersPlace) {
  QWidget dialog;
  auto* layout = new QVBoxLayout(&dialog);
  auto* placeholder = new QWidget;
  placeholder->setWindowTitle(QStringLiteral("Chart"));
  layout->addWidget(placeholder);
  auto* chart = new ChartCtrl;
  ASSERT_TRUE(chart->Attach(placeholder, 1234));
  EXPECT_EQ(layout->indexOf(chart), 0);
  EXPECT_EQ(layout->count(), 1);
  EXPECT_EQ(chart->parentWidget(), &dialog);
  EXPECT_EQ(chart->GetDlgCtrlID(), 1234u);
  EXPECT_TRUE(chart->IsWindow());
}

}  // namespace
