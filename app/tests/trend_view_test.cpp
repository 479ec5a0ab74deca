// The trend view offscreen over a scripted link: opening, channel and unit switches, points
// reaching the series, the window, the export, the arrow keys and a thread that stops itself.
#include <QAccessible>
#include <QAbstractButton>
#include <QComboBox>
#include <QDateTime>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QTest>

#include <quarn/chart/axis.h>
#include <quarn/chart/axis_pan_tool.h>
#include <quarn/chart/axis_zoom_tool.h>
#include <quarn/chart/chart_ctrl.h>
#include <quarn/chart/series.h>

#include <gtest/gtest.h>

#include "acquisition_support.h"
#include "core/app_events.h"
#include "core/trend_sample.h"
#include "test_support.h"
#include "ui/app_context.h"
#include "ui/trend_view.h"

namespace {

using namespace kmx::app;

// Members are built in declaration order. The private home therefore sets the settings and data
// folders before the context and the view exist, and the view gets a context already built. Metric
// units are set before OnInitialUpdate, so the channel lists open with the metric channels.
class TrendViewTest : public ::testing::Test {
 protected:
  TrendViewTest() : context_{link_, prompt_, {}, {}, {}} {
    context_.runtime.UnitSystem = 1;
    view_.resize(900, 700);
    EXPECT_TRUE(view_.OnInitialUpdate());
  }

  // Each sample has the temperature with one decimal and a trailing space, and fixed group-0 texts
  // 0.10, 0.20 and 0.30. Its stamp is at 10:00:second of the 14th, and it is tagged with the
  // current unit system so it matches the lists.
  OverallTexts Texts(double temperature, int second, int ms = 0) {
    OverallTexts t;
    t.temperature = QString::number(temperature, 'f', 1).toStdWString() + L" ";
    t.values[0] = {L"0.10 ", L"0.20 ", L"0.30 "};
    t.stamp = {2026, 12, 1, 14, 10, 0, static_cast<uint16_t>(second), static_cast<uint16_t>(ms)};
    t.time = OverallTimeText(t.stamp);
    t.unitSystem = context_.runtime.UnitSystem;
    return t;
  }

