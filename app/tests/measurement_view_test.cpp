// The measurement view offscreen against a scripted link: opening, the grid in both unit systems,
// the arrow keys, the unit switch during a read, Start and Stop with the real thread, the progress
// dialog, the form's commands, the exports, and closing while acquiring.
#include <QAccessible>
#include <QCheckBox>
#include <QGroupBox>
#include <QImage>
#include <QLabel>
#include <QLineEdit>
#include <QProgressBar>
#include <QPushButton>
#include <QRadioButton>
#include <QTemporaryDir>
#include <QTest>

#include <gtest/gtest.h>

#include <atomic>
#include <map>
#include <set>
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
#include "ui/measurement_view_probe.h"
#include "ui/overall_grid.h"

namespace {

using namespace kmx::app;
using kmx::apptest::ScriptedLink;

// Fixture for every view test: a scripted link and scripted prompt stand in for the sensor and the
// message boxes, and the view under test is built on top of them by Open.
class MeasurementViewTest : public ::testing::Test {
 protected:
  // The members are declared link_, prompt_, context_, view_, so the link and the prompt exist
  // before the context takes them, and the view is destroyed before any of them.
  MeasurementViewTest() : context_{link_, prompt_, {}, {}, {}} {}

  // Builds a fresh view on the shared context; assigning view_ destroys any view a test opened
  // before. The size gives the grid and both charts room to lay out, which the pixel probes and
  // the mouse clicks below depend on.
  MeasurementView& Open() {
    view_ = std::make_unique<MeasurementView>(context_, 0);
    view_->resize(1400, 1000);
    view_->show();
    // The initial update runs only after show, and the following processEvents delivers whatever
    // it posted, so the view is settled when Open returns.
    view_->OnInitialUpdate();
    QCoreApplication::processEvents();
    return *view_;
  }
  // Delivers overall texts the way the acquisition thread does, as a posted WM_OVERALL_UPDATED
  // event, then drains the queue so the grid has taken them before the test goes on.
  void Post(std::unique_ptr<OverallTexts> texts) {
    QCoreApplication::postEvent(
        view_.get(), new AppEvent<OverallTexts>(WM_OVERALL_UPDATED, 0, std::move(texts)));
    QCoreApplication::processEvents();
  }
  // Reads one grid cell through the probe of the current view; it is valid only after Open.
  std::wstring Cell(int r, int c) const { return Probe(*view_).grid()->GetItemText(r, c); }

