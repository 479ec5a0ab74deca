// The program against the simulated sensor through the real sensor link: connect from the dialog
// that opens at start-up, see the sensor in the list, its history line and its measurement view,
// and disconnect again. Built a second time for a window system, where it saves a screenshot.
#include <QComboBox>
#include <QDir>
#include <QElapsedTimer>
#include <QLineEdit>
#include <QPushButton>
#include <QTest>
#include <QTreeWidget>

#include <fcntl.h>
#include <gtest/gtest.h>
#include <stdlib.h>
#include <sys/file.h>
#include <unistd.h>

#include "core/sensor_link.h"
#include "kmxsim/simulator.h"
#include "test_support.h"
#include "ui/application.h"
#include "ui/connect_dlg.h"
#include "ui/main_frame.h"
#include "ui/sensor_list_pane.h"

namespace {

using namespace kmx::app;

using kmx::apptest::kComPort;

class SimulatedSensor : public ::testing::Test {
 protected:
  SimulatedSensor() {
    sim_.linkAs(comDir_.path().toStdString(), kComPort);
    ::setenv("KMX_COM_DIR", comDir_.path().toLocal8Bit().constData(), 1);
  }
  ~SimulatedSensor() override { ::unsetenv("KMX_COM_DIR"); }

  static kmxsim::Options Options() {
    kmxsim::Options o;
    o.dataMode = kmxsim::DataMode::Signal;
    return o;
  }

  kmxsim::Simulator sim_{Options()};
  QTemporaryDir comDir_;
  kmx::apptest::PrivateHome home_;
  kmx::apptest::ScriptedPrompt prompt_;
};

TEST_F(SimulatedSensor, ConnectShowsTheSensorRecordsItAndOpensItsMeasurementView) {
  CKMXUtilityApp app(KmxSensorLink(), prompt_);
  kmx::apptest::OnNextModal([](QWidget* modal) {
    auto* dialog = qobject_cast<ConnectDlg*>(modal);
    ASSERT_NE(dialog, nullptr);
    const int port = dialog->comPortCombo()->findText(QStringLiteral("(COM%1)").arg(kComPort),
                                                      Qt::MatchEndsWith);
    ASSERT_GE(port, 0) << "the simulated port is not offered";
    dialog->comPortCombo()->setCurrentIndex(port);
    dialog->serverIdEdit()->setText(QStringLiteral("1"));
    dialog->baudRateCombo()->setCurrentText(QStringLiteral("115200"));
    dialog->parityCombo()->setCurrentIndex(0);
    dialog->stopBitsCombo()->setCurrentIndex(0);
    dialog->connectButton()->click();
  });
  ASSERT_TRUE(app.InitInstance());
  CMainFrame& frame = *app.mainFrame();
  QTreeWidget& tree = *frame.SensorPane()->SensorTree();
  ASSERT_TRUE(QTest::qWaitFor([&] { return !frame.SensorViews().empty(); }, 10000));

  ASSERT_EQ(prompt_.messages.size(), 1u);
  EXPECT_EQ(prompt_.messages[0].text, "Connect success!");
  ASSERT_EQ(tree.topLevelItemCount(), 1);
  EXPECT_EQ(tree.topLevelItem(0)->text(0), "COM7 (Server ID : 1)");
  EXPECT_EQ(kmx::apptest::ReadText(home_.historyFile()), "7 1 13 0 8 1\n1 1 9 0 8 1\n");
  ASSERT_EQ(frame.SensorViews().size(), 1u);
  EXPECT_EQ(frame.SensorViews().front()->windowTitle(), "COM7 (Server ID : 1) - Data View");

  if (const QString dir = kmx::apptest::ScreenshotDir(); !dir.isEmpty()) {
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&frame));
    QTest::qWait(100);
    QDir().mkpath(dir);
    EXPECT_TRUE(frame.grab().save(dir + QStringLiteral("/main_window.png")));
  }

  const int handle = tree.topLevelItem(0)->data(0, Qt::UserRole).toInt();
  frame.disconnectAction->trigger();
  EXPECT_EQ(tree.topLevelItemCount(), 0);
  EXPECT_TRUE(frame.SensorViews().empty());
  int port = 0;
  EXPECT_EQ(kmxGetSensorComPort(handle, &port), KMX_ERR_UNKNOWN_HANDLE);
  EXPECT_EQ(sim_.openCount(), sim_.closeCount()) << "the port is closed again";
  app.ExitInstance();
}

