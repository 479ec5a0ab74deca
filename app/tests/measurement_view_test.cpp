// The measurement view offscreen against a scripted link: opening, the grid in both unit systems,
// the arrow keys, the unit switch during a read, Start and Stop with the real thread, the progress
// dialog, the form's commands, the exports, and closing while acquiring.
#include <QCheckBox>
#include <QImage>
#include <QLabel>
#include <QLineEdit>
#include <QProgressBar>
#include <QPushButton>
#include <QRadioButton>
#include <QTest>

#include <gtest/gtest.h>

#include <atomic>
#include <thread>
#include <quarn/chart/axis.h>
#include <quarn/chart/axis_pan_tool.h>
#include <quarn/chart/axis_zoom_tool.h>
#include <quarn/chart/chart_ctrl.h>
#include <quarn/chart/cursor_tracker.h>
#include <quarn/chart/line_cursor.h>
#include <quarn/chart/line_series.h>
#include <quarn/chart/series.h>
#include <tabulon/grid_ctrl.h>

#include "acquisition_support.h"
#include "core/name_tables.h"
#include "test_support.h"
#include "ui/app_context.h"
#include "ui/get_data_progress_dlg.h"
#include "ui/measurement_view.h"
#include "ui/overall_grid.h"

namespace {

using namespace kmx::app;
using kmx::apptest::ScriptedLink;

class MeasurementViewTest : public ::testing::Test {
 protected:
  MeasurementViewTest() : context_{link_, prompt_, {}, {}, {}} {}

  MeasurementView& Open() {
    view_ = std::make_unique<MeasurementView>(context_, 0);
    view_->resize(1400, 1000);
    view_->show();
    view_->OnInitialUpdate();
    QCoreApplication::processEvents();
    return *view_;
  }
  void Post(std::unique_ptr<OverallTexts> texts) {
    QCoreApplication::postEvent(view_.get(), new AppEvent<OverallTexts>(WM_OVERALL_UPDATED, 0, std::move(texts)));
    QCoreApplication::processEvents();
  }
  std::wstring Cell(int r, int c) const { return view_->grid()->GetItemText(r, c); }