  // Scripted answers and counters of the link (results, values, call counts) are set by each test
  // before Open or before Start.
  ScriptedLink link_;
  kmx::apptest::ScriptedPrompt prompt_;
  // Shared runtime settings (unit system, period, range) that the view reads on opening and writes
  // back when the form changes them.
  AppContext context_;
  // Held here rather than on the stack so a test can destroy the view in the middle, as the
  // closing test and the unit loop do.
  std::unique_ptr<MeasurementView> view_;
};

TEST_F(MeasurementViewTest, OpeningRoundsTheRangesAndSizesTheSpectrum) {
  context_.runtime.timewavePeriod = 0.305;
  context_.runtime.spectrumRange = 4999.6;
  MeasurementView& view = Open();
  EXPECT_TRUE(view.IsOpened());
  EXPECT_EQ(Probe(view).periodEdit()->text(), "0.31");
  EXPECT_EQ(Probe(view).rangeEdit(MeasurementView::kTimewaveXAuto, true)->text(), "0.31");
  EXPECT_EQ(Probe(view).rangeEdit()->text(), "5000");
  EXPECT_DOUBLE_EQ(context_.runtime.timewavePeriod, 0.31);
  // For a 5000 range the spectrum is sized to 6145 lines.
  EXPECT_EQ(Probe(view).lines(), 6145);
  EXPECT_TRUE(Probe(view).startButton()->isEnabled());
  EXPECT_FALSE(Probe(view).stopButton()->isEnabled());
  // No export button is enabled before anything has been measured.
  for (int i = 0; i < 3; ++i) EXPECT_FALSE(Probe(view).exportButton(i)->isEnabled());
  // With the fixture's default unit system the imperial radio is checked and the temperature unit
  // reads degrees Fahrenheit.
  EXPECT_TRUE(Probe(view).imperialRadio()->isChecked());
  EXPECT_EQ(Probe(view).temperatureUnitEdit()->text(), QString::fromWCharArray(L"\u00B0F"));
  EXPECT_EQ(Probe(view).fftTypeButton()->text(), "Acceleration (g)");
  EXPECT_EQ(Probe(view).timewaveChart()->GetSeriesCount(), 3u);
  EXPECT_TRUE(prompt_.messages.empty());
}

// When the firmware query fails the view stays unopened: one warning box carrying the error code,
// no series on the chart, and a Start that reads nothing from the link.
TEST_F(MeasurementViewTest, AnUnknownSensorShowsTheFirmwareBoxAndStaysEmpty) {
  link_.firmwareResult = KMX_ERR_UNKNOWN_HANDLE;
  MeasurementView& view = Open();
  EXPECT_FALSE(view.IsOpened());
  ASSERT_EQ(prompt_.messages.size(), 1u);
  EXPECT_EQ(prompt_.messages[0],
            (UserMessage{"Get FW Version failed! Error Code = 70006", MessageIcon::Warning}));
  EXPECT_EQ(Probe(view).timewaveChart()->GetSeriesCount(), 0u);
  view.OnStart();
  // Either reception never started or the view never ran; both are accepted as long as no overall
  // read reaches the link.
  EXPECT_FALSE(link_.receiving && view.IsRunning());
  EXPECT_EQ(link_.overallCalls, 0);
}

// Builds the grid once per unit system, 1 then 0, and checks layout, captions, read-only cells,
// the merged X header and the cell colours.
TEST_F(MeasurementViewTest, TheGridInBothUnitSystems) {
  // Unit 1 gives the metric captions (mm/s, True Peak, Crest Factor) and unit 0 the imperial ones
  // (mils, Kurtosis, an empty row 21).
  for (int unit : {1, 0}) {
    context_.runtime.UnitSystem = unit;
    MeasurementView& view = Open();
    CGridCtrl& grid = *Probe(view).grid();
    EXPECT_EQ(grid.GetRowCount(), 25);
    EXPECT_EQ(grid.GetColumnCount(), 10);
    EXPECT_EQ(grid.GetFixedRowCount(), 2);
    // Captions carry leading spaces, and the expected texts must match them character for
    // character.
    EXPECT_EQ(Cell(0, 0), L"      Overall");
    EXPECT_EQ(Cell(0, 4), L"Y");
    EXPECT_EQ(Cell(1, 1), L"     Filter");
    EXPECT_EQ(Cell(1, 3), L"    Unit");
    EXPECT_EQ(Cell(2, 0), L"      Acceleration RMS");
    EXPECT_EQ(Cell(2, 1), L"     2 - 1kHz");
    EXPECT_EQ(Cell(12, 9), unit == 1 ? L"    mm/s" : L"    mils");
    EXPECT_EQ(Cell(20, 0), unit == 1 ? L"      True Peak" : L"      Kurtosis");
    EXPECT_EQ(Cell(21, 0), unit == 1 ? L"      Crest Factor" : L"      ");
    // Value and unit cells are read-only, while the filter cell in column 1 of the same row stays
    // editable.
    EXPECT_TRUE(grid.GetItemState(5, 2) & GVIS_READONLY);
    EXPECT_TRUE(grid.GetItemState(5, 3) & GVIS_READONLY);
    EXPECT_FALSE(grid.GetItemState(5, 1) & GVIS_READONLY) << "filter cells stay editable";
    CRect merged, single;
    ASSERT_TRUE(grid.GetCellRect(0, 1, &merged));
    ASSERT_TRUE(grid.GetCellRect(1, 1, &single));
    // The merged header cell of row 0 must be wider than two single cells of row 1, so it covers
    // three columns.
    EXPECT_GT(merged.Width(), 2 * single.Width()) << "X spans its three columns";

    // Colours by pixel probes: the caption column by quantity, values by axis.
    auto texts = std::make_unique<OverallTexts>();
    texts->unitSystem = unit;
    // The widest expected value fills every row and axis, so every value cell has drawn text whose
    // colour can be looked for.
    for (auto& row : texts->values) row = {L"8888.8 ", L"8888.8 ", L"8888.8 "};
    Post(std::move(texts));
    // The grid scrolls inside its box: each probed cell is brought into sight first.
    auto sight = [&](int row, int col) {
      grid.EnsureVisible(row, col);
      return grid.viewport()->grab().toImage();
    };
    // Samples the caption cell's background near its top-right corner, four pixels in from the
    // right and three down, away from the caption text on its left, and masks off alpha so the
    // result can be compared with 24-bit colours.
    auto probeBack = [&](int row) {
      const QImage image = sight(row, 0);
      CRect r;
      grid.GetCellRect(row, 0, &r);
      return image.pixelColor(r.right - 4, r.top + 3).rgb() & 0xFFFFFF;
    };
    // Rows 2 and 24 keep their colour in both systems; the other two probed rows move by unit (10
    // or 6, 16 or 12) because the metric grid orders its rows differently.
    EXPECT_EQ(probeBack(2), 0xE1EEF9u);
    EXPECT_EQ(probeBack(unit == 1 ? 10 : 6), 0xEBF9E1u);
    EXPECT_EQ(probeBack(unit == 1 ? 16 : 12), 0xF9F4E1u);
    EXPECT_EQ(probeBack(24), 0xE1E1F9u);
    // Scans every pixel of one cell for an exact 24-bit colour, so the test passes as long as any
    // glyph pixel is drawn in that axis colour.
    auto hasColour = [&](int row, int col, QRgb colour) {
      const QImage image = sight(row, col);
      CRect r;
      grid.GetCellRect(row, col, &r);
      for (int y = r.top; y < r.bottom; ++y) {
        for (int x = r.left; x < r.right; ++x) {
          if ((image.pixel(x, y) & 0xFFFFFF) == colour) return true;
        }
      }
      return false;
    };
    // Row 2 has one value colour per axis, checked at columns 2, 5 and 8, the first column of each
    // three-column group.
    EXPECT_TRUE(hasColour(2, 2, 0x3485C7));
    EXPECT_TRUE(hasColour(2, 5, 0x3EAF76));
    EXPECT_TRUE(hasColour(2, 8, 0xD69225));
    // Destroys this pass's view before the next pass opens another with the other unit system.
    view_.reset();
  }
}

// Up and Down scale only the focused chart's left axis. From -5..5, three Ups give 5 × 0.95³ =
// 4.286875; one Down divides by 0.95 and gives 4.5125. A scaled axis is no longer automatic.
TEST_F(MeasurementViewTest, ArrowKeysScaleTheFocusedChartAndNeverReachIt) {
  MeasurementView& view = Open();
  auto& left = Probe(view).timewaveChart()->GetLeftAxis();
  left.SetMinMax(-5, 5);
  for (int i = 0; i < 3; ++i) QTest::keyClick(Probe(view).timewaveChart(), Qt::Key_Up);
  EXPECT_DOUBLE_EQ(left.GetMaximum(), 4.286875);
  EXPECT_FALSE(left.IsAutomatic());
  QTest::keyClick(Probe(view).timewaveChart(), Qt::Key_Down);
  EXPECT_DOUBLE_EQ(left.GetMaximum(), 4.5125);
  // A click makes the spectrum chart the focused one.
  Probe(view).spectrumChart()->GetLeftAxis().SetMinMax(0, 10);
  // The click focuses the spectrum chart; Up then takes its 0..10 axis to 9.5, while the time-wave
  // axis keeps the 4.5125 it had.
  QTest::mouseClick(Probe(view).spectrumChart(), Qt::LeftButton, {}, QPoint(50, 50));
  EXPECT_EQ(Probe(view).focusedChart(), Probe(view).spectrumChart());
  QTest::keyClick(Probe(view).spectrumChart(), Qt::Key_Up);
  EXPECT_DOUBLE_EQ(Probe(view).spectrumChart()->GetLeftAxis().GetMaximum(), 9.5);
  EXPECT_DOUBLE_EQ(left.GetMaximum(), 4.5125);
}

// The line cursors: "C" on both charts and the peak cursor "PC" on the spectrum, set up as the
// form needs them; Left and Right reach only the focused chart's active cursor, once; the checks
// show and hide them and pick the spectrum's active cursor; an FFT-type change brings both back.
TEST_F(MeasurementViewTest, LineCursorsStepOnTheFocusedChartOnlyAndFollowTheirChecks) {
  using namespace Quarn::Chart;
  MeasurementView& view = Open();
  // Casts a chart cursor to a LineCursor, yielding null when it is some other kind, so the
  // ASSERT_NE below fails on a wrong type.
  auto line = [](const boost::shared_ptr<Cursor>& c) { return dynamic_cast<LineCursor*>(c.get()); };
  ASSERT_EQ(Probe(view).timewaveChart()->GetCursorCount(), 1u);
  ASSERT_EQ(Probe(view).spectrumChart()->GetCursorCount(), 2u);
  EXPECT_EQ(Probe(view).timewaveChart()->GetCursor(0), Probe(view).timewaveCursor());
  EXPECT_EQ(Probe(view).spectrumChart()->GetCursor(0), Probe(view).spectrumCursor());
  EXPECT_EQ(Probe(view).spectrumChart()->GetCursor(1), Probe(view).peakCursor());
  // All three cursors start at x 0, move to a click, and show a marker together with its value.
  for (const auto& [cursor, name] : {std::pair{Probe(view).timewaveCursor(), L"C"},
                                     std::pair{Probe(view).spectrumCursor(), L"C"},
                                     std::pair{Probe(view).peakCursor(), L"PC"}}) {
    ASSERT_NE(line(cursor), nullptr);
    EXPECT_EQ(cursor->GetName(), name);
    EXPECT_DOUBLE_EQ(line(cursor)->GetXPos(), 0.0);
    EXPECT_EQ(cursor->GetAction(), Cursor::ActionMoveToClick);
    EXPECT_TRUE(cursor->IsVisible());
    EXPECT_TRUE(cursor->GetMarker().IsVisible());
    EXPECT_TRUE(cursor->GetMarker().IsShowValue());
  }
  EXPECT_EQ(Probe(view).peakCursor()->GetTracker().GetStyle(), CursorTracker::Peaks);
  EXPECT_NE(Probe(view).spectrumCursor()->GetTracker().GetStyle(), CursorTracker::Peaks);
  // On opening the peak cursor, not the plain one, is the spectrum's active cursor, so the arrow
  // keys move it by peaks.
  EXPECT_EQ(Probe(view).spectrumChart()->GetActiveCursor(), Probe(view).peakCursor());
  for (int check : {MeasurementView::kTimewaveCursor, MeasurementView::kSpectrumCursor,
                    MeasurementView::kPeakCursor})
    EXPECT_TRUE(Probe(view).cursorCheck(check)->isChecked());

  // Both charts filled as a Measure fills them: peaks of the spectrum at lines 40 and 90.
  auto fill = [](const std::array<boost::shared_ptr<Series>, 3>& series, double step,
                 std::vector<double> y) {
    for (const auto& s : series) {
      s->SetSize(static_cast<unsigned>(y.size()));
      s->GetXValues().SetSequence(true);
      s->GetXValues().SetStartValue(0.0);
      s->GetXValues().SetDeltaValue(step);
      s->GetYValues().AssignValue(y);
    }
  };
  std::vector<double> spectrum(200, 0.002);
  // A 0.002 floor with two peaks, 1.0 at index 40 and 0.5 at index 90, gives the peak tracker
  // exactly two stops.
  spectrum[40] = 1.0;
  spectrum[90] = 0.5;
  fill(Probe(view).spectrumSeries(), 0.8, spectrum);
  std::vector<double> wave(100);
  for (std::size_t i = 0; i < wave.size(); ++i) wave[i] = std::sin(0.3 * static_cast<double>(i));
  fill(Probe(view).timewaveSeries(), 0.001, wave);
  for (ChartCtrl* chart : {Probe(view).timewaveChart(), Probe(view).spectrumChart()}) {
    chart->Invalidate(true);
    // Grabbing renders the chart once so the automatic axes take their ranges from the new data
    // before any key moves a cursor.
    chart->grab();  // lays out the automatic axes
  }

  QTest::mouseClick(Probe(view).spectrumChart(), Qt::LeftButton, {}, QPoint(2, 2));
  ASSERT_EQ(Probe(view).focusedChart(), Probe(view).spectrumChart());
  // With peak tracking the first Right jumps from index 0 to the next peak at 40, so x = 40 × 0.8
  // = 32; the second reaches 90. The spectrum's plain cursor and the unfocused time-wave cursor
  // stay at 0.
  QTest::keyClick(Probe(view).spectrumChart(), Qt::Key_Right);
  EXPECT_EQ(line(Probe(view).peakCursor())->GetXIndex(), 40) << "one step, to the next peak";
  EXPECT_DOUBLE_EQ(line(Probe(view).peakCursor())->GetXPos(), 40 * 0.8);
  QTest::keyClick(Probe(view).spectrumChart(), Qt::Key_Right);
  EXPECT_EQ(line(Probe(view).peakCursor())->GetXIndex(), 90);
  EXPECT_DOUBLE_EQ(line(Probe(view).spectrumCursor())->GetXPos(), 0.0);
  EXPECT_DOUBLE_EQ(line(Probe(view).timewaveCursor())->GetXPos(), 0.0)
      << "the time-wave chart is not focused";

  // On the time wave, Right, Right, Left moves by single points: 0 to 1 to 2, then back to 1. The
  // peak cursor, on the unfocused chart, keeps index 90.
  QTest::mouseClick(Probe(view).timewaveChart(), Qt::LeftButton, {}, QPoint(2, 2));
  QTest::keyClick(Probe(view).timewaveChart(), Qt::Key_Right);
  QTest::keyClick(Probe(view).timewaveChart(), Qt::Key_Right);
  QTest::keyClick(Probe(view).timewaveChart(), Qt::Key_Left);
  EXPECT_EQ(line(Probe(view).timewaveCursor())->GetXIndex(), 1);
  EXPECT_EQ(line(Probe(view).peakCursor())->GetXIndex(), 90);

  // Hiding: each check hides its cursor; the spectrum's active cursor follows the last check.
  Probe(view).cursorCheck(MeasurementView::kTimewaveCursor)->click();
  EXPECT_FALSE(Probe(view).timewaveCursor()->IsVisible());
  Probe(view).cursorCheck(MeasurementView::kPeakCursor)->click();
  EXPECT_FALSE(Probe(view).peakCursor()->IsVisible());
  EXPECT_EQ(Probe(view).spectrumChart()->GetActiveCursor(), Probe(view).spectrumCursor());
  Probe(view).cursorCheck(MeasurementView::kSpectrumCursor)->click();
  EXPECT_FALSE(Probe(view).spectrumCursor()->IsVisible());
  EXPECT_EQ(Probe(view).spectrumChart()->GetActiveCursor(), Probe(view).peakCursor())
      << "even while hidden";
  Probe(view).cursorCheck(MeasurementView::kTimewaveCursor)->click();
  EXPECT_TRUE(Probe(view).timewaveCursor()->IsVisible());

  // An FFT-type change rebuilds the spectrum with both cursors shown and checked again, and the
  // peak cursor active, whatever the checks were before.
  Probe(view).fftTypeButton()->click();
  ASSERT_EQ(Probe(view).spectrumChart()->GetCursorCount(), 2u);
  EXPECT_TRUE(Probe(view).spectrumCursor()->IsVisible());
  EXPECT_TRUE(Probe(view).peakCursor()->IsVisible());
  EXPECT_TRUE(Probe(view).cursorCheck(MeasurementView::kSpectrumCursor)->isChecked());
  EXPECT_TRUE(Probe(view).cursorCheck(MeasurementView::kPeakCursor)->isChecked());
  EXPECT_EQ(Probe(view).spectrumChart()->GetActiveCursor(), Probe(view).peakCursor());
}

// Texts stamped with the old unit system are dropped once the system changes; only texts carrying
// the current system reach the grid and the temperature edit.
TEST_F(MeasurementViewTest, AUnitSwitchDuringAReadDropsTheOldSystemsValues) {
  context_.runtime.UnitSystem = 0;
  MeasurementView& view = Open();
  auto imperial = std::make_unique<OverallTexts>();
  imperial->unitSystem = 0;
  imperial->values[0] = {L"1.00 ", L"2.00 ", L"3.00 "};
  imperial->temperature = L"75.2 ";
  Post(std::move(imperial));
  EXPECT_EQ(Cell(2, 5), L"2.00 ");
  EXPECT_EQ(Probe(view).temperatureEdit()->text(), "75.2 ");

  // The radio writes the new system both into the shared runtime and into the view's flags, clears
  // the temperature, switches its unit and rebuilds the grid with empty values.
  Probe(view).metricRadio()->click();
  EXPECT_EQ(context_.runtime.UnitSystem, 1);
  EXPECT_EQ(Probe(view).flags().unitSystem, 1);
  EXPECT_TRUE(Probe(view).temperatureEdit()->text().isEmpty());
  EXPECT_EQ(Probe(view).temperatureUnitEdit()->text(), QString::fromWCharArray(L"\u00B0C"));
  EXPECT_EQ(Cell(2, 5), L"") << "the rebuilt grid starts empty";
  EXPECT_EQ(Probe(view).flags().gridBusy, 0);

  // A read that began before the switch arrives afterwards: dropped.
  auto late = std::make_unique<OverallTexts>();
  late->unitSystem = 0;
  late->values[0] = {L"9.00 ", L"9.00 ", L"9.00 "};
  late->temperature = L"75.2 ";
  Post(std::move(late));
  EXPECT_EQ(Cell(2, 5), L"");
  EXPECT_TRUE(Probe(view).temperatureEdit()->text().isEmpty());

  auto metric = std::make_unique<OverallTexts>();
  metric->unitSystem = 1;
  metric->values[2] = {L"4.00 ", L"5.00 ", L"6.00 "};  // group 8, metric row 4
  metric->temperature = L"24.0 ";
  Post(std::move(metric));
  // Group 2 of the texts lands in metric row 4, and its third axis in column 8.
  EXPECT_EQ(Cell(4, 8), L"6.00 ");
  EXPECT_EQ(Probe(view).temperatureEdit()->text(), "24.0 ");
}

// Start runs the real acquisition thread against the scripted link. Index 0 arrives as 0.126 and
// shows as "0.13 " in row 2, column 2; index 80 is the temperature, 23.46, shown as "23.5 ".
TEST_F(MeasurementViewTest, StartFillsTheGridAndStopEndsTheThreadBeforeReceptionGoesOff) {
  link_.overallValues[0] = 0.126f;
  link_.overallValues[80] = 23.46f;
  MeasurementView& view = Open();
  view.OnStart();
  EXPECT_TRUE(view.IsRunning());
  EXPECT_FALSE(Probe(view).startButton()->isEnabled());
  EXPECT_TRUE(Probe(view).stopButton()->isEnabled());
  EXPECT_FALSE(Probe(view).exportButton(2)->isEnabled()) << "no overall values read yet";
  // Start sizes the time wave to 4000 samples.
  EXPECT_EQ(Probe(view).samples(), 4000);
  // Waits up to five seconds for the thread's first overall read to fill the temperature; only
  // then is the overall export enabled.
  ASSERT_TRUE(
      QTest::qWaitFor([&] { return !Probe(view).temperatureEdit()->text().isEmpty(); }, 5000));
  EXPECT_TRUE(Probe(view).exportButton(2)->isEnabled());
  EXPECT_EQ(Probe(view).temperatureEdit()->text(), "23.5 ");
  EXPECT_EQ(Probe(view).timeEdit()->text(), "02/03/2026  14:05:09.9");
  EXPECT_EQ(Cell(2, 2), L"0.13 ");
  EXPECT_TRUE(Probe(view).measureButton(false)->isEnabled());

  // Stop returns before the thread has ended, so the wait is on IsStopping. Reception is stopped
  // once, after the thread is gone, and no error box appears.
  view.OnStop();
  ASSERT_TRUE(QTest::qWaitFor([&] { return !view.IsStopping(); }, 5000));
  EXPECT_FALSE(view.IsRunning());
  EXPECT_EQ(link_.stopRecvCalls, 1);
  EXPECT_TRUE(Probe(view).startButton()->isEnabled());
  EXPECT_TRUE(prompt_.messages.empty()) << "a stopped cycle shows no error";
}

// A transfer is frozen inside the link to show that Stop does not block the UI thread.
TEST_F(MeasurementViewTest, StopDuringATransferKeepsTheWindowResponsive) {
  std::atomic<bool> inTransfer{false}, release{false};
  // The hook marks that the thread has entered the transfer, then spins until the test releases
  // it, holding the thread inside the link.
  link_.onTimewave = [&] {
    inTransfer = true;
    while (!release) std::this_thread::sleep_for(std::chrono::milliseconds(1));
  };
  MeasurementView& view = Open();
  view.OnStart();
  // Setting these flags by hand makes the running thread ask for a time wave without any Measure
  // dialog.
  Probe(view).flags().acquisitionReady = 1;
  Probe(view).flags().timewaveRequested = 1;
  ASSERT_TRUE(QTest::qWaitFor([&] { return inTransfer.load(); }, 5000));
  // While the thread is blocked, Stop disables both buttons and cancels reception, but it leaves
  // the port open until the thread has left the link.
  view.OnStop();  // returns at once
  EXPECT_TRUE(view.IsStopping());
  EXPECT_FALSE(Probe(view).startButton()->isEnabled());
  EXPECT_FALSE(Probe(view).stopButton()->isEnabled());
  EXPECT_EQ(link_.stopRecvCalls, 0) << "the port stays until the thread is out of the link";
  EXPECT_EQ(link_.cancelRecvCalls, 1) << "reception is cancelled so the transfer ends early";
  // Releasing the hook lets the transfer end; the stop then completes, with one stopRecv call and
  // Start enabled again.
  release = true;
  ASSERT_TRUE(QTest::qWaitFor([&] { return !view.IsStopping(); }, 5000));
  EXPECT_EQ(link_.stopRecvCalls, 1);
  EXPECT_TRUE(Probe(view).startButton()->isEnabled());
  EXPECT_TRUE(prompt_.messages.empty());
}

// Every overall read fails with KMX_ERR_BUSY. The view shows a single timeout warning, stops
// running, and enables Start again with Stop disabled.
TEST_F(MeasurementViewTest, AFatalErrorShowsItsBoxOnceAndEnablesStart) {
  link_.overallDefault = KMX_ERR_BUSY;
  MeasurementView& view = Open();
  view.OnStart();
  ASSERT_TRUE(QTest::qWaitFor([&] { return !prompt_.messages.empty(); }, 5000));
  // The extra 20 ms gives a second box the chance to appear, so the size check proves the box is
  // shown only once.
  QTest::qWait(20);
  ASSERT_EQ(prompt_.messages.size(), 1u);
  EXPECT_EQ(prompt_.messages[0], (UserMessage{"Recv data timeout!", MessageIcon::Warning}));
  EXPECT_FALSE(view.IsRunning());
  EXPECT_TRUE(Probe(view).startButton()->isEnabled());
  EXPECT_FALSE(Probe(view).stopButton()->isEnabled());
}

// Measure with Ctrl held fetches only the time wave: the dialog runs in mode 1, only the waveform
// export is enabled, and no FFT call reaches the link.
TEST_F(MeasurementViewTest, MeasureWithCtrlFetchesOnlyItsSideAndFillsTheChart) {
  MeasurementView& view = Open();
  view.OnStart();
  int mode = 0;
  // Runs when the next modal dialog opens. Setting current and total to 5 of 5 lets the progress
  // dialog finish, and the callback waits until the dialog has closed itself.
  kmx::apptest::OnNextModal([&](QWidget* modal) {
    auto* dialog = qobject_cast<GetDataProgressDlg*>(modal);
    ASSERT_NE(dialog, nullptr);
    mode = dialog->mode();
    link_.total = 5;
    link_.current = 5;
    ASSERT_TRUE(QTest::qWaitFor([&] { return !dialog->isVisible(); }, 5000));
  });
  // Ctrl is pressed on the chart and held across the click, so the view sees it down when Measure
  // runs.
  QTest::keyPress(Probe(view).timewaveChart(), Qt::Key_Control);
  Probe(view).measureButton(false)->click();
  QTest::keyRelease(Probe(view).timewaveChart(), Qt::Key_Control);
  ASSERT_TRUE(QTest::qWaitFor([&] { return Probe(view).exportButton(0)->isEnabled(); }, 5000));
  EXPECT_EQ(mode, 1);
  EXPECT_FALSE(Probe(view).exportButton(1)->isEnabled()) << "the spectrum was not fetched";
  const auto& y = Probe(view).timewaveSeries()[1]->GetYValues();
  ASSERT_EQ(y.GetSize(), 4000u);
  // The scripted time wave ramps from 1100 by one per sample, so sample 3999 holds 1100 + 3999.
  EXPECT_EQ(y[0], 1100.0);
  EXPECT_EQ(y[3999], 1100.0 + 3999);
  EXPECT_EQ(link_.fftCalls, 0);
}

// The cause of a Measure that left the spectrum all zero: Ctrl went down on a chart and up in
// another window (a dialog, the sensor list) or another program, the view never saw it go up,
// and the next plain Measure fetched the time wave alone; the spectrum chart kept the zeros Start
// put there.
TEST_F(MeasurementViewTest, ACtrlReleasedElsewhereLeavesTheNextMeasureFetchingBoth) {
  // Runs twice, with Ctrl released in another window of this program or lost by the application
  // deactivating; either way the next plain Measure must fetch both sides.
  for (const bool otherProgram : {false, true}) {
    SCOPED_TRACE(otherProgram ? "released in another program" : "released in another window");
    link_.fftCalls = 0;
    MeasurementView& view = Open();
    view.OnStart();
    QTest::keyPress(Probe(view).timewaveChart(), Qt::Key_Control);
    if (otherProgram) {
      // Sent straight to the application object, as happens when another program takes focus, so
      // the view gets no key release for Ctrl.
      QEvent deactivate(QEvent::ApplicationDeactivate);
      QCoreApplication::sendEvent(qApp, &deactivate);
    } else {
      // A separate top-level widget gets the release, so the view's own key handling never sees
      // it.
      QWidget other;
      other.show();
      QTest::keyRelease(&other, Qt::Key_Control);
    }
    int mode = 0;
    kmx::apptest::OnNextModal([&](QWidget* modal) {
      auto* dialog = qobject_cast<GetDataProgressDlg*>(modal);
      ASSERT_NE(dialog, nullptr);
      mode = dialog->mode();
      ASSERT_TRUE(QTest::qWaitFor([&] { return !dialog->isVisible(); }, 5000));
    });
    Probe(view).measureButton(false)->click();
    ASSERT_TRUE(QTest::qWaitFor([&] { return Probe(view).exportButton(1)->isEnabled(); }, 5000));
    // Mode 3 and at least one FFT call show that both sides were fetched; the scripted spectrum
    // starts at 2000 instead of the zeros Start put there.
    EXPECT_EQ(mode, 3);
    EXPECT_GT(link_.fftCalls, 0);
    EXPECT_EQ(Probe(view).spectrumSeries()[0]->GetYValues()[0], 2000.0);
    // Each pass stops and waits, so the next pass opens a new view on an idle link.
    view.OnStop();
    ASSERT_TRUE(QTest::qWaitFor([&] { return !view.IsStopping(); }, 5000));
  }
}

// While Stop waits for the thread (a transfer may still run), nothing that writes to the sensor
// or changes what the thread reads can start: the FFT type's write would race the transfer.
TEST_F(MeasurementViewTest, NothingTalksToTheSensorWhileStopWaits) {
  // The same frozen transfer as above, used here to check what stays locked while Stop waits.
  std::atomic<bool> inTransfer{false}, release{false};
  link_.onTimewave = [&] {
    inTransfer = true;
    while (!release) std::this_thread::sleep_for(std::chrono::milliseconds(1));
  };
  MeasurementView& view = Open();
  view.OnStart();
  Probe(view).flags().acquisitionReady = 1;
  Probe(view).flags().timewaveRequested = 1;
  ASSERT_TRUE(QTest::qWaitFor([&] { return inTransfer.load(); }, 5000));
  view.OnStop();
  ASSERT_TRUE(view.IsStopping());
  // Each control that would write to the sensor or change what the thread reads must be disabled;
  // a failing control is reported by its class name.
  for (QWidget* w : {static_cast<QWidget*>(Probe(view).fftTypeButton()),
                     static_cast<QWidget*>(Probe(view).periodEdit()),
                     static_cast<QWidget*>(Probe(view).rangeEdit()),
                     static_cast<QWidget*>(Probe(view).startButton())}) {
    EXPECT_FALSE(w->isEnabled()) << w->metaObject()->className();
  }
  // Calling the handler directly, which bypasses the disabled button, must still write no FFT
  // type.
  view.OnFftTypeChange();
  EXPECT_TRUE(link_.fftTypesWritten.empty());
  release = true;
  ASSERT_TRUE(QTest::qWaitFor([&] { return !view.IsStopping(); }, 5000));
  EXPECT_TRUE(Probe(view).fftTypeButton()->isEnabled());
}

// Drives the progress dialog by calling Tick directly. It stays open while the running callback
// answers true and closes on the first Tick after it answers false.
TEST_F(MeasurementViewTest, ProgressDialogEndsWhenTheAcquisitionStops) {
  bool running = true;
  // The callbacks report whether acquisition is running and the dialog's mode, here 3.
  GetDataProgressDlg dialog(
      link_, 0, 3, [&] { return running; }, [] { return 3; });
  dialog.show();
  dialog.Tick();
  EXPECT_TRUE(dialog.isVisible());
  EXPECT_EQ(dialog.textLabel()->text(), "Calculating data...");
  link_.current = 1;
  link_.total = 4;
  dialog.Tick();
  // With the link reporting 1 of 4, the bar shows 12, and its accessible name carries the
  // time-wave wait text.
  EXPECT_EQ(dialog.progressBar()->value(), 12);
  EXPECT_EQ(dialog.progressBar()->accessibleName(), "Getting timewave data. Please wait...");
  running = false;
  dialog.Tick();
  EXPECT_FALSE(dialog.isVisible());
}

// Checks the form's commands one after another on a single opened view, so each step starts from
// the state the previous one left.
TEST_F(MeasurementViewTest, FormCommands) {
  MeasurementView& view = Open();
  // The period edit ignores "0" and "0." and takes 0.5.
  Probe(view).periodEdit()->clear();
  // Typed one key at a time, so the intermediate "0" and "0." pass through the edit's handler
  // without raising a box before 0.5 is taken.
  QTest::keyClicks(Probe(view).periodEdit(), "0.5");
  QCoreApplication::processEvents();
  EXPECT_DOUBLE_EQ(context_.runtime.timewavePeriod, 0.5);
  EXPECT_EQ(Probe(view).rangeEdit(MeasurementView::kTimewaveXAuto, true)->text(), "0.5");
  EXPECT_TRUE(prompt_.messages.empty());

  // Unchecking Y Auto Scale with 5 .. -5 swaps them.
  Probe(view).rangeEdit(MeasurementView::kTimewaveYAuto, false)->setText("5");
  Probe(view).rangeEdit(MeasurementView::kTimewaveYAuto, true)->setText("-5");
  Probe(view).autoCheck(MeasurementView::kTimewaveYAuto)->click();
  EXPECT_EQ(Probe(view).rangeEdit(MeasurementView::kTimewaveYAuto, false)->text(), "-5");
  EXPECT_DOUBLE_EQ(Probe(view).timewaveChart()->GetLeftAxis().GetMinimum(), -5);
  EXPECT_DOUBLE_EQ(Probe(view).timewaveChart()->GetLeftAxis().GetMaximum(), 5);
  EXPECT_TRUE(Probe(view).rangeEdit(MeasurementView::kTimewaveYAuto, true)->isEnabled());

  // The FFT type cycles through the three and back.
  const QString texts[] = {"Velocity (in/s)", "Velocity (mm/s)", "Acceleration (g)"};
  for (const QString& text : texts) {
    Probe(view).fftTypeButton()->click();
    EXPECT_EQ(Probe(view).fftTypeButton()->text(), text);
  }
  // Each click writes the next type to the sensor, 1, 2 and then 0, and leaves the spectrum's Y
  // Auto Scale checked.
  EXPECT_EQ(link_.fftTypesWritten, (std::vector<int>{1, 2, 0}));
  EXPECT_TRUE(Probe(view).autoCheck(MeasurementView::kSpectrumYAuto)->isChecked());
  // When the write fails, the button keeps its text and one warning box appears with the link's
  // error code.
  link_.fftTypeWriteResult = KMX_ERR_TIMEOUT;
  Probe(view).fftTypeButton()->click();
  EXPECT_EQ(Probe(view).fftTypeButton()->text(), "Acceleration (g)");
  ASSERT_EQ(prompt_.messages.size(), 1u);
  EXPECT_EQ(prompt_.messages[0],
            (UserMessage{"Change FFT Type failed! Error Code = 80004", MessageIcon::Warning}));

  // Axis changes reported by a chart show up in the controls.
  Probe(view).spectrumChart()->GetBottomAxis().SetMinMax(10, 2000);
  Probe(view).spectrumChart()->SendAxisNotifyMessage(Quarn::Chart::NM_CHART_AXIS_CHANGED,
                                                     &Probe(view).spectrumChart()->GetBottomAxis());
  EXPECT_FALSE(Probe(view).autoCheck(MeasurementView::kSpectrumXAuto)->isChecked());
  EXPECT_EQ(Probe(view).rangeEdit(MeasurementView::kSpectrumXAuto, true)->text(), "2000");
}

// Both charts: fast-line series, the zoom tool with the mouse wheel and the pan tool, axis titles;
// the spectrum's Log checks switch its axes, Set applies them too, and an FFT-type change rebuilds
// the chart with linear axes again.
TEST_F(MeasurementViewTest, ChartsCarryToolsTitlesAndLogarithmicSpectrumAxes) {
  // Each chart is checked for two tools (zoom with the wheel first, pan second), fast-line series
  // only, and a five-pixel offset at both ends of the left axis.
  MeasurementView& view = Open();
  using namespace Quarn::Chart;
  for (ChartCtrl* chart : {Probe(view).timewaveChart(), Probe(view).spectrumChart()}) {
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
  EXPECT_EQ(Probe(view).timewaveChart()->GetBottomAxis().GetTitle().GetCaption(), L"Sec");
  EXPECT_EQ(Probe(view).timewaveChart()->GetLeftAxis().GetTitle().GetCaption(), L"g");
  EXPECT_EQ(Probe(view).spectrumChart()->GetBottomAxis().GetTitle().GetCaption(), L"Hz");
  // The spectrum's Y title comes from FftUnitTexts at the current FFT type, index 0 on opening and
  // index 1 after one change.
  EXPECT_EQ(Probe(view).spectrumChart()->GetLeftAxis().GetTitle().GetCaption(),
            std::wstring(FftUnitTexts[0]));

  Axis& left = Probe(view).spectrumChart()->GetLeftAxis();
  Axis& bottom = Probe(view).spectrumChart()->GetBottomAxis();
  // The Y Log check switches only the left axis, and a second click switches it back.
  Probe(view).logCheck(true)->click();
  EXPECT_TRUE(left.IsLogarithmic());
  EXPECT_FALSE(bottom.IsLogarithmic());
  Probe(view).logCheck(true)->click();
  EXPECT_FALSE(left.IsLogarithmic());
  // Set takes the Log check of its axis along with the range.
  Probe(view).logCheck(false)->setChecked(true);
  Probe(view).autoCheck(MeasurementView::kSpectrumXAuto)->click();
  Probe(view).rangeEdit(MeasurementView::kSpectrumXAuto, false)->setText("10");
  Probe(view).rangeEdit(MeasurementView::kSpectrumXAuto, true)->setText("1000");
  view.OnSetRange(MeasurementView::kSpectrumXAuto);
  EXPECT_TRUE(bottom.IsLogarithmic());
  EXPECT_DOUBLE_EQ(bottom.GetMinimum(), 10);
  EXPECT_DOUBLE_EQ(bottom.GetMaximum(), 1000);

  // An FFT-type change rebuilds the spectrum: the Log check is cleared, the axis is linear again,
  // and the tools are put back.
  Probe(view).fftTypeButton()->click();
  EXPECT_FALSE(Probe(view).logCheck(false)->isChecked());
  EXPECT_FALSE(Probe(view).spectrumChart()->GetBottomAxis().IsLogarithmic());
  EXPECT_EQ(Probe(view).spectrumChart()->GetToolCount(), 2u);
  EXPECT_EQ(Probe(view).spectrumChart()->GetLeftAxis().GetTitle().GetCaption(),
            std::wstring(FftUnitTexts[1]));
}

// Four export attempts, one per prepared file answer: a new file in the temp dir, a device that
// fails every write, a file in a missing directory, and an empty answer standing for a cancelled
// dialog.
TEST_F(MeasurementViewTest, ExportsReportTheirOutcome) {
  QTemporaryDir dir;
  MeasurementView& view = Open();
  auto texts = std::make_unique<OverallTexts>();
  texts->values[0] = {L"1.00 ", L"2.00 ", L"3.00 "};
  Post(std::move(texts));
  prompt_.fileAnswers = {dir.filePath("overall.csv"), "/dev/full", dir.filePath("none/overall.csv"),
                         QString()};
  // Each call consumes one prepared answer; the cancelled one shows no box, which leaves three
  // messages.
  for (int i = 0; i < 4; ++i) view.OnExportOverall();
  ASSERT_EQ(prompt_.messages.size(), 3u) << "a cancelled dialog writes nothing";
  EXPECT_EQ(prompt_.messages[0],
            (UserMessage{"Export overall data success!", MessageIcon::Information}));
  EXPECT_EQ(prompt_.messages[1].icon, MessageIcon::Error);
  EXPECT_EQ(prompt_.messages[2], (UserMessage{"Can not open overall file!", MessageIcon::Error}));
  const std::string text = kmx::apptest::ReadText(dir.filePath("overall.csv").toStdString());
  // The written file holds 26 line ends.
  EXPECT_EQ(std::count(text.begin(), text.end(), '\n'), 26);
}

// Destroying the view while the thread reads must end the thread first and stop reception exactly
// once.
TEST_F(MeasurementViewTest, ClosingWhileAcquiringEndsTheThreadFirst) {
  MeasurementView& view = Open();
  view.OnStart();
  // Waits until several overall reads have gone through, so the view is destroyed while the thread
  // is busy.
  ASSERT_TRUE(QTest::qWaitFor([&] { return link_.overallCalls > 3; }, 5000));
  view_.reset();  // posted messages still queued die with the view
  EXPECT_EQ(link_.stopRecvCalls, 1);
  const int calls = link_.overallCalls;
  // If the thread were still alive, the call count would rise during this wait.
  QTest::qWait(20);
  EXPECT_EQ(link_.overallCalls, calls) << "no read after the view has gone";
}

// Each "Export CSV" is enabled exactly while what it would write was measured and is shown.
struct ExportCase {
  const char* name;
  enum Step {
    Start,
    Stop,
    Wave,
    Spectrum,
    OtherTypeSpectrum,
    Overall,
    OtherUnitsOverall,
    FftType,
    Period,
    Units
  };
  std::vector<Step> steps;
  std::array<bool, 3> enabled;  // waveform, spectrum, overall
};

// Lets gtest print a case by its name instead of dumping its bytes.
void PrintTo(const ExportCase& c, std::ostream* os) {
  *os << c.name;
}

class ExportEnabling : public MeasurementViewTest,
                       public ::testing::WithParamInterface<ExportCase> {
 protected:
  // Replays one step on the fixture's open view. Data steps post the same events the thread posts,
  // so no link read is needed.
  void Run(ExportCase::Step step) {
    MeasurementView& view = *view_;
    // Posts a sample block tagged with its kind and FFT type. It is sized to the view's samples
    // for a time wave and to its lines for a spectrum, so it matches what Start set up.
    auto post = [&](SampleBlock::Kind kind, int fftType) {
      auto block = std::make_unique<SampleBlock>();
      block->kind = kind;
      block->fftType = fftType;
      const auto n = static_cast<std::size_t>(kind == SampleBlock::Timewave ? Probe(view).samples()
                                                                            : Probe(view).lines());
      block->x.assign(n, 1.0);
      block->y.assign(n, 2.0);
      block->z.assign(n, 3.0);
      QCoreApplication::postEvent(
          &view, new AppEvent<SampleBlock>(WM_SAMPLES_READY, kind, std::move(block)));
      QCoreApplication::processEvents();
    };
    auto overall = [&](int unit) {
      auto texts = std::make_unique<OverallTexts>();
      texts->unitSystem = unit;
      texts->values[0] = {L"1.00 ", L"2.00 ", L"3.00 "};
      Post(std::move(texts));
    };
    switch (step) {
      case ExportCase::Start:
        view.OnStart();
        ASSERT_TRUE(view.IsRunning());
        break;
      case ExportCase::Stop:
        view.OnStop();
        ASSERT_TRUE(QTest::qWaitFor([&] { return !view.IsStopping(); }, 5000));
        break;
      case ExportCase::Wave:
        post(SampleBlock::Timewave, 0);
        break;
      case ExportCase::Spectrum:
        post(SampleBlock::Spectrum, Probe(view).fftType());
        break;
      case ExportCase::OtherTypeSpectrum:
        // The next type modulo 3 is always different from the current one, for example 2 gives 0.
        post(SampleBlock::Spectrum, (Probe(view).fftType() + 1) % 3);
        break;
      case ExportCase::Overall:
        overall(context_.runtime.UnitSystem);
        break;
      case ExportCase::OtherUnitsOverall:
        // With the unit system always 0 or 1, this gives the other one.
        overall(1 - context_.runtime.UnitSystem);
        break;
      case ExportCase::FftType:
        Probe(view).fftTypeButton()->click();
        break;
      case ExportCase::Period:
        Probe(view).periodEdit()->clear();
        QTest::keyClicks(Probe(view).periodEdit(), "0.2");
        QCoreApplication::processEvents();
        break;
      case ExportCase::Units:
        Probe(view).metricRadio()->click();
        break;
    }
  }
};

// Replays the steps, compares the three buttons with the expected ones, then calls every export
// handler to see whether it asks for a file.
TEST_P(ExportEnabling, FollowsWhatIsShown) {
  // The thread reads nothing of its own here: only the posted data arrive.
  link_.overallDefault = KMX_ERR_NOT_RECEIVING;
  MeasurementView& view = Open();
  for (ExportCase::Step step : GetParam().steps) Run(step);
  const std::array<bool, 3> enabled{Probe(view).exportButton(0)->isEnabled(),
                                    Probe(view).exportButton(1)->isEnabled(),
                                    Probe(view).exportButton(2)->isEnabled()};
  EXPECT_EQ(enabled, GetParam().enabled);
  // A disabled export writes nothing even when its handler runs: it does not ask for a file.
  QTemporaryDir dir;
  prompt_.messages.clear();
  for (int which = 0; which < 3; ++which) {
    prompt_.fileAnswers = {dir.filePath("out.csv")};
    // An enabled export consumes the single file answer and a disabled one leaves it in place, so
    // emptiness of the answers must match the button's state.
    which == 0 ? view.OnExportWaveform() : which == 1 ? view.OnExportFft() : view.OnExportOverall();
    EXPECT_EQ(prompt_.fileAnswers.empty(), enabled[which]) << "export " << which;
  }
  // Stops a still-running thread before the fixture tears the view down.
  if (view.IsRunning()) Run(ExportCase::Stop);
}

using S = ExportCase::Step;
// Each case is named by its name field. In order: nothing yet; each kind alone; data of the wrong
// type or units; Stop keeping data; a type, period or unit change invalidating one export; and a
// new Start zeroing the charts while keeping the overall values.
INSTANTIATE_TEST_SUITE_P(
    Cases, ExportEnabling,
    ::testing::Values(
        ExportCase{"NothingArrived", {S::Start}, {false, false, false}},
        ExportCase{"AWaveform", {S::Start, S::Wave}, {true, false, false}},
        ExportCase{"ASpectrum", {S::Start, S::Spectrum}, {false, true, false}},
        ExportCase{"OverallValues", {S::Start, S::Overall}, {false, false, true}},
        ExportCase{
            "ASpectrumOfAnotherFftType", {S::Start, S::OtherTypeSpectrum}, {false, false, false}},
        ExportCase{"OverallValuesOfTheOtherUnits",
                   {S::Start, S::OtherUnitsOverall},
                   {false, false, false}},
        ExportCase{"StopKeepsWhatWasMeasured",
                   {S::Start, S::Wave, S::Spectrum, S::Overall, S::Stop},
                   {true, true, true}},
        ExportCase{"AnFftTypeChange",
                   {S::Start, S::Wave, S::Spectrum, S::Overall, S::Stop, S::FftType},
                   {true, false, true}},
        ExportCase{"ASpectrumAfterTheTypeChange",
                   {S::Start, S::Spectrum, S::Stop, S::FftType, S::Start, S::Spectrum},
                   {false, true, false}},
        ExportCase{"APeriodChange",
                   {S::Start, S::Wave, S::Spectrum, S::Overall, S::Stop, S::Period},
                   {false, true, true}},
        ExportCase{"AUnitSwitch",
                   {S::Start, S::Wave, S::Spectrum, S::Overall, S::Units},
                   {true, true, false}},
        ExportCase{"StartAgainZeroesTheCharts",
                   {S::Start, S::Wave, S::Spectrum, S::Overall, S::Stop, S::Start},
                   {false, false, true}}),
    [](const ::testing::TestParamInfo<ExportCase>& info) { return std::string(info.param.name); });

// A screen reader's toggle action on a unit button switches the whole program's unit system,
// as a click does: unit, temperature unit and the grid's rows.
TEST_F(MeasurementViewTest, TheUnitsSwitchThroughTheAccessibleToggleAction) {
  // Uses the accessibility action interface instead of a click to show that the toggle action
  // reaches the same unit switch.
  MeasurementView& view = Open();
  ASSERT_EQ(context_.runtime.UnitSystem, 0);
  auto toggle = [](QWidget* button) {
    QAccessibleInterface* a = QAccessible::queryAccessibleInterface(button);
    ASSERT_NE(a, nullptr);
    ASSERT_NE(a->actionInterface(), nullptr);
    // The radio must offer the toggle action by name before it is invoked; otherwise the test
    // fails there and does not silently do nothing.
    ASSERT_TRUE(
        a->actionInterface()->actionNames().contains(QAccessibleActionInterface::toggleAction()));
    a->actionInterface()->doAction(QAccessibleActionInterface::toggleAction());
    QCoreApplication::processEvents();
  };
  toggle(Probe(view).metricRadio());
  EXPECT_TRUE(Probe(view).metricRadio()->isChecked());
  EXPECT_EQ(context_.runtime.UnitSystem, 1);
  EXPECT_EQ(Probe(view).temperatureUnitEdit()->text(), QString::fromWCharArray(L"\u00B0C"));
  // The grid is rebuilt on the switch: row 12, column 9 shows the metric unit, and the imperial
  // one again after switching back.
  EXPECT_EQ(Cell(12, 9), L"    mm/s");
  toggle(Probe(view).imperialRadio());
  EXPECT_EQ(context_.runtime.UnitSystem, 0);
  EXPECT_EQ(Cell(12, 9), L"    mils");
  // The keyboard's arrow between the two buttons switches as well.
  Probe(view).imperialRadio()->setFocus();
  // With imperial focused, Right moves the check to the metric radio, which switches the system to
  // 1.
  QTest::keyClick(Probe(view).imperialRadio(), Qt::Key_Right);
  EXPECT_EQ(context_.runtime.UnitSystem, 1);
}

// Every control is named for a screen reader by its caption or label; look-alike buttons and
// checks of the two chart boxes and the overall box keep their caption as name and tell their
// group in the description.
TEST_F(MeasurementViewTest, EveryControlIsNamedByItsCaption) {
  // Walks every child widget, gathers accessible names, and counts how often each name occurs
  // together with the set of its descriptions.
  MeasurementView& view = Open();
  std::map<QString, std::set<QString>> descriptions;
  std::map<QString, int> sameName;
  for (QWidget* w : view.findChildren<QWidget*>()) {
    // Counts as a control any button, line edit, group box, or widget whose controlId property
    // marks it as the grid or one of the charts.
    const bool control = qobject_cast<QAbstractButton*>(w) != nullptr ||
                         qobject_cast<QLineEdit*>(w) != nullptr ||
                         w->property("controlId").toInt() == MeasurementView::kOverallGrid ||
                         w->property("controlId").toInt() == MeasurementView::kTimewaveChart ||
                         w->property("controlId").toInt() == MeasurementView::kSpectrumChart ||
                         qobject_cast<QGroupBox*>(w) != nullptr;
    if (!control) continue;
    QAccessibleInterface* a = QAccessible::queryAccessibleInterface(w);
    ASSERT_NE(a, nullptr);
    const QString name = a->text(QAccessible::Name);
    EXPECT_FALSE(name.isEmpty()) << w->metaObject()->className() << " "
                                 << w->property("controlId").toInt();
    if (auto* b = qobject_cast<QAbstractButton*>(w)) {
      // A button's name is its text with the mnemonic ampersand removed.
      EXPECT_EQ(name, QString(b->text()).remove('&'));
    }
    if (auto* g = qobject_cast<QGroupBox*>(w); g != nullptr && !g->title().isEmpty()) {
      EXPECT_EQ(name, g->title());
    }
    ++sameName[name];
    descriptions[name].insert(a->text(QAccessible::Description));
  }
  // Fields with a caption are named by it.
  auto nameOf = [&](int id) {
    return QAccessible::queryAccessibleInterface(view.Control(id))->text(QAccessible::Name);
  };
  EXPECT_EQ(nameOf(MeasurementView::kTemperatureEdit), "Temperature:");
  EXPECT_EQ(nameOf(MeasurementView::kTimeEdit), "Time:");
  EXPECT_EQ(nameOf(MeasurementView::kPeriodEdit), "Time Period:");
  EXPECT_EQ(nameOf(MeasurementView::kRangeEdit), "Frequency:");
  EXPECT_EQ(nameOf(MeasurementView::kOverallGrid), "Grid Overall");
  // Every name used more than once must have a distinct, non-empty description per occurrence, so
  // the descriptions tell the groups apart.
  for (const auto& [name, count] : sameName) {
    if (count < 2) continue;
    EXPECT_EQ(static_cast<int>(descriptions[name].size()), count)
        << "\"" << name.toStdString() << "\" needs a group each";
    EXPECT_FALSE(descriptions[name].contains(QString())) << name.toStdString();
  }
  // These captions must each occur at least twice, so the duplicate-name check above has cases to
  // look at.
  for (const char* twice : {"Export CSV", "Measure", "Set", "X Auto Scale", "Cursor"})
    EXPECT_GE(sameName[twice], 2) << twice;
}

// The axis controls follow every change of a chart's range: a notification naming one axis,
// one naming none (a pan of the plot or a rubber band moves both), the arrow keys, Set.
TEST_F(MeasurementViewTest, AxisControlsFollowEveryRangeChange) {
  // Checks that the Auto Scale check and the min and max edits follow each kind of range change.
  MeasurementView& view = Open();
  using namespace Quarn::Chart;
  ChartCtrl& wave = *Probe(view).timewaveChart();
  ChartCtrl& spectrum = *Probe(view).spectrumChart();
  // The Auto check is off, the two edits hold the given texts, and the maximum edit is enabled.
  auto shows = [&](int check, const char* lo, const char* hi) {
    EXPECT_FALSE(Probe(view).autoCheck(check)->isChecked()) << check;
    EXPECT_EQ(Probe(view).rangeEdit(check, false)->text().toStdString(), lo) << check;
    EXPECT_EQ(Probe(view).rangeEdit(check, true)->text().toStdString(), hi) << check;
    EXPECT_TRUE(Probe(view).rangeEdit(check, true)->isEnabled()) << check;
  };
  // Panned: both axes of the time wave moved, the notification names none.
  wave.GetBottomAxis().SetMinMax(0.05, 0.25);
  wave.GetLeftAxis().SetMinMax(-2, 3);
  // A null axis stands for a change of both axes, so both the time-wave X and Y controls follow,
  // shown with three decimals.
  wave.SendAxisNotifyMessage(NM_CHART_AXIS_CHANGED, nullptr);
  shows(MeasurementView::kTimewaveXAuto, "0.050", "0.250");
  shows(MeasurementView::kTimewaveYAuto, "-2.000", "3.000");
  // One axis named: only that one follows.
  spectrum.GetBottomAxis().SetMinMax(10, 2000);
  spectrum.SendAxisNotifyMessage(NM_CHART_AXIS_CHANGED, &spectrum.GetBottomAxis());
  shows(MeasurementView::kSpectrumXAuto, "10", "2000");
  EXPECT_TRUE(Probe(view).autoCheck(MeasurementView::kSpectrumYAuto)->isChecked());
  // The Up key on the focused chart.
  QTest::mouseClick(&spectrum, Qt::LeftButton, {}, QPoint(50, 50));
  spectrum.GetLeftAxis().SetMinMax(0, 10);
  QTest::keyClick(&spectrum, Qt::Key_Up);
  // The Up key on the focused spectrum takes 0..10 to 0..9.5, and the Y controls show it.
  shows(MeasurementView::kSpectrumYAuto, "0.000", "9.500");
  // Set writes back the range as the axis took it.
  Probe(view).rangeEdit(MeasurementView::kTimewaveYAuto, false)->setText("4");
  Probe(view).rangeEdit(MeasurementView::kTimewaveYAuto, true)->setText("-4");
  // The edits hold 4 and -4; after Set they show -4.000 and 4.000, the range as the axis took it
  // after the swap.
  static_cast<QPushButton*>(view.Control(MeasurementView::kTimewaveYSet))->click();
  shows(MeasurementView::kTimewaveYAuto, "-4.000", "4.000");
  // Auto Scale ticked again: automatic, its edits and Set disabled.
  Probe(view).autoCheck(MeasurementView::kTimewaveYAuto)->click();
  EXPECT_TRUE(wave.GetLeftAxis().IsAutomatic());
  EXPECT_FALSE(Probe(view).rangeEdit(MeasurementView::kTimewaveYAuto, true)->isEnabled());
}

// An empty chart's bottom axis shows the period or range set, not 0 to 1 in sub-units; once
// Start sizes the series it follows its Auto Scale check again.
TEST_F(MeasurementViewTest, EmptyChartsShowThePeriodAndTheRangeSet) {
  // Opens with a 2000 range, so the empty spectrum's bottom axis spans 0..2000 and the time wave's
  // spans 0 to the period of 0.3.
  context_.runtime.spectrumRange = 2000;
  MeasurementView& view = Open();
  using namespace Quarn::Chart;
  Axis& time = Probe(view).timewaveChart()->GetBottomAxis();
  Axis& frequency = Probe(view).spectrumChart()->GetBottomAxis();
  EXPECT_DOUBLE_EQ(time.GetMinimum(), 0.0);
  EXPECT_DOUBLE_EQ(time.GetMaximum(), 0.3);
  EXPECT_DOUBLE_EQ(frequency.GetMinimum(), 0.0);
  EXPECT_DOUBLE_EQ(frequency.GetMaximum(), 2000.0);
  EXPECT_TRUE(Probe(view).autoCheck(MeasurementView::kSpectrumXAuto)->isChecked());
  // A new range shows at once on the empty chart; so after an FFT-type change rebuilt it.
  Probe(view).rangeEdit()->clear();
  // A new range typed while the spectrum is empty moves the axis maximum at once, and the FFT-type
  // rebuild keeps 1000.
  QTest::keyClicks(Probe(view).rangeEdit(), "1000");
  QCoreApplication::processEvents();
  EXPECT_DOUBLE_EQ(frequency.GetMaximum(), 1000.0);
  Probe(view).fftTypeButton()->click();
  QCoreApplication::processEvents();
  EXPECT_DOUBLE_EQ(Probe(view).spectrumChart()->GetBottomAxis().GetMaximum(), 1000.0);
  EXPECT_TRUE(Probe(view).autoCheck(MeasurementView::kSpectrumXAuto)->isChecked());
  view.OnStart();
  // Once Start has sized the series, both bottom axes are automatic again, following their checked
  // Auto Scale.
  EXPECT_TRUE(Probe(view).spectrumChart()->GetBottomAxis().IsAutomatic());
  EXPECT_TRUE(Probe(view).timewaveChart()->GetBottomAxis().IsAutomatic());
  view.OnStop();
  ASSERT_TRUE(QTest::qWaitFor([&] { return !view.IsStopping(); }, 5000));
}

// The sink posts at most one refresh event until RefreshTaken acknowledges it, so a burst of
// requests from the thread costs a single repaint.
TEST(PostingSinkTest, RefreshesAreCoalesced) {
  struct Counter : QObject {
    int refreshes = 0;
    bool event(QEvent* e) override {
      if (e->type() == static_cast<QEvent::Type>(WM_REFRESH_CONTROLS)) ++refreshes;
      return QObject::event(e);
    }
  } receiver;
  PostingSink sink(&receiver);
  // 1000 requests before the queue is drained produce one event.
  for (int i = 0; i < 1000; ++i) sink.RefreshControls();
  QCoreApplication::processEvents();
  EXPECT_EQ(receiver.refreshes, 1);
  // After the acknowledgement the next request posts again, making the count 2.
  sink.RefreshTaken();
  sink.RefreshControls();
  QCoreApplication::processEvents();
  EXPECT_EQ(receiver.refreshes, 2);
}

}  // namespace