TEST_F(SimulatedSensor, ASensorThatDoesNotAnswerLeavesNothingBehind) {
  CKMXUtilityApp app(KmxSensorLink(), prompt_);
  kmx::apptest::OnNextModal([](QWidget* modal) {
    auto* dialog = qobject_cast<ConnectDlg*>(modal);
    ASSERT_NE(dialog, nullptr);
    dialog->comPortCombo()->setCurrentIndex(dialog->comPortCombo()->findText(
        QStringLiteral("(COM%1)").arg(kComPort), Qt::MatchEndsWith));
    dialog->serverIdEdit()->setText(QStringLiteral("9"));  // nobody there
    dialog->baudRateCombo()->setCurrentText(QStringLiteral("115200"));
    dialog->connectButton()->click();
    EXPECT_TRUE(dialog->isVisible());
    dialog->reject();
  });
  ASSERT_TRUE(app.InitInstance());
  ASSERT_TRUE(QTest::qWaitFor([&] { return !prompt_.messages.empty(); }, 10000));
  QTest::qWait(20);
  EXPECT_TRUE(prompt_.messages[0].text.startsWith("Can't connect!\n\nError code = 8"))
      << prompt_.messages[0].text.toStdString();
  EXPECT_EQ(app.mainFrame()->SensorPane()->SensorTree()->topLevelItemCount(), 0);
  EXPECT_EQ(kmx::apptest::ReadText(home_.historyFile()), "1 1 9 0 8 1\n");
  // Nothing registered: the same sensor can be added afresh.
  int handle = -1;
  const KmxSensorParams params{kComPort, 9, 13, 0, 8, 1};
  EXPECT_EQ(kmxAddSensor(&handle, &params), KMX_OK);
  EXPECT_EQ(kmxRemoveSensor(handle), KMX_OK);
  app.ExitInstance();
}

// Escape while the dialog waits for a sensor that does not answer: the dialog closes at once, no
// sensor stays registered, the port is closed, and the link connects the next sensor as before.
TEST_F(SimulatedSensor, ConnectCancelledMidAttemptLeavesNoSensorAndThePortClosed) {
  ConnectDlg dialog(KmxSensorLink(), prompt_, home_.root() / "History.txt",
                    {L"Simulated Port (COM7)"});
  dialog.show();
  dialog.comPortCombo()->setCurrentIndex(0);            // the history's COM1 is not offered
  dialog.serverIdEdit()->setText(QStringLiteral("9"));  // nobody there: each attempt waits 1.5 s
  dialog.baudRateCombo()->setCurrentText(QStringLiteral("115200"));
  QElapsedTimer sinceEscape;
  QTimer tick;
  tick.setInterval(5);
  QObject::connect(&tick, &QTimer::timeout, [&] {
    // Escape once the first request is on the line, so that the link is waiting for its answer.
    if (sinceEscape.isValid() || sim_.log().empty()) return;
    sinceEscape.start();
    QTest::keyClick(&dialog, Qt::Key_Escape);
  });
  tick.start();
  dialog.connectButton()->click();  // returns when the attempt is over
  ASSERT_TRUE(sinceEscape.isValid())
      << (prompt_.messages.empty() ? "" : prompt_.messages[0].text.toStdString());
  // The goal is 100 ms; a second leaves room for sanitizers and a loaded machine and still tells
  // an ended wait from the 3 s of two timed-out attempts.
  RecordProperty("answered_ms", static_cast<int>(sinceEscape.elapsed()));
  EXPECT_LT(sinceEscape.elapsed(), 1000);
  EXPECT_EQ(dialog.result(), QDialog::Rejected);
  EXPECT_FALSE(dialog.isVisible());
  EXPECT_TRUE(prompt_.messages.empty());
  // The port is closed: every open of the line was closed again, and the device can be had
  // exclusively.
  EXPECT_EQ(sim_.openCount(), sim_.closeCount());
  const int fd = ::open(sim_.devicePath().c_str(), O_RDWR | O_NOCTTY | O_NONBLOCK | O_CLOEXEC);
  ASSERT_GE(fd, 0);
  EXPECT_EQ(::flock(fd, LOCK_EX | LOCK_NB), 0);
  ::close(fd);
  // No sensor is registered: the same one can be added afresh.
  int handle = -1;
  const KmxSensorParams silent{kComPort, 9, 13, 0, 8, 1};
  EXPECT_EQ(kmxAddSensor(&handle, &silent), KMX_OK);
  EXPECT_EQ(kmxRemoveSensor(handle), KMX_OK);
  // And the link talks again: the sensor that is there connects.
  const KmxSensorParams present{kComPort, 1, 13, 0, 8, 1};
  ASSERT_EQ(kmxAddSensor(&handle, &present), KMX_OK);
  EXPECT_EQ(kmxConnect(handle), KMX_OK);
  kmxDisconnect();
  kmxRemoveSensor(handle);
}

}  // namespace