  ScriptedLink link_;
  kmx::apptest::ScriptedPrompt prompt_;
  AppContext context_;
  std::unique_ptr<MeasurementView> view_;
};

TEST_F(MeasurementViewTest, OpeningRoundsTheRangesAndSizesTheSpectrum) {
  context_.runtime.timewavePeriod = 0.305;
  context_.runtime.spectrumRange = 4999.6;
  MeasurementView& view = Open();
  EXPECT_TRUE(view.IsOpened());
  EXPECT_EQ(view.periodEdit()->text(), "0.31");
  EXPECT_EQ(view.rangeEdit(MeasurementView::kTimewaveXAuto, true)->text(), "0.31");
  EXPECT_EQ(view.rangeEdit()->text(), "5000");
  EXPECT_DOUBLE_EQ(context_.runtime.timewavePeriod, 0.31);
  EXPECT_EQ(view.lines(), 6145);
  EXPECT_TRUE(view.startButton()->isEnabled());
  EXPECT_FALSE(view.stopButton()->isEnabled());
  for (int i = 0; i < 3; ++i) EXPECT_FALSE(view.exportButton(i)->isEnabled());
  EXPECT_TRUE(view.imperialRadio()->isChecked());
  EXPECT_EQ(view.temperatureUnitEdit()->text(), QString::fromWCharArray(L"\u00B0F"));
  EXPECT_EQ(view.fftTypeButton()->text(), "Acceleration (g)");
  EXPECT_EQ(view.timewaveChart()->GetSeriesCount(), 3u);
  EXPECT_TRUE(prompt_.messages.empty());
}

TEST_F(MeasurementViewTest, AnUnknownSensorShowsTheFirmwareBoxAndStaysEmpty) {
  link_.firmwareResult = KMX_ERR_UNKNOWN_HANDLE;
  MeasurementView& view = Open();
  EXPECT_FALSE(view.IsOpened());
  ASSERT_EQ(prompt_.messages.size(), 1u);
  EXPECT_EQ(prompt_.messages[0], (UserMessage{"Get FW Version failed! Error Code = 70006", MessageIcon::Warning}));
  EXPECT_EQ(view.timewaveChart()->GetSeriesCount(), 0u);
  view.OnStart();
  EXPECT_FALSE(link_.receiving && view.IsRunning());
  EXPECT_EQ(link_.overallCalls, 0);
}

TEST_F(MeasurementViewTest, TheGridInBothUnitSystems) {
  for (int unit : {1, 0}) {
    context_.runtime.UnitSystem = unit;
    MeasurementView& view = Open();
    CGridCtrl& grid = *view.grid();
    EXPECT_EQ(grid.GetRowCount(), 25);
    EXPECT_EQ(grid.GetColumnCount(), 10);
    EXPECT_EQ(grid.GetFixedRowCount(), 2);
    EXPECT_EQ(Cell(0, 0), L"      Overall");
    EXPECT_EQ(Cell(0, 4), L"Y");
    EXPECT_EQ(Cell(1, 1), L"     Filter");
    EXPECT_EQ(Cell(1, 3), L"    Unit");
    EXPECT_EQ(Cell(2, 0), L"      Acceleration RMS");
    EXPECT_EQ(Cell(2, 1), L"     2 - 1kHz");
    EXPECT_EQ(Cell(12, 9), unit == 1 ? L"    mm/s" : L"    mils");
    EXPECT_EQ(Cell(20, 0), unit == 1 ? L"      True Peak" : L"      Kurtosis");
    EXPECT_EQ(Cell(21, 0), unit == 1 ? L"      Crest Factor" : L"      ");
    EXPECT_TRUE(grid.GetItemState(5, 2) & GVIS_READONLY);
    EXPECT_TRUE(grid.GetItemState(5, 3) & GVIS_READONLY);
    EXPECT_FALSE(grid.GetItemState(5, 1) & GVIS_READONLY) << "filter cells stay editable";
    CRect merged, single;
    ASSERT_TRUE(grid.GetCellRect(0, 1, &merged));
    ASSERT_TRUE(grid.GetCellRect(1, 1, &single));
    EXPECT_GT(merged.Width(), 2 * single.Width()) << "X spans its three columns";

    // Colours by pixel probes: the caption column by quantity, values by axis.
    auto texts = std::make_unique<OverallTexts>();
    texts->unitSystem = unit;
    for (auto& row : texts->values) row = {L"8888.8 ", L"8888.8 ", L"8888.8 "};
    Post(std::move(texts));
    const QImage image = grid.viewport()->grab().toImage();
    auto probeBack = [&](int row) {
      CRect r;
      grid.GetCellRect(row, 0, &r);
      return image.pixelColor(r.right - 4, r.top + 3).rgb() & 0xFFFFFF;
    };
    EXPECT_EQ(probeBack(2), 0xE1EEF9u);
    EXPECT_EQ(probeBack(unit == 1 ? 10 : 6), 0xEBF9E1u);
    EXPECT_EQ(probeBack(unit == 1 ? 16 : 12), 0xF9F4E1u);
    EXPECT_EQ(probeBack(24), 0xE1E1F9u);
    auto hasColour = [&](int row, int col, QRgb colour) {
      CRect r;
      grid.GetCellRect(row, col, &r);
      for (int y = r.top; y < r.bottom; ++y) {
        for (int x = r.left; x < r.right; ++x) {
          if ((image.pixel(x, y) & 0xFFFFFF) == colour) return true;
        }
      }
      return false;
    };
    EXPECT_TRUE(hasColour(2, 2, 0x3485C7));
    EXPECT_TRUE(hasColour(2, 5, 0x3EAF76));
    EXPECT_TRUE(hasColour(2, 8, 0xD69225));
    view_.reset();
  }
}

TEST_F(MeasurementViewTest, ArrowKeysScaleTheFocusedChartAndNeverReachIt) {
  MeasurementView& view = Open();
  auto& left = view.timewaveChart()->GetLeftAxis();
  left.SetMinMax(-5, 5);
  for (int i = 0; i < 3; ++i) QTest::keyClick(view.timewaveChart(), Qt::Key_Up);
  EXPECT_DOUBLE_EQ(left.GetMaximum(), 4.286875);
  EXPECT_FALSE(left.IsAutomatic());
  QTest::keyClick(view.timewaveChart(), Qt::Key_Down);
  EXPECT_DOUBLE_EQ(left.GetMaximum(), 4.5125);
  // A click makes the spectrum chart the focused one.
  view.spectrumChart()->GetLeftAxis().SetMinMax(0, 10);
  QTest::mouseClick(view.spectrumChart(), Qt::LeftButton, {}, QPoint(50, 50));
  EXPECT_EQ(view.focusedChart(), view.spectrumChart());
  QTest::keyClick(view.spectrumChart(), Qt::Key_Up);
  EXPECT_DOUBLE_EQ(view.spectrumChart()->GetLeftAxis().GetMaximum(), 9.5);
  EXPECT_DOUBLE_EQ(left.GetMaximum(), 4.5125);
}

// The line cursors: "C" on both charts and the peak cursor "PC" on the spectrum, set up as the
// form needs them; Left and Right reach only the focused chart's active cursor, once; the checks
// show and hide them and pick the spectrum's active cursor; an FFT-type change brings both back.
TEST_F(MeasurementViewTest, LineCursorsStepOnTheFocusedChartOnlyAndFollowTheirChecks) {
  using namespace Quarn::Chart;
  MeasurementView& view = Open();
  auto line = [](const boost::shared_ptr<Cursor>& c) { return dynamic_cast<LineCursor*>(c.get()); };
  ASSERT_EQ(view.timewaveChart()->GetCursorCount(), 1u);
  ASSERT_EQ(view.spectrumChart()->GetCursorCount(), 2u);
  EXPECT_EQ(view.timewaveChart()->GetCursor(0), view.timewaveCursor());
  EXPECT_EQ(view.spectrumChart()->GetCursor(0), view.spectrumCursor());
  EXPECT_EQ(view.spectrumChart()->GetCursor(1), view.peakCursor());
  for (const auto& [cursor, name] : {std::pair{view.timewaveCursor(), L"C"}, std::pair{view.spectrumCursor(), L"C"},
                                     std::pair{view.peakCursor(), L"PC"}}) {
    ASSERT_NE(line(cursor), nullptr);
    EXPECT_EQ(cursor->GetName(), name);
    EXPECT_DOUBLE_EQ(line(cursor)->GetXPos(), 0.0);
    EXPECT_EQ(cursor->GetAction(), Cursor::ActionMoveToClick);
    EXPECT_TRUE(cursor->IsVisible());
    EXPECT_TRUE(cursor->GetMarker().IsVisible());
    EXPECT_TRUE(cursor->GetMarker().IsShowValue());
  }
  EXPECT_EQ(view.peakCursor()->GetTracker().GetStyle(), CursorTracker::Peaks);
  EXPECT_NE(view.spectrumCursor()->GetTracker().GetStyle(), CursorTracker::Peaks);
  EXPECT_EQ(view.spectrumChart()->GetActiveCursor(), view.peakCursor());
  for (int check : {1019, 1028, 1029}) EXPECT_TRUE(view.cursorCheck(check)->isChecked());

  // Both charts filled as a Measure fills them: peaks of the spectrum at lines 40 and 90.
  auto fill = [](const std::array<boost::shared_ptr<Series>, 3>& series, double step, std::vector<double> y) {
    for (const auto& s : series) {
      s->SetSize(static_cast<unsigned>(y.size()));
      s->GetXValues().SetSequence(true);
      s->GetXValues().SetStartValue(0.0);
      s->GetXValues().SetDeltaValue(step);
      s->GetYValues().AssignValue(y);
    }
  };
  std::vector<double> spectrum(200, 0.002);
  spectrum[40] = 1.0;
  spectrum[90] = 0.5;
  fill(view.spectrumSeries(), 0.8, spectrum);
  std::vector<double> wave(100);
  for (std::size_t i = 0; i < wave.size(); ++i) wave[i] = std::sin(0.3 * static_cast<double>(i));
  fill(view.timewaveSeries(), 0.001, wave);
  for (ChartCtrl* chart : {view.timewaveChart(), view.spectrumChart()}) {
    chart->Invalidate(true);
    chart->grab();  // lays out the automatic axes
  }

  QTest::mouseClick(view.spectrumChart(), Qt::LeftButton, {}, QPoint(2, 2));
  ASSERT_EQ(view.focusedChart(), view.spectrumChart());
  QTest::keyClick(view.spectrumChart(), Qt::Key_Right);
  EXPECT_EQ(line(view.peakCursor())->GetXIndex(), 40) << "one step, to the next peak";
  EXPECT_DOUBLE_EQ(line(view.peakCursor())->GetXPos(), 40 * 0.8);
  QTest::keyClick(view.spectrumChart(), Qt::Key_Right);
  EXPECT_EQ(line(view.peakCursor())->GetXIndex(), 90);
  EXPECT_DOUBLE_EQ(line(view.spectrumCursor())->GetXPos(), 0.0);
  EXPECT_DOUBLE_EQ(line(view.timewaveCursor())->GetXPos(), 0.0) << "the time-wave chart is not focused";

  QTest::mouseClick(view.timewaveChart(), Qt::LeftButton, {}, QPoint(2, 2));
  QTest::keyClick(view.timewaveChart(), Qt::Key_Right);
  QTest::keyClick(view.timewaveChart(), Qt::Key_Right);
  QTest::keyClick(view.timewaveChart(), Qt::Key_Left);
  EXPECT_EQ(line(view.timewaveCursor())->GetXIndex(), 1);
  EXPECT_EQ(line(view.peakCursor())->GetXIndex(), 90);

  // Hiding: each check hides its cursor; the spectrum's active cursor follows the last check.
  view.cursorCheck(1019)->click();
  EXPECT_FALSE(view.timewaveCursor()->IsVisible());
  view.cursorCheck(1029)->click();
  EXPECT_FALSE(view.peakCursor()->IsVisible());
  EXPECT_EQ(view.spectrumChart()->GetActiveCursor(), view.spectrumCursor());
  view.cursorCheck(1028)->click();
  EXPECT_FALSE(view.spectrumCursor()->IsVisible());
  EXPECT_EQ(view.spectrumChart()->GetActiveCursor(), view.peakCursor()) << "even while hidden";
  view.cursorCheck(1019)->click();
  EXPECT_TRUE(view.timewaveCursor()->IsVisible());

  view.fftTypeButton()->click();
  ASSERT_EQ(view.spectrumChart()->GetCursorCount(), 2u);
  EXPECT_TRUE(view.spectrumCursor()->IsVisible());
  EXPECT_TRUE(view.peakCursor()->IsVisible());
  EXPECT_TRUE(view.cursorCheck(1028)->isChecked());
  EXPECT_TRUE(view.cursorCheck(1029)->isChecked());
  EXPECT_EQ(view.spectrumChart()->GetActiveCursor(), view.peakCursor());
}

TEST_F(MeasurementViewTest, AUnitSwitchDuringAReadDropsTheOldSystemsValues) {
  context_.runtime.UnitSystem = 0;
  MeasurementView& view = Open();
  auto imperial = std::make_unique<OverallTexts>();
  imperial->unitSystem = 0;
  imperial->values[0] = {L"1.00 ", L"2.00 ", L"3.00 "};
  imperial->temperature = L"75.2 ";
  Post(std::move(imperial));
  EXPECT_EQ(Cell(2, 5), L"2.00 ");
  EXPECT_EQ(view.temperatureEdit()->text(), "75.2 ");

  view.metricRadio()->click();
  EXPECT_EQ(context_.runtime.UnitSystem, 1);
  EXPECT_EQ(view.flags().unitSystem, 1);
  EXPECT_TRUE(view.temperatureEdit()->text().isEmpty());
  EXPECT_EQ(view.temperatureUnitEdit()->text(), QString::fromWCharArray(L"\u00B0C"));
  EXPECT_EQ(Cell(2, 5), L"") << "the rebuilt grid starts empty";
  EXPECT_EQ(view.flags().gridBusy, 0);

  // A read that began before the switch arrives afterwards: dropped.
  auto late = std::make_unique<OverallTexts>();
  late->unitSystem = 0;
  late->values[0] = {L"9.00 ", L"9.00 ", L"9.00 "};
  late->temperature = L"75.2 ";
  Post(std::move(late));
  EXPECT_EQ(Cell(2, 5), L"");
  EXPECT_TRUE(view.temperatureEdit()->text().isEmpty());

  auto metric = std::make_unique<OverallTexts>();
  metric->unitSystem = 1;
  metric->values[2] = {L"4.00 ", L"5.00 ", L"6.00 "};  // group 8, metric row 4
  metric->temperature = L"24.0 ";
  Post(std::move(metric));
  EXPECT_EQ(Cell(4, 8), L"6.00 ");
  EXPECT_EQ(view.temperatureEdit()->text(), "24.0 ");
}

TEST_F(MeasurementViewTest, StartFillsTheGridAndStopEndsTheThreadBeforeReceptionGoesOff) {
  link_.overallValues[0] = 0.126f;
  link_.overallValues[80] = 23.46f;
  MeasurementView& view = Open();
  view.OnStart();
  EXPECT_TRUE(view.IsRunning());
  EXPECT_FALSE(view.startButton()->isEnabled());
  EXPECT_TRUE(view.stopButton()->isEnabled());
  EXPECT_TRUE(view.exportButton(2)->isEnabled());
  EXPECT_EQ(view.samples(), 4000);
  ASSERT_TRUE(QTest::qWaitFor([&] { return !view.temperatureEdit()->text().isEmpty(); }, 5000));
  EXPECT_EQ(view.temperatureEdit()->text(), "23.5 ");
  EXPECT_EQ(view.timeEdit()->text(), "02/03/2026  14:05:09.9");
  EXPECT_EQ(Cell(2, 2), L"0.13 ");
  EXPECT_TRUE(view.measureButton(false)->isEnabled());

  view.OnStop();
  ASSERT_TRUE(QTest::qWaitFor([&] { return !view.IsStopping(); }, 5000));
  EXPECT_FALSE(view.IsRunning());
  EXPECT_EQ(link_.stopRecvCalls, 1);
  EXPECT_TRUE(view.startButton()->isEnabled());
  EXPECT_TRUE(prompt_.messages.empty()) << "a stopped cycle shows no error";
}

TEST_F(MeasurementViewTest, StopDuringATransferKeepsTheWindowResponsive) {
  std::atomic<bool> inTransfer{false}, release{false};
  link_.onTimewave = [&] {
    inTransfer = true;
    while (!release) std::this_thread::sleep_for(std::chrono::milliseconds(1));
  };
  MeasurementView& view = Open();
  view.OnStart();
  view.flags().acquisitionReady = 1;
  view.flags().timewaveRequested = 1;
  ASSERT_TRUE(QTest::qWaitFor([&] { return inTransfer.load(); }, 5000));
  view.OnStop();  // returns at once
  EXPECT_TRUE(view.IsStopping());
  EXPECT_FALSE(view.startButton()->isEnabled());
  EXPECT_FALSE(view.stopButton()->isEnabled());
  EXPECT_EQ(link_.stopRecvCalls, 0) << "the port stays until the thread is out of the link";
  EXPECT_EQ(link_.cancelRecvCalls, 1) << "reception is cancelled so the transfer ends early";
  release = true;
  ASSERT_TRUE(QTest::qWaitFor([&] { return !view.IsStopping(); }, 5000));
  EXPECT_EQ(link_.stopRecvCalls, 1);
  EXPECT_TRUE(view.startButton()->isEnabled());
  EXPECT_TRUE(prompt_.messages.empty());
}

TEST_F(MeasurementViewTest, AFatalErrorShowsItsBoxOnceAndEnablesStart) {
  link_.overallDefault = KMX_ERR_BUSY;
  MeasurementView& view = Open();
  view.OnStart();
  ASSERT_TRUE(QTest::qWaitFor([&] { return !prompt_.messages.empty(); }, 5000));
  QTest::qWait(20);
  ASSERT_EQ(prompt_.messages.size(), 1u);
  EXPECT_EQ(prompt_.messages[0], (UserMessage{"Recv data timeout!", MessageIcon::Warning}));
  EXPECT_FALSE(view.IsRunning());
  EXPECT_TRUE(view.startButton()->isEnabled());
  EXPECT_FALSE(view.stopButton()->isEnabled());
}

TEST_F(MeasurementViewTest, MeasureWithCtrlFetchesOnlyItsSideAndFillsTheChart) {
  MeasurementView& view = Open();
  view.OnStart();
  int mode = 0;
  kmx::apptest::OnNextModal([&](QWidget* modal) {
    auto* dialog = qobject_cast<GetDataProgressDlg*>(modal);
    ASSERT_NE(dialog, nullptr);
    mode = dialog->mode();
    link_.total = 5;
    link_.current = 5;
    ASSERT_TRUE(QTest::qWaitFor([&] { return !dialog->isVisible(); }, 5000));
  });
  QTest::keyPress(view.timewaveChart(), Qt::Key_Control);
  view.measureButton(false)->click();
  QTest::keyRelease(view.timewaveChart(), Qt::Key_Control);
  ASSERT_TRUE(QTest::qWaitFor([&] { return view.exportButton(0)->isEnabled(); }, 5000));
  EXPECT_EQ(mode, 1);
  EXPECT_FALSE(view.exportButton(1)->isEnabled()) << "the spectrum was not fetched";
  const auto& y = view.timewaveSeries()[1]->GetYValues();
  ASSERT_EQ(y.GetSize(), 4000u);
  EXPECT_EQ(y[0], 1100.0);
  EXPECT_EQ(y[3999], 1100.0 + 3999);
  EXPECT_EQ(link_.fftCalls, 0);
}

TEST_F(MeasurementViewTest, ProgressDialogEndsWhenTheAcquisitionStops) {
  bool running = true;
  GetDataProgressDlg dialog(link_, 0, 3, [&] { return running; }, [] { return 3; });
  dialog.show();
  dialog.Tick();
  EXPECT_TRUE(dialog.isVisible());
  EXPECT_EQ(dialog.textLabel()->text(), "Calculating data...");
  link_.current = 1;
  link_.total = 4;
  dialog.Tick();
  EXPECT_EQ(dialog.progressBar()->value(), 12);
  EXPECT_EQ(dialog.progressBar()->accessibleName(), "Getting timewave data. Please wait...");
  running = false;
  dialog.Tick();
  EXPECT_FALSE(dialog.isVisible());
}

TEST_F(MeasurementViewTest, FormCommands) {
  MeasurementView& view = Open();
  // The period edit ignores "0" and "0." and takes 0.5.
  view.periodEdit()->clear();
  QTest::keyClicks(view.periodEdit(), "0.5");
  QCoreApplication::processEvents();
  EXPECT_DOUBLE_EQ(context_.runtime.timewavePeriod, 0.5);
  EXPECT_EQ(view.rangeEdit(MeasurementView::kTimewaveXAuto, true)->text(), "0.5");
  EXPECT_TRUE(prompt_.messages.empty());

  // Unchecking Y Auto Scale with 5 .. -5 swaps them.
  view.rangeEdit(MeasurementView::kTimewaveYAuto, false)->setText("5");
  view.rangeEdit(MeasurementView::kTimewaveYAuto, true)->setText("-5");
  view.autoCheck(MeasurementView::kTimewaveYAuto)->click();
  EXPECT_EQ(view.rangeEdit(MeasurementView::kTimewaveYAuto, false)->text(), "-5");
  EXPECT_DOUBLE_EQ(view.timewaveChart()->GetLeftAxis().GetMinimum(), -5);
  EXPECT_DOUBLE_EQ(view.timewaveChart()->GetLeftAxis().GetMaximum(), 5);
  EXPECT_TRUE(view.rangeEdit(MeasurementView::kTimewaveYAuto, true)->isEnabled());

  // The FFT type cycles through the three and back.
  const QString texts[] = {"Velocity (in/s)", "Velocity (mm/s)", "Acceleration (g)"};
  for (const QString& text : texts) {
    view.fftTypeButton()->click();
    EXPECT_EQ(view.fftTypeButton()->text(), text);
  }
  EXPECT_EQ(link_.fftTypesWritten, (std::vector<int>{1, 2, 0}));
  EXPECT_TRUE(view.autoCheck(MeasurementView::kSpectrumYAuto)->isChecked());
  link_.fftTypeWriteResult = KMX_ERR_TIMEOUT;
  view.fftTypeButton()->click();
  EXPECT_EQ(view.fftTypeButton()->text(), "Acceleration (g)");
  ASSERT_EQ(prompt_.messages.size(), 1u);
  EXPECT_EQ(prompt_.messages[0], (UserMessage{"Change FFT Type failed! Error Code = 80004", MessageIcon::Warning}));

  // Axis changes reported by a chart show up in the controls.
  view.spectrumChart()->GetBottomAxis().SetMinMax(10, 2000);
  view.spectrumChart()->SendAxisNotifyMessage(Quarn::Chart::NM_CHART_AXIS_CHANGED,
                                              &view.spectrumChart()->GetBottomAxis());
  EXPECT_FALSE(view.autoCheck(MeasurementView::kSpectrumXAuto)->isChecked());
  EXPECT_EQ(view.rangeEdit(MeasurementView::kSpectrumXAuto, true)->text(), "2000");
}

// Both charts: fast-line series, the zoom tool with the mouse wheel and the pan tool, axis titles;
// the spectrum's Log checks switch its axes, Set applies them too, and an FFT-type change rebuilds
// the chart with linear axes again.
TEST_F(MeasurementViewTest, ChartsCarryToolsTitlesAndLogarithmicSpectrumAxes) {
  MeasurementView& view = Open();
  using namespace Quarn::Chart;
  for (ChartCtrl* chart : {view.timewaveChart(), view.spectrumChart()}) {
    ASSERT_EQ(chart->GetToolCount(), 2u);
    auto* zoom = dynamic_cast<AxisZoomTool*>(chart->GetTool(0).get());
    ASSERT_NE(zoom, nullptr);
    EXPECT_TRUE(zoom->IsMouseWheelEnabled());
    EXPECT_NE(dynamic_cast<AxisPanTool*>(chart->GetTool(1).get()), nullptr);
    for (unsigned i = 0; i < chart->GetSeriesCount(); ++i) {
      EXPECT_NE(dynamic_cast<FastLineSeries*>(chart->GetSeries(i).get()), nullptr);
    }
    EXPECT_EQ(chart->GetLeftAxis().GetMinimumOffset(), 5);
    EXPECT_EQ(chart->GetLeftAxis().GetMaximumOffset(), 5);
  }
  EXPECT_EQ(view.timewaveChart()->GetBottomAxis().GetTitle().GetCaption(), L"Sec");
  EXPECT_EQ(view.timewaveChart()->GetLeftAxis().GetTitle().GetCaption(), L"g");
  EXPECT_EQ(view.spectrumChart()->GetBottomAxis().GetTitle().GetCaption(), L"Hz");
  EXPECT_EQ(view.spectrumChart()->GetLeftAxis().GetTitle().GetCaption(), std::wstring(FftUnitTexts[0]));

  Axis& left = view.spectrumChart()->GetLeftAxis();
  Axis& bottom = view.spectrumChart()->GetBottomAxis();
  view.logCheck(true)->click();
  EXPECT_TRUE(left.IsLogarithmic());
  EXPECT_FALSE(bottom.IsLogarithmic());
  view.logCheck(true)->click();
  EXPECT_FALSE(left.IsLogarithmic());
  // Set takes the Log check of its axis along with the range.
  view.logCheck(false)->setChecked(true);
  view.autoCheck(MeasurementView::kSpectrumXAuto)->click();
  view.rangeEdit(MeasurementView::kSpectrumXAuto, false)->setText("10");
  view.rangeEdit(MeasurementView::kSpectrumXAuto, true)->setText("1000");
  view.OnSetRange(MeasurementView::kSpectrumXAuto);
  EXPECT_TRUE(bottom.IsLogarithmic());
  EXPECT_DOUBLE_EQ(bottom.GetMinimum(), 10);
  EXPECT_DOUBLE_EQ(bottom.GetMaximum(), 1000);

  view.fftTypeButton()->click();
  EXPECT_FALSE(view.logCheck(false)->isChecked());
  EXPECT_FALSE(view.spectrumChart()->GetBottomAxis().IsLogarithmic());
  EXPECT_EQ(view.spectrumChart()->GetToolCount(), 2u);
  EXPECT_EQ(view.spectrumChart()->GetLeftAxis().GetTitle().GetCaption(), std::wstring(FftUnitTexts[1]));
}

TEST_F(MeasurementViewTest, ExportsReportTheirOutcome) {
  QTemporaryDir dir;
  MeasurementView& view = Open();
  prompt_.fileAnswers = {dir.filePath("overall.csv"), "/dev/full", dir.filePath("none/overall.csv"), QString()};
  for (int i = 0; i < 4; ++i) view.OnExportOverall();
  ASSERT_EQ(prompt_.messages.size(), 3u) << "a cancelled dialog writes nothing";
  EXPECT_EQ(prompt_.messages[0], (UserMessage{"Export overall data success!", MessageIcon::Information}));
  EXPECT_EQ(prompt_.messages[1].icon, MessageIcon::Error);
  EXPECT_EQ(prompt_.messages[2], (UserMessage{"Can not open overall file!", MessageIcon::Error}));
  const std::string text = kmx::apptest::ReadText(dir.filePath("overall.csv").toStdString());
  EXPECT_EQ(std::count(text.begin(), text.end(), '\n'), 26);
}

TEST_F(MeasurementViewTest, ClosingWhileAcquiringEndsTheThreadFirst) {
  MeasurementView& view = Open();
  view.OnStart();
  ASSERT_TRUE(QTest::qWaitFor([&] { return link_.overallCalls > 3; }, 5000));
  view_.reset();  // posted messages still queued die with the view
  EXPECT_EQ(link_.stopRecvCalls, 1);
  const int calls = link_.overallCalls;
  QTest::qWait(20);
  EXPECT_EQ(link_.overallCalls, calls) << "no read after the view has gone";
}

TEST(PostingSinkTest, RefreshesAreCoalesced) {
  struct Counter : QObject {
    int refreshes = 0;
    bool event(QEvent* e) override {
      if (e->type() == static_cast<QEvent::Type>(WM_REFRESH_CONTROLS)) ++refreshes;
      return QObject::event(e);
    }
  } receiver;
  PostingSink sink(&receiver);
  for (int i = 0; i < 1000; ++i) sink.RefreshControls();
  QCoreApplication::processEvents();
  EXPECT_EQ(receiver.refreshes, 1);
  sink.RefreshTaken();
  sink.RefreshControls();
  QCoreApplication::processEvents();
  EXPECT_EQ(receiver.refreshes, 2);
}

}  // namespace
