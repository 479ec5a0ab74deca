// The measurement view against the simulated sensor through the real sensor link: Start fills the
// grid, Measure fills both charts with exactly the sensor's waveform and spectrum, the exports
// match golden files (fixed clock), Stop closes the port. On a window system it also saves a
// screenshot of the view with live data.
#include <QDir>
#include <QLineEdit>
#include <QPushButton>
#include <QTemporaryDir>
#include <QTest>

#include <gtest/gtest.h>
#include <quarn/chart/chart_ctrl.h>
#include <quarn/chart/series.h>
#include <stdlib.h>
#include <tabulon/grid_ctrl.h>

#include <thread>

#include "core/sensor_link.h"
#include "kmxsim/simulator.h"
#include "test_support.h"
#include "ui/app_context.h"
#include "ui/get_data_progress_dlg.h"
#include "ui/measurement_view.h"
#include "ui/measurement_view_probe.h"

namespace {

using namespace kmx::app;

using kmx::apptest::kComPort;

class MeasurementEndToEnd : public ::testing::Test {
 protected:
  MeasurementEndToEnd() {
    sim_.linkAs(comDir_.path().toStdString(), kComPort);
    ::setenv("KMX_COM_DIR", comDir_.path().toLocal8Bit().constData(), 1);
    const KmxSensorParams params{kComPort, 1, 13, 0, 8, 1};
    EXPECT_EQ(kmxAddSensor(&handle_, &params), KMX_OK);
    EXPECT_EQ(kmxConnect(handle_), KMX_OK);
    kmxStopRecv(handle_);  // leaves the port closed, as after connecting in the program
  }
  ~MeasurementEndToEnd() override {
    kmxRemoveSensor(handle_);
    ::unsetenv("KMX_COM_DIR");
  }

  // The sensor's data read straight through the link (pattern data do not change).
  void ReadReference(std::vector<float>& wave, std::vector<float>& fft, int samples, int lines) {
    wave.assign(3 * static_cast<std::size_t>(samples), 0.0f);
    fft.assign(3 * static_cast<std::size_t>(lines), 0.0f);
    ASSERT_EQ(kmxStartRecv(handle_), KMX_OK);
    int rc = KMX_ERR_BUSY;
    for (int i = 0; i < 500 && rc != KMX_OK; ++i) {
      rc = kmxCalcTimewaveFFT(handle_, 0);
      if (rc != KMX_OK) std::this_thread::sleep_for(std::chrono::milliseconds(10));
    }
    ASSERT_EQ(rc, KMX_OK);
    ASSERT_EQ(kmxGetTimewave(handle_, wave.data(), samples), KMX_OK);
    ASSERT_EQ(kmxGetFFT(handle_, fft.data(), lines), KMX_OK);
    kmxStopRecv(handle_);
  }

