// The search, settings and firmware dialogs through the real sensor link against the simulated
// bus: a scan finds exactly the sensors there, an RS-485 write moves a sensor to a new ID and
// relabels its tree item, and a firmware image arrives byte for byte.
#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QTest>
#include <QTreeWidget>

#include <gtest/gtest.h>
#include <stdlib.h>

#include <numeric>

#include "core/sensor_link.h"
#include "kmxsim/simulator.h"
#include "test_support.h"
#include "ui/application.h"
#include "ui/main_frame.h"
#include "ui/search_dlg.h"
#include "ui/sensor_list_pane.h"
#include "ui/setting_dlg.h"
#include "ui/sensor_views.h"
#include "ui/trend_view.h"

#include <QDir>
#include <quarn/chart/series.h>
#include <QPushButton>
#include <QMdiSubWindow>

namespace {

using namespace kmx::app;

using kmx::apptest::kComPort;

// Two simulated sensors answer, at server IDs 3 and 17, so a scan over 1 to 20 must list exactly
// these two. The reboot time is set short, and the simulator sends measurement signals.
kmxsim::Options Bus() {
  kmxsim::Options o;
  kmxsim::SensorConfig a, b;
  a.serverId = 3;
  b.serverId = 17;
  o.sensors = {a, b};
  o.rebootTime = std::chrono::milliseconds(50);
  o.dataMode = kmxsim::DataMode::Signal;
  return o;
}

class SimulatedBus : public ::testing::Test {
 protected:
  // The simulator's device is linked under the temporary directory as kComPort, and KMX_COM_DIR
  // points the real link there. listPorts offers the simulated port at index 0 and a port that
  // does not exist at index 1; the scan test picks between them by index.
  SimulatedBus() {
    sim_.linkAs(comDir_.path().toStdString(), kComPort);
    ::setenv("KMX_COM_DIR", comDir_.path().toLocal8Bit().constData(), 1);
    context_.runtime.historyPath = PrepareHistoryFile(home_.data());
    context_.listPorts = [] {
      return std::vector<std::wstring>{L"Simulated Port (COM7)", L"Missing Port (COM8)"};
    };
  }
  // Unsetting the variable keeps later tests from inheriting a directory that no longer exists.
  ~SimulatedBus() override { ::unsetenv("KMX_COM_DIR"); }

