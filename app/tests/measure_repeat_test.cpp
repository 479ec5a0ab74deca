// Two hundred Measures in a row in the measurement view against the simulated sensor in signal
// mode, where every acquisition brings fresh data: after each one the view's waveform and
// spectrum are exactly what the sensor serves for that acquisition (none all zero, none stale).
#include <QApplication>
#include <QDialog>
#include <QPushButton>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>

#include <gtest/gtest.h>
#include <quarn/chart/series.h>
#include <stdlib.h>

#include "core/sensor_link.h"
#include "kmxsim/simulator.h"
#include "test_support.h"
#include "ui/app_context.h"
#include "ui/measurement_view.h"
#include "ui/measurement_view_probe.h"

namespace {

using namespace kmx::app;

constexpr int kComPort = 8;
constexpr int kMeasures = 200;

// The sensor's registers as the link converts them: counts times the scale of the kind.
std::vector<double> Served(const kmxsim::Simulator& sim, bool spectrum, int axis, int count,
                           float scale) {
  const uint16_t start = spectrum ? kmxsim::kSpectrumStart[axis] : kmxsim::kWaveformStart[axis];
  const auto registers = sim.inputRegisters(0, start, static_cast<uint16_t>(count));
  std::vector<double> values;
  if (!registers) return values;
  for (uint16_t r : *registers)
    values.push_back(static_cast<double>(static_cast<float>(static_cast<int16_t>(r)) * scale));
  return values;
}

std::vector<double> Shown(const boost::shared_ptr<Quarn::Chart::Series>& series) {
  const auto& y = series->GetYValues();
  std::vector<double> values;
  for (unsigned i = 0; i < y.GetSize(); ++i) values.push_back(y[i]);
  return values;
}

TEST(RepeatedMeasures, EverySpectrumIsTheOneTheSensorServes) {
  kmxsim::Options options;
  options.dataMode = kmxsim::DataMode::Signal;
  options.acquisitionTime = std::chrono::milliseconds(20);
  kmxsim::Simulator sim(options);
  QTemporaryDir comDir;
  sim.linkAs(comDir.path().toStdString(), kComPort);
  ::setenv("KMX_COM_DIR", comDir.path().toLocal8Bit().constData(), 1);
  int handle = -1;
  const KmxSensorParams params{kComPort, 1, 13, 0, 8, 1};
  ASSERT_EQ(kmxAddSensor(&handle, &params), KMX_OK);
  ASSERT_EQ(kmxConnect(handle), KMX_OK);
  kmxStopRecv(handle);

  kmx::apptest::PrivateHome home;
  kmx::apptest::ScriptedPrompt prompt;
  AppContext context{KmxSensorLink(), prompt, {}, {}, {}};
  auto view = std::make_unique<MeasurementView>(context, handle);
  view->resize(1200, 900);
  view->show();
  ASSERT_TRUE(view->OnInitialUpdate());
  view->OnStart();
  ASSERT_TRUE(view->IsRunning());
  auto probe = Probe(*view);
  const int samples = probe.samples(), lines = probe.lines();
  ASSERT_EQ(lines, 6145);

  // A progress dialog that never ends would hold the test: it is cancelled after 10 s.
  QTimer watchdog;
  watchdog.setInterval(10000);
  QObject::connect(&watchdog, &QTimer::timeout, [] {
    if (auto* dialog = qobject_cast<QDialog*>(QApplication::activeModalWidget())) {
      ADD_FAILURE() << "the progress dialog did not end";
      dialog->reject();
    }
  });

  std::vector<double> lastSpectrum;
  int zeroSpectra = 0, staleSpectra = 0, wrongSpectra = 0, wrongWaves = 0;
  for (int m = 0; m < kMeasures; ++m) {
    const uint32_t before = sim.sensor(0).acquisitions;
    QPushButton* measure = probe.measureButton(m % 2 == 1);
    ASSERT_TRUE(QTest::qWaitFor([&] { return measure->isEnabled(); }, 10000)) << "Measure " << m;
    watchdog.start();
    measure->click();
    // Measure posts Get Data, whose progress dialog runs until both kinds have arrived.
    ASSERT_TRUE(QTest::qWaitFor(
        [&] {
          return measure->isEnabled() && !probe.flags().spectrumRequested &&
                 !probe.flags().timewaveRequested && QApplication::activeModalWidget() == nullptr;
        },
        10000))
        << "Measure " << m;
    watchdog.stop();
    QCoreApplication::processEvents();
    ASSERT_EQ(sim.sensor(0).acquisitions, before + 1)
        << "Measure " << m << " triggers one acquisition";
    ASSERT_TRUE(view->IsRunning()) << prompt.messages.size();
    std::vector<double> spectrum;
    for (int a = 0; a < 3; ++a) {
      const std::vector<double> shown = Shown(probe.spectrumSeries()[a]);
      if (shown != Served(sim, true, a, lines, 0.001f)) ++wrongSpectra;
      if (Shown(probe.timewaveSeries()[a]) != Served(sim, false, a, samples, 0.001f)) ++wrongWaves;
      spectrum.insert(spectrum.end(), shown.begin(), shown.end());
    }
    if (std::all_of(spectrum.begin(), spectrum.end(), [](double v) { return v == 0.0; }))
      ++zeroSpectra;
    if (spectrum == lastSpectrum) ++staleSpectra;
    lastSpectrum = spectrum;
  }
  EXPECT_EQ(zeroSpectra, 0);
  EXPECT_EQ(staleSpectra, 0);
  EXPECT_EQ(wrongSpectra, 0);
  EXPECT_EQ(wrongWaves, 0);
  EXPECT_TRUE(prompt.messages.empty()) << prompt.messages.front().text.toStdString();

  view->OnStop();
  ASSERT_TRUE(QTest::qWaitFor([&] { return !view->IsStopping(); }, 10000));
  view.reset();
  kmxRemoveSensor(handle);
  ::unsetenv("KMX_COM_DIR");
}

}  // namespace