  kmxsim::Simulator sim_{kmxsim::Options{}};
  QTemporaryDir comDir_;
  kmx::apptest::PrivateHome home_;
  kmx::apptest::ScriptedPrompt prompt_;
  int handle_ = -1;
};

TEST_F(MeasurementEndToEnd, StartMeasureExportStop) {
  AppContext context{KmxSensorLink(), prompt_, {}, {}, {}};
  context.runtime.UnitSystem = 1;
  // Small golden files: 400 samples and 615 lines per axis.
  context.runtime.timewavePeriod = 0.03;
  context.runtime.spectrumRange = 500;
  auto view = std::make_unique<MeasurementView>(context, handle_);
  view->SetClock([] { return SYSTEMTIME{2026, 2, 2, 3, 14, 5, 9, 600}; });
  view->resize(1400, 1000);
  view->show();
  ASSERT_TRUE(view->OnInitialUpdate());
  view->OnStart();
  ASSERT_TRUE(view->IsRunning());
  ASSERT_TRUE(
      QTest::qWaitFor([&] { return !Probe(*view).temperatureEdit()->text().isEmpty(); }, 10000));
  EXPECT_EQ(Probe(*view).temperatureEdit()->text(), "24.3 ");
  EXPECT_FALSE(Probe(*view).grid()->GetItemText(2, 2).empty());
  EXPECT_FALSE(Probe(*view).grid()->GetItemText(24, 8).empty());

  // Measure both: the progress dialog runs by itself to its end.
  bool sawDialog = false;
  kmx::apptest::OnNextModal([&](QWidget* modal) {
    sawDialog = qobject_cast<GetDataProgressDlg*>(modal) != nullptr;
    EXPECT_TRUE(QTest::qWaitFor([&] { return !modal->isVisible(); }, 30000))
        << "the progress dialog ends by itself";
  });
  Probe(*view).measureButton(false)->click();
  ASSERT_TRUE(QTest::qWaitFor(
      [&] {
        return Probe(*view).exportButton(0)->isEnabled() &&
               Probe(*view).exportButton(1)->isEnabled();
      },
      30000));
  EXPECT_TRUE(sawDialog);

  if (const QString dir = kmx::apptest::ScreenshotDir(); !dir.isEmpty()) {
    QTest::qWait(200);
    QDir().mkpath(dir);
    EXPECT_TRUE(view->grab().save(dir + QStringLiteral("/measurement_view.png")));
  }

  QTemporaryDir out;
  prompt_.fileAnswers = {out.filePath("waveform.csv"), out.filePath("fft.csv"),
                         out.filePath("overall.csv")};
  view->OnExportWaveform();
  view->OnExportFft();
  view->OnExportOverall();
  ASSERT_EQ(prompt_.messages.size(), 3u);
  for (const auto& m : prompt_.messages)
    EXPECT_EQ(m.icon, MessageIcon::Information) << m.text.toStdString();

  view->OnStop();
  ASSERT_TRUE(QTest::qWaitFor([&] { return !view->IsStopping(); }, 10000));
  EXPECT_FALSE(view->IsRunning());
  EXPECT_EQ(sim_.openCount(), sim_.closeCount()) << "Stop closes the port";

  const int samples = Probe(*view).samples(), lines = Probe(*view).lines();
  ASSERT_EQ(samples, 400);
  ASSERT_EQ(lines, 615);
  std::vector<float> wave, fft;
  ReadReference(wave, fft, samples, lines);
  for (int a = 0; a < 3; ++a) {
    const auto& w = Probe(*view).timewaveSeries()[a]->GetYValues();
    const auto& s = Probe(*view).spectrumSeries()[a]->GetYValues();
    ASSERT_EQ(w.GetSize(), static_cast<unsigned>(samples));
    ASSERT_EQ(s.GetSize(), static_cast<unsigned>(lines));
    int waveDiffs = 0, fftDiffs = 0;
    for (int i = 0; i < samples; ++i)
      waveDiffs += w[i] != static_cast<double>(wave[a * samples + i]);
    for (int i = 0; i < lines; ++i) fftDiffs += s[i] != static_cast<double>(fft[a * lines + i]);
    EXPECT_EQ(waveDiffs, 0) << "axis " << a;
    EXPECT_EQ(fftDiffs, 0) << "axis " << a;
  }

  const std::string golden = KMX_GOLDEN_DIR;
  for (const char* name : {"waveform.csv", "fft.csv"}) {
    const std::string written = kmx::apptest::ReadText(out.filePath(name).toStdString());
    // KMX_WRITE_GOLDEN=1 renews the golden files from this run (check the diff before committing).
    if (::getenv("KMX_WRITE_GOLDEN") != nullptr)
      kmx::apptest::WriteText(golden + "/" + name, written);
    EXPECT_TRUE(written == kmx::apptest::ReadText(golden + "/" + name))
        << name << " differs from its golden file";
  }
  // The overall file's header carries the link's own time of the read; its rows are the grid's.
  const std::string overall = kmx::apptest::ReadText(out.filePath("overall.csv").toStdString());
  EXPECT_TRUE(overall.starts_with("Date,")) << overall.substr(0, 80);
  EXPECT_NE(overall.find(", Temperature,24.3 ,C\r\n      Overall, X, , , Y, , , Z, , , \r\n"),
            std::string::npos);
  EXPECT_EQ(std::count(overall.begin(), overall.end(), '\n'), 26);

  view.reset();
  EXPECT_EQ(sim_.openCount(), sim_.closeCount());
}

TEST_F(MeasurementEndToEnd, ClosingWhileAcquiringEndsCleanly) {
  AppContext context{KmxSensorLink(), prompt_, {}, {}, {}};
  auto view = std::make_unique<MeasurementView>(context, handle_);
  view->show();
  ASSERT_TRUE(view->OnInitialUpdate());
  view->OnStart();
  ASSERT_TRUE(QTest::qWaitFor([&] { return !Probe(*view).timeEdit()->text().isEmpty(); }, 10000));
  view.reset();
  bool receiving = true;
  EXPECT_EQ(kmxIsRecv(handle_, &receiving), KMX_OK);
  EXPECT_FALSE(receiving);
  EXPECT_EQ(sim_.openCount(), sim_.closeCount());
  EXPECT_TRUE(prompt_.messages.empty());
}

}  // namespace