  kmxsim::Simulator sim_{Bus()};
  QTemporaryDir comDir_;
  kmx::apptest::PrivateHome home_;
  kmx::apptest::ScriptedPrompt prompt_;
  AppContext context_{
      KmxSensorLink(), prompt_, {}, {QStringLiteral("52947031"), QStringLiteral("K7481")}, {}};
};

// Each probe opens the port and closes it again, so equal open and close counts show that the scan
// released the port.
TEST_F(SimulatedBus, ScanListsExactlyTheSensorsOnTheBus) {
  SearchDlg dlg(context_);
  dlg.firstIdEdit()->setText("1");
  dlg.lastIdEdit()->setText("20");
  dlg.timeoutCombo()->setCurrentIndex(0);  // 100 ms
  dlg.baudRateCombo()->setCurrentText("115200");
  dlg.OnScan();
  ASSERT_EQ(dlg.resultList()->topLevelItemCount(), 2);
  EXPECT_EQ(dlg.resultList()->topLevelItem(0)->text(0), "3");
  EXPECT_EQ(dlg.resultList()->topLevelItem(1)->text(0), "17");
  EXPECT_TRUE(prompt_.messages.empty());
  EXPECT_EQ(sim_.openCount(), sim_.closeCount());

  // A port that cannot be opened ends the scan with its code; the list stays.
  dlg.comPortCombo()->setCurrentIndex(1);
  dlg.OnScan();
  // Exactly one warning is expected, and it carries KMX_ERR_PORT_OPEN. The two IDs from the first
  // scan are not cleared.
  ASSERT_EQ(prompt_.messages.size(), 1u);
  EXPECT_EQ(prompt_.messages[0].text,
            QStringLiteral("Scan failed!\n\nError Code = %1").arg(KMX_ERR_PORT_OPEN));
  EXPECT_EQ(dlg.resultList()->topLevelItemCount(), 2);
}

// A connected sensor with its tree item selected in a running program.
class ConnectedSensor : public SimulatedBus {
 protected:
  // InitInstance opens a modal dialog at start-up, and the hook rejects it. The sensor at ID 3 is
  // then registered and connected through the C API. The tree is emptied and given just this
  // sensor's item, which is selected. The app's history path is pointed at the fixture's file so
  // that the tests read what the dialogs write.
  void SetUp() override {
    prompt_.messages.clear();
    kmx::apptest::OnNextModal([](QWidget* modal) { static_cast<QDialog*>(modal)->reject(); });
    ASSERT_TRUE(app_.InitInstance());
    QTest::qWait(20);
    const KmxSensorParams params{kComPort, 3, 13, 0, 8, 1};
    ASSERT_EQ(kmxAddSensor(&handle_, &params), KMX_OK);
    ASSERT_EQ(kmxConnect(handle_), KMX_OK);
    tree().clear();
    app_.mainFrame()->SensorPane()->AddSensorItem(handle_);
    tree().setCurrentItem(tree().topLevelItem(0));
    app_.context().runtime.historyPath = context_.runtime.historyPath;
  }
  // Teardown runs in the reverse order of SetUp: disconnect, remove the handle, then shut the app
  // down.
  void TearDown() override {
    kmxDisconnect();
    kmxRemoveSensor(handle_);
    app_.ExitInstance();
  }
  QTreeWidget& tree() { return *app_.mainFrame()->SensorPane()->SensorTree(); }