  kmx::apptest::ScriptedLink link_;
  kmx::apptest::ScriptedPrompt prompt_;
  kmx::apptest::PrivateHome home_;
  AppContext context_;
  TrendView view_{context_, 0};
};

// In metric every chart opens on channel 0, axis X and a zero value, with only Start enabled.
TEST_F(TrendViewTest, OpensWithChannelZeroAndAxisXEverywhere) {
  for (int i = 0; i < 4; ++i) {
    EXPECT_EQ(view_.channelCombo(i)->count(), 24);
    EXPECT_EQ(view_.channelCombo(i)->currentText(), "Temperature");
    EXPECT_EQ(view_.axisCombo(i)->currentText(), "X");
    EXPECT_EQ(view_.valueEdit(i)->text(), "0.00 ");
  }
  EXPECT_TRUE(view_.startButton()->isEnabled());
  EXPECT_FALSE(view_.stopButton()->isEnabled());
  EXPECT_FALSE(view_.exportButton()->isEnabled());
  EXPECT_TRUE(view_.metricButton()->isChecked());
}

// Every chart zooms with the mouse wheel and pans; a channel change sets the charts up again
// without piling up tools.
TEST_F(TrendViewTest, EveryChartHasTheZoomAndPanTools) {
  // A channel change sets the charts up again. Exactly two tools per chart, zoom first and pan
  // second, shows they are replaced rather than added again.
  view_.channelCombo(1)->setCurrentIndex(1);
  for (int i = 0; i < 4; ++i) {
    Quarn::Chart::ChartCtrl& chart = *view_.chart(i);
    ASSERT_EQ(chart.GetToolCount(), 2u);
    auto* zoom = dynamic_cast<Quarn::Chart::AxisZoomTool*>(chart.GetTool(0).get());
    ASSERT_NE(zoom, nullptr);
    EXPECT_TRUE(zoom->IsMouseWheelEnabled());
    EXPECT_NE(dynamic_cast<Quarn::Chart::AxisPanTool*>(chart.GetTool(1).get()), nullptr);
  }
}

TEST_F(TrendViewTest, SamplesReachTheSeriesAndAChannelChangeEmptiesEveryTrend) {
  // Axis index 2 makes chart 1 plot values[0][2] = 0.3, while chart 0 stays on temperature, whose
  // third sample is 22.0. The time field shows the date and the time to tenths.
  view_.channelCombo(1)->setCurrentIndex(1);  // X acceleration RMS
  view_.axisCombo(1)->setCurrentIndex(2);
  for (int s = 0; s < 3; ++s) view_.ShowTrendSample(Texts(20.0 + s, s));
  view_.SyncSeries();
  EXPECT_EQ(view_.buffers().Size(), 3u);
  EXPECT_EQ(view_.series(0)->GetSize(), 3u);
  EXPECT_EQ(view_.series(0)->GetYValues()[2], 22.0);
  EXPECT_EQ(view_.series(1)->GetYValues()[0], 0.3);
  EXPECT_EQ(view_.valueEdit(0)->text(), "22.0 ");
  EXPECT_EQ(view_.timeEdit()->text(), "12/14/2026  10:00:02.0");

  // Changing any one chart's channel empties the shared buffers and all four series.
  view_.channelCombo(2)->setCurrentIndex(3);
  EXPECT_EQ(view_.buffers().Size(), 0u);
  for (int i = 0; i < 4; ++i) EXPECT_EQ(view_.series(i)->GetSize(), 0u);
}

TEST_F(TrendViewTest, TheWindowRebuildsTheSeriesWhenItDrops) {
  // The trend size is read at start, so the view is started and stopped before the samples are fed
  // by hand. Twenty samples 1 s apart keep seconds 12 to 19, and chart 3, on temperature, starts
  // at 12.0.
  view_.trendSizeEdit()->setText("0.1");  // 6 s
  view_.OnStart();
  view_.OnStop();
  for (int s = 0; s < 20; ++s) {
    view_.ShowTrendSample(Texts(s, s));
    view_.SyncSeries();
  }
  EXPECT_EQ(view_.buffers().Size(), 8u);
  EXPECT_EQ(view_.series(3)->GetSize(), 8u);
  EXPECT_EQ(view_.series(3)->GetYValues()[0], 12.0);
  EXPECT_DOUBLE_EQ(view_.series(3)->GetXValues()[7], view_.buffers().Time(7));
}

// The series keep up with the sliding window however many samples come between two syncs: a
// few (the oldest points dropped, the new ones appended) or more than the window holds.
TEST_F(TrendViewTest, TheSeriesMirrorTheWindowWhateverComesBetweenSyncs) {
  // The batches bring the total to 1, 4, 9, 10, 22, 24 and 31 samples. The batch of 12 brings more
  // than the 8 samples a 6 s window keeps. The series' cached minimum and maximum X must follow
  // the window as well.
  view_.trendSizeEdit()->setText("0.1");  // 6 s
  view_.OnStart();
  view_.OnStop();
  int second = 0;
  for (const int batch : {1, 3, 5, 1, 12, 2, 7}) {
    for (int k = 0; k < batch; ++k, ++second) view_.ShowTrendSample(Texts(second * 1.5, second));
    view_.SyncSeries();
    const std::size_t n = view_.buffers().Size();
    for (int i = 0; i < TrendView::kCharts; ++i) {
      auto* series = view_.series(i);
      ASSERT_EQ(series->GetSize(), n) << "after " << second << " samples";
      for (std::size_t k = 0; k < n; ++k) {
        const auto at = static_cast<unsigned>(k);
        ASSERT_EQ(series->GetXValues()[at], view_.buffers().Time(k)) << second << " " << k;
        ASSERT_EQ(series->GetYValues()[at], view_.buffers().Value(i, k)) << second << " " << k;
      }
      EXPECT_EQ(series->GetXValues().GetMinValue(), view_.buffers().Time(0));
      EXPECT_EQ(series->GetXValues().GetMaxValue(), view_.buffers().Time(n - 1));
    }
  }
}

TEST_F(TrendViewTest, UnitSwitchRefillsTheChannelLists) {
  // Imperial offers 20 channels instead of 24, resets each selection to channel 0 and empties the
  // trends.
  view_.ShowTrendSample(Texts(1, 1));
  view_.channelCombo(0)->setCurrentIndex(5);
  view_.imperialButton()->click();
  EXPECT_EQ(context_.runtime.UnitSystem, 0);
  EXPECT_EQ(view_.channelCombo(0)->count(), 20);
  EXPECT_EQ(view_.channelCombo(0)->currentIndex(), 0);
  EXPECT_EQ(view_.buffers().Size(), 0u);
  view_.metricButton()->click();
  EXPECT_EQ(view_.channelCombo(3)->count(), 24);
}

TEST_F(TrendViewTest, TrendSizeIsCheckedAtStart) {
  // The size is checked only when Start is pressed: "0.05" and text that is no number leave the
  // run flag unset, while 60 starts.
  for (const auto& [text, starts] :
       {std::pair{"0.05", false}, std::pair{"60", true}, std::pair{"abc", false}}) {
    view_.trendSizeEdit()->setText(text);
    view_.OnStart();
    EXPECT_EQ(view_.flags().run.load(), starts) << text;
    view_.OnStop();
  }
}

TEST_F(TrendViewTest, AThreadThatStopsItselfEnablesStartAgain) {
  // Every overall read fails with a port error, so the thread ends by itself and reports it. The
  // short wait gives the view time to handle that end before its buttons are checked.
  link_.overallDefault = KMX_ERR_PORT_OPEN;
  view_.OnStart();
  EXPECT_TRUE(view_.exportButton()->isEnabled());
  ASSERT_TRUE(QTest::qWaitFor([&] { return !prompt_.messages.empty(); }, 5000));
  EXPECT_EQ(prompt_.messages[0].text, "Stop recv data! Error Code = 80001");
  QTest::qWait(20);
  EXPECT_TRUE(view_.startButton()->isEnabled());
  EXPECT_FALSE(view_.stopButton()->isEnabled());
}

TEST_F(TrendViewTest, LiveDataFromTheThreadAndTheExport) {
  // The scripted link feeds at least three samples before stopping. The export is answered with a
  // path without an extension, so the file is found as trend.csv. Its date comes from the link's
  // first stamp.
  view_.OnStart();
  ASSERT_TRUE(QTest::qWaitFor([&] { return view_.buffers().Size() >= 3; }, 5000));
  view_.OnStop();
  QTest::qWait(10);
  EXPECT_EQ(view_.statusEdit()->text(), "");
  const QString path = QString::fromStdString((home_.root() / "trend").string());
  prompt_.fileAnswers = {path};
  view_.OnExportCsv();
  EXPECT_EQ(prompt_.messages.back().text, "Export overall data success!");
  const std::string text = kmx::apptest::ReadText((home_.root() / "trend.csv"));
  EXPECT_EQ(text.rfind("Date,02/03/2026\r\nTime,Temperature C,", 0), 0u) << text;
}

// The bottom axis is a date-time axis over the samples' times: drawn, it spans the stored window
// from the oldest to the newest sample (plus its pixel margins), not some other range of days;
// also while the window holds a single sample.
TEST_F(TrendViewTest, TheTimeAxisSpansTheStoredSamples) {
  // The view is shown so that grab paints the charts and their axes compute a range. With one
  // sample the span is taken as at least one second. The axis must cover first to last with less
  // than 20% to spare.
  view_.show();
  constexpr double kSecond = 1.0 / 86400.0;
  for (int count : {1, 10}) {
    SCOPED_TRACE(count);
    view_.OnSelectionChanged();  // empties the trends
    for (int s = 0; s < count; ++s) view_.ShowTrendSample(Texts(20.0 + s, 5 * s));
    view_.SyncSeries();
    const double first = view_.buffers().Time(0);
    const double last = view_.buffers().Time(view_.buffers().Size() - 1);
    const double span = std::max(last - first, kSecond);
    for (int i = 0; i < 4; ++i) {
      SCOPED_TRACE(i);
      view_.chart(i)->grab();
      const auto& bottom = view_.chart(i)->GetBottomAxis();
      EXPECT_TRUE(bottom.IsDateTime());
      EXPECT_LE(bottom.GetMinimum(), first + 1e-9);
      EXPECT_GE(bottom.GetMaximum(), last - 1e-9);
      EXPECT_LT(bottom.GetMaximum() - bottom.GetMinimum(), 1.2 * span)
          << std::fixed << bottom.GetMinimum() << " .. " << bottom.GetMaximum() << " for " << first
          << " .. " << last;
    }
  }
}

// A trend without samples shows the window it is about to fill, ending now, not labels of the
// zero date; a channel change empties the trends and shows it again.
TEST_F(TrendViewTest, EmptyTrendsShowTheWindowEndingNow) {
  // Now is built with day of week and milliseconds zero. An empty trend's axis must end within 2 s
  // of it and span the one-minute default window.
  view_.show();
  auto nowOle = [] {
    const QDateTime t = QDateTime::currentDateTime();
    SYSTEMTIME s{static_cast<uint16_t>(t.date().year()),
                 static_cast<uint16_t>(t.date().month()),
                 0,
                 static_cast<uint16_t>(t.date().day()),
                 static_cast<uint16_t>(t.time().hour()),
                 static_cast<uint16_t>(t.time().minute()),
                 static_cast<uint16_t>(t.time().second()),
                 0};
    return OleDateOfStamp(s);
  };
  constexpr double kSecond = 1.0 / 86400.0;
  for (int round = 0; round < 2; ++round) {
    // In the second round a sample is stored and then a channel change empties the trends again.
    // The axis must return to the window ending now.
    if (round == 1) {
      view_.ShowTrendSample(Texts(20.0, 1));
      view_.SyncSeries();
      view_.channelCombo(0)->setCurrentIndex(2);
    }
    const double now = nowOle();
    for (int i = 0; i < 4; ++i) {
      view_.chart(i)->grab();
      const auto& bottom = view_.chart(i)->GetBottomAxis();
      EXPECT_NEAR(bottom.GetMaximum(), now, 2 * kSecond) << "chart " << i;
      EXPECT_NEAR(bottom.GetMaximum() - bottom.GetMinimum(), 1.0 / (24 * 60), kSecond)
          << "one minute";
    }
  }
}

// A screen reader's toggle action on a unit button switches the program's unit system.
TEST_F(TrendViewTest, TheUnitsSwitchThroughTheAccessibleToggleAction) {
  // The toggle action is sent through the accessibility interface, not a click, and it must switch
  // units and refill the lists just like a click.
  QAccessibleInterface* imperial = QAccessible::queryAccessibleInterface(view_.imperialButton());
  ASSERT_NE(imperial, nullptr);
  ASSERT_NE(imperial->actionInterface(), nullptr);
  imperial->actionInterface()->doAction(QAccessibleActionInterface::toggleAction());
  EXPECT_TRUE(view_.imperialButton()->isChecked());
  EXPECT_EQ(context_.runtime.UnitSystem, 0);
  EXPECT_EQ(view_.channelCombo(0)->count(), 20);
  QAccessible::queryAccessibleInterface(view_.metricButton())
      ->actionInterface()
      ->doAction(QAccessibleActionInterface::toggleAction());
  EXPECT_EQ(context_.runtime.UnitSystem, 1);
  EXPECT_EQ(view_.channelCombo(0)->count(), 24);
}

// Every control is named for a screen reader: buttons by their caption, fields by their label.
TEST_F(TrendViewTest, EveryControlIsNamedByItsCaption) {
  // Widgets that take no focus are skipped, except line edits, which are checked anyway. A
  // button's name must equal its caption exactly.
  for (QWidget* w : view_.findChildren<QWidget*>()) {
    if (w->focusPolicy() == Qt::NoFocus && qobject_cast<QLineEdit*>(w) == nullptr) continue;
    QAccessibleInterface* a = QAccessible::queryAccessibleInterface(w);
    ASSERT_NE(a, nullptr);
    EXPECT_FALSE(a->text(QAccessible::Name).isEmpty()) << w->metaObject()->className();
    if (auto* b = qobject_cast<QAbstractButton*>(w)) {
      EXPECT_EQ(a->text(QAccessible::Name), b->text());
    }
  }
  auto name = [](QWidget* w) {
    return QAccessible::queryAccessibleInterface(w)->text(QAccessible::Name);
  };
  EXPECT_EQ(name(view_.trendSizeEdit()), "Trend Size:");
  EXPECT_EQ(name(view_.timeEdit()), "Time:");
  EXPECT_EQ(name(view_.statusEdit()), "Status");
  // On Linux a combo box's name is its current entry; its own name serves the other platforms.
  EXPECT_EQ(view_.channelCombo(2)->accessibleName(), "Channel 3");
  EXPECT_EQ(view_.axisCombo(0)->accessibleName(), "Axis 1");
}

// Each Up press scales the chart's left maximum by 0.95, giving 100 × 0.95³ = 85.7375 after three
// presses, and it turns the automatic maximum off. Down undoes one step, back to 90.25.
TEST_F(TrendViewTest, UpArrowLowersTheActiveChartsMaximum) {
  auto& axis = view_.chart(0)->GetLeftAxis();
  axis.SetMaximum(100.0, false);
  for (int k = 0; k < 3; ++k) QTest::keyClick(view_.chart(0), Qt::Key_Up);
  EXPECT_NEAR(axis.GetMaximum(), 100.0 * 0.95 * 0.95 * 0.95, 1e-9);
  EXPECT_FALSE(axis.IsAutomaticMaximum());
  QTest::keyClick(view_.chart(0), Qt::Key_Down);
  EXPECT_NEAR(axis.GetMaximum(), 100.0 * 0.95 * 0.95, 1e-9);
}

}  // namespace