  // The base class is constructed before this member, so the simulator and KMX_COM_DIR already
  // exist when the app and its link are built.
  CKMXUtilityApp app_{KmxSensorLink(), prompt_};
  int handle_ = -1;
};

TEST_F(ConnectedSensor, WritingANewServerIdMovesTheSensorAndRelabelsItsItem) {
  ASSERT_EQ(tree().topLevelItem(0)->text(0), "COM7 (Server ID : 3)");
  SettingDlg dlg(app_.context(), handle_, app_.mainFrame(), nullptr, home_.root());
  ASSERT_TRUE(dlg.ReadSensorSettings());
  EXPECT_EQ(dlg.serverIdEdit()->text(), "3");
  // The first OnEditOrWrite switches the dialog into editing, and the second one writes the typed
  // ID.
  dlg.OnEditOrWrite();
  dlg.serverIdEdit()->setText("42");
  dlg.OnEditOrWrite();
  ASSERT_FALSE(prompt_.messages.empty());
  EXPECT_EQ(prompt_.messages.back().text, "Write setting success!");
  // The relabel is a posted event, so it has to be delivered before the tree label is checked.
  QCoreApplication::sendPostedEvents();
  EXPECT_EQ(sim_.sensor(0).serverId, 42);
  EXPECT_EQ(tree().topLevelItem(0)->text(0), "COM7 (Server ID : 42)");
  // The new port/ID line, 7 42 13 0 8 1, is put in front of the line the history file already
  // held.
  EXPECT_EQ(kmx::apptest::ReadText(context_.runtime.historyPath), "7 42 13 0 8 1\n1 1 9 0 8 1\n");
  // The sensor answers at its new ID.
  ASSERT_TRUE(dlg.ReadSensorSettings());
  EXPECT_EQ(dlg.serverIdEdit()->text(), "42");
}

TEST_F(ConnectedSensor, AGoodFirmwareImageArrivesByteForByte) {
  // The payload bytes are i*7+3 cut to 8 bits; for example, i = 40 gives 283, which is stored as
  // 27.
  std::vector<uint8_t> payload(1000);
  for (std::size_t i = 0; i < payload.size(); ++i) payload[i] = static_cast<uint8_t>(i * 7 + 3);
  // The 64-byte header starts with "QNRB". Bytes 16 to 19 hold the payload's byte sum, and bytes
  // 20 to 23 hold the whole file length, 64 + 1000 = 1064. Both are little-endian.
  std::vector<uint8_t> file(64, 0);
  std::copy_n("QNRB", 4, file.begin());
  const uint32_t sum = std::accumulate(payload.begin(), payload.end(), uint32_t{0});
  const auto length = static_cast<uint32_t>(64 + payload.size());
  for (int i = 0; i < 4; ++i) {
    file[16 + i] = static_cast<uint8_t>(sum >> (8 * i));
    file[20 + i] = static_cast<uint8_t>(length >> (8 * i));
  }
  for (uint8_t b : payload) file.push_back(b);
  kmx::apptest::WriteText(home_.root() / "fw.bin", std::string(file.begin(), file.end()));

  SettingDlg dlg(app_.context(), handle_, app_.mainFrame(), nullptr, home_.root());
  ASSERT_TRUE(dlg.ReadSensorSettings());
  // The dialog's pauses become 50 ms waits that keep the event loop and the simulator running.
  dlg.sleep = [](int) { QTest::qWait(50); };
  prompt_.fileAnswers = {QString::fromStdString((home_.root() / "fw.bin").string())};
  dlg.OnUpdateFirmware();
  ASSERT_FALSE(prompt_.messages.empty());
  EXPECT_EQ(prompt_.messages.back().text, "Firmware update sucessfully!");
  EXPECT_EQ(sim_.sensor(0).firmwareUpdates, 1u);
  // The sensor receives only the payload, without the 64-byte header.
  EXPECT_EQ(sim_.sensor(0).lastFirmwareImage, payload);
  EXPECT_EQ(dlg.infoText(4)->text(), QString::fromStdString(sim_.sensor(0).objects[2]));
}

TEST_F(ConnectedSensor, TrendViewShowsLiveData) {
  CMainFrame& frame = *app_.mainFrame();
  // The action opens one sub-window holding a TrendView for the selected sensor.
  frame.trendViewAction->trigger();
  ASSERT_EQ(frame.SensorViews().size(), 1u);
  auto* view = frame.SensorViews().front()->findChild<TrendView*>();
  ASSERT_NE(view, nullptr);
  EXPECT_EQ(frame.SensorViews().front()->windowTitle(), "COM7 (Server ID: 3) - Trend View");
  view->channelCombo(1)->setCurrentIndex(1);
  view->channelCombo(2)->setCurrentIndex(9);
  view->axisCombo(2)->setCurrentIndex(1);
  view->channelCombo(3)->setCurrentIndex(19);  // kurtosis
  view->startButton()->click();
  // Samples over a second and more, so that the time axis' labels (tenths of a second) differ.
  ASSERT_TRUE(QTest::qWaitFor(
      [&] {
        const auto& b = view->buffers();
        // Sample times are multiplied by 86400 to give seconds, so they are kept in days.
        return b.Size() >= 20 && (b.Time(b.Size() - 1) - b.Time(0)) * 86400.0 >= 1.2;
      },
      10000));
  QTest::qWait(50);
  EXPECT_GE(view->series(0)->GetSize(), 1u);
  EXPECT_EQ(view->statusEdit()->text(), "Normal");
  // A screenshot is saved only when ScreenshotDir returns a directory.
  if (const QString dir = kmx::apptest::ScreenshotDir(); !dir.isEmpty()) {
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&frame));
    QDir().mkpath(dir);
    EXPECT_TRUE(frame.grab().save(dir + QStringLiteral("/trend_view.png")));
  }
  view->stopButton()->click();
  // Stop must clear the view's run flag before the sub-window is closed.
  EXPECT_FALSE(view->flags().run);
  frame.SensorViews().front()->close();
}

}  // namespace
