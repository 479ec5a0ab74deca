// The search, settings, serial-number and firmware dialogs against a scripted link, offscreen.
#include <QApplication>
#include <QComboBox>
#include <QElapsedTimer>
#include <QLabel>
#include <QLineEdit>
#include <QProgressBar>
#include <QPushButton>
#include <QTest>
#include <QTreeWidget>

#include <gtest/gtest.h>

#include <cstring>

#include "core/app_events.h"
#include "core/history.h"
#include "test_support.h"
#include "ui/app_context.h"
#include "ui/get_data_progress_dlg.h"
#include "ui/search_dlg.h"
#include "ui/setting_dlg.h"
#include "ui/system_setting_dlg.h"
#include "ui/update_fw_dlg.h"

namespace {

using namespace kmx::app;
using ::testing::_;
using ::testing::NiceMock;
using ::testing::Return;

// Every test gets a mock link with default answers. Firmware-version calls succeed. RS-485 reads
// copy registers_, so a test changes registers_ to change what the dialog reads back.
// Identification reads fill three fixed strings, with website_ as the first field of the regular
// block. Unexpected calls are tolerated because the mock is a NiceMock.
class Dialogs : public ::testing::Test {
 protected:
  Dialogs()
      : context_{link_, prompt_, {}, {QStringLiteral("52947031"), QStringLiteral("K7481")}, {}} {
    context_.runtime.historyPath = PrepareHistoryFile(home_.data());
    context_.listPorts = [] { return std::vector<std::wstring>{L"Serial Port (COM3)"}; };
    link_.KnowSensors({3}, {1});
    ON_CALL(link_, GetFirmwareVersion(_, _, _, _)).WillByDefault(Return(KMX_OK));
    ON_CALL(link_, ReadRS485Info(_, _)).WillByDefault([this](int, KmxRs485Info* info) {
      *info = registers_;
      return KMX_OK;
    });
    ON_CALL(link_, ReadSystemInfoBasic(_, _, _, _))
        .WillByDefault([](int, void* a, void* b, void* c) {
          std::memcpy(a, "KMX Sensortechnik", 17);
          std::memcpy(b, "12345678", 8);
          std::memcpy(c, "1.0.7", 5);
          return KMX_OK;
        });
    ON_CALL(link_, ReadSystemInfoRegular(_, _, _, _))
        .WillByDefault([this](int, void* a, void* b, void* c) {
          std::memcpy(a, website_.data(), website_.size());
          std::memcpy(b, "5F0C8F4E-2D3B-4C1A-9E77-0A1B2C3D4E5F", 36);
          std::memcpy(c, "KMX-T300", 8);
          return KMX_OK;
        });
  }

  kmx::apptest::PrivateHome home_;
  NiceMock<kmx::apptest::MockSensorLink> link_;
  kmx::apptest::ScriptedPrompt prompt_;
  AppContext context_;
  // With these registers the settings dialog shows server ID 1 and 115200 baud.
  KmxRs485Info registers_{13, 8, 0, 1, 1};
  std::string website_ = "www.kmx-sensors.example";
};

TEST_F(Dialogs, SearchCorrectsRememberedSettingsAndSwapsAReversedRange) {
  // The remembered scan settings hold values the combos cannot show. The dialog replaces them with
  // None, 1 stop bit and 115200 baud, and it writes the corrected parity and stop bits back into
  // the context.
  context_.runtime.scan = {13, 9, 30, 10, 5, 0};
  SearchDlg dlg(context_);
  EXPECT_EQ(dlg.parityCombo()->currentText(), "None");
  EXPECT_EQ(dlg.stopBitsCombo()->currentText(), "1");
  EXPECT_EQ(dlg.baudRateCombo()->currentText(), "115200");
  EXPECT_EQ(context_.runtime.scan.parity, 0u);
  EXPECT_EQ(context_.runtime.scan.stopBits, 1u);
  EXPECT_FALSE(dlg.connectButton()->isEnabled());

  std::vector<int> probed;
  ON_CALL(link_, FindSensor(_, _)).WillByDefault([&](const KmxSensorParams& p, int timeout) {
    EXPECT_EQ(p.comPort, 3);
    EXPECT_EQ(timeout, 1000);
    probed.push_back(p.serverId);
    // Only IDs 12 and 29 answer, so the list gets two items with 29 second.
    return p.serverId == 12 || p.serverId == 29 ? KMX_OK : KMX_ERR_TIMEOUT;
  });
  dlg.OnScan();
  EXPECT_EQ(dlg.firstIdEdit()->text(), "10");
  EXPECT_EQ(dlg.lastIdEdit()->text(), "30");
  // The reversed range 30..10 is swapped to 10..30, which gives 30 - 10 + 1 = 21 probes, and the
  // swapped first ID is remembered.
  EXPECT_EQ(probed.size(), 21u);
  ASSERT_EQ(dlg.resultList()->topLevelItemCount(), 2);
  EXPECT_EQ(dlg.resultList()->topLevelItem(1)->text(0), "29");
  EXPECT_EQ(context_.runtime.scan.firstServerId, 10u);

  // A failed scan reports its code and keeps the list.
  ON_CALL(link_, FindSensor(_, _)).WillByDefault(Return(KMX_ERR_PORT_OPEN));
  dlg.OnScan();
  ASSERT_EQ(prompt_.messages.size(), 1u);
  EXPECT_EQ(prompt_.messages[0],
            (UserMessage{"Scan failed!\n\nError Code = 80001", MessageIcon::Warning}));
  EXPECT_EQ(dlg.resultList()->topLevelItemCount(), 2);

  // An ID out of range scans nothing.
  dlg.firstIdEdit()->setText("0");
  // Server ID 0 is out of range, so it produces a second message and no probe.
  dlg.OnScan();
  EXPECT_EQ(prompt_.messages.size(), 2u);
}

// Only ID 4 answers. Double-clicking its item must connect with the listed ID 4 on port 3, even
// though the first-ID edit now holds an invalid 999. It must also accept the dialog with the new
// handle and put "3 4 9 0 8 1" in front of the history.
TEST_F(Dialogs, SearchDoubleClickConnectsAndAcceptsWithoutRecheckingTheEdits) {
  SearchDlg dlg(context_);
  ON_CALL(link_, FindSensor(_, _)).WillByDefault([](const KmxSensorParams& p, int) {
    return p.serverId == 4 ? KMX_OK : KMX_ERR_TIMEOUT;
  });
  dlg.firstIdEdit()->setText("1");
  dlg.lastIdEdit()->setText("5");
  dlg.OnScan();
  ASSERT_EQ(dlg.resultList()->topLevelItemCount(), 1);
  dlg.firstIdEdit()->setText("999");  // must not strand the connected sensor
  KmxSensorParams added{};
  EXPECT_CALL(link_, AddSensor(_, _)).WillOnce([&](int* h, const KmxSensorParams& p) {
    added = p;
    *h = 6;
    return KMX_OK;
  });
  EXPECT_CALL(link_, Connect(6)).WillOnce(Return(KMX_OK));
  emit dlg.resultList()->itemDoubleClicked(dlg.resultList()->topLevelItem(0), 0);
  EXPECT_EQ(dlg.result(), QDialog::Accepted);
  EXPECT_EQ(dlg.handle(), 6);
  EXPECT_EQ(added.serverId, 4);
  EXPECT_EQ(added.comPort, 3);
  EXPECT_EQ(kmx::apptest::ReadText(context_.runtime.historyPath), "3 4 9 0 8 1\n1 1 9 0 8 1\n");
}

TEST_F(Dialogs, SearchConnectFailures) {
  SearchDlg dlg(context_);
  // The first AddSensor reports KMX_ERR_CONTEXT, which the dialog shows as an existing sensor.
  // Because nothing was chosen, the message names COM0 and ID 0.
  EXPECT_CALL(link_, AddSensor(_, _))
      .WillOnce(Return(KMX_ERR_CONTEXT))
      .WillOnce([](int* h, const KmxSensorParams&) {
        *h = 2;
        return KMX_OK;
      });
  dlg.OnConnect();
  EXPECT_EQ(prompt_.messages.back().text, "COM0 (Server ID : 0) sensor already exist in list.");
  // When the connect fails, the dialog must disconnect the link, remove the handle it just added,
  // and stay open.
  EXPECT_CALL(link_, Connect(2)).WillOnce(Return(KMX_ERR_TIMEOUT));
  EXPECT_CALL(link_, Disconnect());
  EXPECT_CALL(link_, RemoveSensor(2));
  dlg.OnConnect();
  EXPECT_EQ(prompt_.messages.back().text, "Can't connect!");
  EXPECT_NE(dlg.result(), QDialog::Accepted);
}

TEST_F(Dialogs, SettingsShowIdentificationAndFollowTheEditState) {
  // A 70-character website field is shown cut to 63 characters.
  website_ = std::string(70, 'w');
  SettingDlg dlg(context_, 0, nullptr, nullptr, home_.root());
  ASSERT_TRUE(dlg.ReadSensorSettings());
  dlg.UpdateEditState();
  EXPECT_EQ(dlg.infoText(3)->text(), QString(63, 'w'));
  EXPECT_EQ(dlg.infoText(1)->text(), "KMX-T300");
  EXPECT_EQ(dlg.infoText(2)->text(), "12345678");
  EXPECT_EQ(dlg.serverIdEdit()->text(), "1");
  EXPECT_EQ(dlg.baudRateCombo()->currentText(), "115200");
  struct State {
    bool editing;
    const char* button;
  };
  // The dialog is toggled only when its state differs from the entry, so the first pass checks the
  // state just after reading. The firmware button stays enabled in both states.
  for (const State& s : {State{false, "Edit"}, State{true, "Write to Sensor"}}) {
    if (s.editing != dlg.editing()) dlg.OnEditOrWrite();
    EXPECT_EQ(dlg.serverIdEdit()->isEnabled(), s.editing);
    EXPECT_EQ(dlg.stopBitsCombo()->isEnabled(), s.editing);
    EXPECT_EQ(dlg.cancelButton()->isEnabled(), s.editing);
    EXPECT_EQ(dlg.writeSnButton()->isEnabled(), !s.editing);
    EXPECT_TRUE(dlg.updateFirmwareButton()->isEnabled());
    EXPECT_EQ(dlg.editButton()->text(), s.button);
  }
  // After cancelling, the settings are read again. Baud code 3 matches no combo entry, so the
  // combo is left with no selection.
  registers_.baudCode = 3;  // no entry: no selection
  dlg.OnCancelEdit();
  EXPECT_EQ(dlg.baudRateCombo()->currentIndex(), -1);
}

TEST_F(Dialogs, AccessCodeRevealsServiceModeAndWritesNothing) {
  SettingDlg dlg(context_, 0, nullptr, nullptr, home_.root());
  ASSERT_TRUE(dlg.ReadSensorSettings());
  EXPECT_CALL(link_, WriteRS485Info(_, _, _, _)).Times(0);
  dlg.OnEditOrWrite();
  // "52947031" is the first access string in the context. Typed as the server ID, it reveals the
  // serial-number button, leaves editing mode and rereads the settings instead of writing.
  dlg.serverIdEdit()->setText("52947031");
  dlg.OnEditOrWrite();
  EXPECT_FALSE(dlg.writeSnButton()->isHidden());
  EXPECT_FALSE(dlg.editing());
  EXPECT_EQ(dlg.serverIdEdit()->text(), "1");  // read again
  // Out of range at Write: the range message, still editing.
  dlg.OnEditOrWrite();
  // 248 is rejected with a warning before any question is asked, and the dialog keeps editing.
  dlg.serverIdEdit()->setText("248");
  dlg.OnEditOrWrite();
  EXPECT_TRUE(dlg.editing());
  EXPECT_EQ(prompt_.messages.back().icon, MessageIcon::Warning);
  // No at the question: still editing, nothing written.
  dlg.serverIdEdit()->setText("9");
  // The scripted prompt answers No to the confirmation.
  prompt_.yesNoAnswers = {false};
  dlg.OnEditOrWrite();
  EXPECT_TRUE(dlg.editing());
}

TEST_F(Dialogs, WriteSettingsRelabelsAndRecordsTheNewId) {
  QObject target;
  // Catcher stores the value carried by a relabel event and swallows every event.
  struct Catcher : QObject {
    int relabelled = -1;
    bool event(QEvent* e) override {
      if (e->type() == static_cast<QEvent::Type>(WM_SENSOR_RELABEL))
        relabelled = static_cast<int>(static_cast<AppEvent<>*>(e)->value());
      return true;
    }
  } catcher;
  SettingDlg dlg(context_, 0, &catcher, nullptr, home_.root());
  ASSERT_TRUE(dlg.ReadSensorSettings());
  // The mock is told about ID 9 so that the sensor can be found at its new ID after the write.
  link_.KnowSensors({3}, {9});
  KmxRs485Info written{};
  // The write must carry the new ID 9 and parity 2, keep baud code 13, and go through
  // WriteRS485Info with 0, 0 and 5.
  EXPECT_CALL(link_, WriteRS485Info(0, 0, 5, _))
      .WillOnce([&](int, int, int, const KmxRs485Info& info) {
        written = info;
        return KMX_OK;
      });
  dlg.OnEditOrWrite();
  dlg.serverIdEdit()->setText("9");
  dlg.parityCombo()->setCurrentIndex(2);
  dlg.OnEditOrWrite();
  // The relabel event goes to the dialog's parent, here the catcher, and carries handle 0.
  QCoreApplication::sendPostedEvents(&catcher);
  EXPECT_EQ(catcher.relabelled, 0);
  EXPECT_EQ(written.serverId, 9);
  EXPECT_EQ(written.parity, 2);
  EXPECT_EQ(written.baudCode, 13);
  EXPECT_EQ(prompt_.messages.back(),
            (UserMessage{"Write setting success!", MessageIcon::Information}));
  EXPECT_EQ(kmx::apptest::ReadText(context_.runtime.historyPath), "3 9 13 2 8 1\n1 1 9 0 8 1\n");
  EXPECT_FALSE(dlg.editing());

  // The next write times out. Its code, 80004, appears in the message and the dialog is rejected.
  EXPECT_CALL(link_, WriteRS485Info(_, _, _, _)).WillOnce(Return(KMX_ERR_TIMEOUT));
  dlg.OnEditOrWrite();
  dlg.OnEditOrWrite();
  EXPECT_EQ(prompt_.messages.back().text, "Write setting failed!\n Error code=80004");
  EXPECT_EQ(dlg.result(), QDialog::Rejected);
}

TEST_F(Dialogs, MarkerFileShowsTheServiceButtonAtOpening) {
  // A file named after the second access string, found in the dialog's home directory, shows the
  // service button as soon as the dialog runs.
  kmx::apptest::WriteText(home_.root() / "K7481.K7481", "K7481 service\n");
  SettingDlg dlg(context_, 0, nullptr, nullptr, home_.root());
  // The hook rejects the settings dialog when it becomes modal, so Run returns.
  kmx::apptest::OnNextModal([](QWidget* modal) { static_cast<QDialog*>(modal)->reject(); });
  dlg.Run();
  EXPECT_FALSE(dlg.writeSnButton()->isHidden());

  SettingDlg plain(context_, 0, nullptr, nullptr, home_.root() / "elsewhere");
  kmx::apptest::OnNextModal([](QWidget* modal) { static_cast<QDialog*>(modal)->reject(); });
  plain.Run();
  EXPECT_TRUE(plain.writeSnButton()->isHidden());

  // When the first read fails, Run returns Rejected after an error box, without needing the hook.
  ON_CALL(link_, ReadRS485Info(_, _)).WillByDefault(Return(KMX_ERR_TIMEOUT));
  SettingDlg failing(context_, 0, nullptr, nullptr, home_.root());
  EXPECT_EQ(failing.Run(), QDialog::Rejected);
  EXPECT_EQ(prompt_.messages.back(), (UserMessage{"Read setting failed.", MessageIcon::Error}));
}

TEST_F(Dialogs, SerialNumberDialogChecksBeforeWriting) {
  SystemSettingDlg dlg(link_, prompt_, 0, "1234567", "5F0C8F4E2D3B4C1A9E770A1B2C3D4E5F");
  EXPECT_CALL(link_, WriteSystemInfo(_, _, _)).Times(0);
  // The serial number has only seven characters here, so saving stops at the serial-number check.
  dlg.OnSave();
  EXPECT_EQ(prompt_.messages.back().text, "SN format error.");
  dlg.serialEdit()->setText("1234567X");
  // The UUID is 31 hex digits, so the UUID check fails and nothing is written.
  dlg.uuidEdit()->setText("5F0C8F4E2D3B4C1A9E770A1B2C3D4E5");
  dlg.OnSave();
  EXPECT_EQ(prompt_.messages.back().text, "UUID format error.");
  ::testing::Mock::VerifyAndClearExpectations(&link_);
  dlg.uuidEdit()->setText("5F0C8F4E2D3B4C1A9E770A1B2C3D4E5F");
  // The serial number goes to 0x108 and fails, and the UUID goes to 0x424 and succeeds. Both
  // results appear in one error box, and the dialog is still accepted.
  EXPECT_CALL(link_, WriteSystemInfo(0, 0x108, _)).WillOnce(Return(KMX_ERR_TIMEOUT));
  EXPECT_CALL(link_, WriteSystemInfo(0, 0x424, _)).WillOnce(Return(KMX_OK));
  dlg.OnSave();
  // The 32 hex digits are regrouped with dashes as 8-4-4-4-12.
  EXPECT_EQ(dlg.uuidEdit()->text(), "5F0C8F4E-2D3B-4C1A-9E77-0A1B2C3D4E5F");
  EXPECT_EQ(
      prompt_.messages.back(),
      (UserMessage{"Write SN failed! Error code=80004\n\nWrite UUID sucess!", MessageIcon::Error}));
  EXPECT_EQ(dlg.result(), QDialog::Accepted);
  dlg.OnGenerateUuid();
  EXPECT_EQ(dlg.uuidEdit()->text().size(), 36);
}

// Runs `whileBusy` on each tick of a 10 ms timer while `busy` holds, from the event loop that the
// dialog keeps running during its link call; returns how many ticks saw it busy.
class BusyTicks {
 public:
  BusyTicks(std::function<bool()> busy, std::function<void(int tick)> whileBusy)
      : busy_(std::move(busy)), whileBusy_(std::move(whileBusy)) {
    timer_.setInterval(10);
    // The count rises only on ticks where busy holds, so ticks() counts busy ticks rather than
    // timer ticks. The lambda captures this, so the object must stay where it was built.
    QObject::connect(&timer_, &QTimer::timeout, [this] {
      if (busy_()) whileBusy_(++ticks_);
    });
    timer_.start();
  }
  int ticks() const { return ticks_; }

 private:
  std::function<bool()> busy_;
  std::function<void(int)> whileBusy_;
  QTimer timer_;
  int ticks_ = 0;
};

// The first reads of the settings dialog wait for a silent sensor: the dialog is up, busy and
// running, and Escape ends the read and the dialog at once, without a message.
TEST_F(Dialogs, EscapeDuringTheSettingsReadEndsItAndTheDialog) {
  kmx::apptest::SilentSensor sensor;
  // The first read blocks until it is aborted, and the one expected AbortCall releases it.
  ON_CALL(link_, ReadRS485Info(_, _)).WillByDefault([&](int, KmxRs485Info*) {
    return sensor.Wait();
  });
  EXPECT_CALL(link_, AbortCall()).WillOnce([&] { return sensor.Abort(); });
  EXPECT_CALL(link_, Disconnect()).WillOnce(Return(KMX_OK));  // lets the link work again
  SettingDlg dlg(context_, 0, nullptr, nullptr, home_.root());
  bool busyShown = false, fieldsLocked = false;
  QElapsedTimer sinceEscape;
  // Once sinceEscape is started, the busy check turns false, so Escape is sent only once.
  BusyTicks ticks([&] { return sensor.Waiting() && !sinceEscape.isValid(); },
                  [&](int) {
                    busyShown = dlg.isVisible() && dlg.busyIndicator()->isVisible();
                    fieldsLocked =
                        !dlg.editButton()->isEnabled() && !dlg.updateFirmwareButton()->isEnabled();
                    sinceEscape.start();
                    QTest::keyClick(&dlg, Qt::Key_Escape);
                  });
  EXPECT_EQ(dlg.Run(), QDialog::Rejected);
  ASSERT_TRUE(sinceEscape.isValid());
  EXPECT_LT(sinceEscape.elapsed(), 1000);  // 100 ms is the goal; room for sanitizers
  EXPECT_TRUE(busyShown);
  EXPECT_TRUE(fieldsLocked);
  EXPECT_TRUE(prompt_.messages.empty());
}

// A write keeps the dialog running too; Escape does not cut it short, since the sensor may take
// the new settings whether or not its answer is heard.
TEST_F(Dialogs, ASettingsWriteKeepsTheDialogRunningAndIsWaitedFor) {
  SettingDlg dlg(context_, 0, nullptr, nullptr, home_.root());
  ASSERT_TRUE(dlg.ReadSensorSettings());
  kmx::apptest::SilentSensor sensor;
  // The write blocks until the sensor is released, and AbortCall must never be called.
  EXPECT_CALL(link_, WriteRS485Info(0, 0, 5, _)).WillOnce([&](int, int, int, const KmxRs485Info&) {
    return sensor.Wait();
  });
  EXPECT_CALL(link_, AbortCall()).Times(0);
  dlg.OnEditOrWrite();
  dlg.serverIdEdit()->setText("9");
  bool lockedWhileWriting = false;
  BusyTicks ticks([&] { return sensor.Waiting(); },
                  [&](int tick) {
                    // On the first busy tick, the test checks that the fields are locked and
                    // presses Escape. The release comes only at tick 5.
                    if (tick == 1) {
                      lockedWhileWriting = dlg.busy() && !dlg.serverIdEdit()->isEnabled() &&
                                           !dlg.editButton()->isEnabled();
                      QTest::keyClick(&dlg, Qt::Key_Escape);
                    }
                    if (tick == 5) sensor.Release();  // still running four ticks after Escape
                  });
  dlg.OnEditOrWrite();
  EXPECT_GE(ticks.ticks(), 5);
  EXPECT_TRUE(lockedWhileWriting);
  EXPECT_EQ(prompt_.messages.back(),
            (UserMessage{"Write setting success!", MessageIcon::Information}));
  // A result of 0 means that Escape did not close the dialog.
  EXPECT_EQ(dlg.result(), 0);
  EXPECT_FALSE(dlg.editing());
  EXPECT_TRUE(dlg.editButton()->isEnabled());
}

// Cancel during the search dialog's connect ends it at once and removes the sensor again.
TEST_F(Dialogs, CancelDuringASearchConnectRemovesTheSensor) {
  SearchDlg dlg(context_);
  kmx::apptest::SilentSensor sensor;
  EXPECT_CALL(link_, AddSensor(_, _)).WillOnce([](int* h, const KmxSensorParams&) {
    *h = 5;
    return KMX_OK;
  });
  // Connect blocks until it is aborted. Cancel must abort it, disconnect the link and remove
  // handle 5.
  EXPECT_CALL(link_, Connect(5)).WillOnce([&](int) { return sensor.Wait(); });
  EXPECT_CALL(link_, AbortCall()).WillOnce([&] { return sensor.Abort(); });
  EXPECT_CALL(link_, Disconnect()).WillOnce(Return(KMX_OK));
  EXPECT_CALL(link_, RemoveSensor(5)).WillOnce(Return(KMX_OK));
  QElapsedTimer sinceCancel;
  BusyTicks ticks([&] { return sensor.Waiting() && !sinceCancel.isValid(); },
                  [&](int) {
                    // While the connect waits, only Cancel is usable and Scan is disabled.
                    EXPECT_TRUE(dlg.cancelButton()->isEnabled());
                    EXPECT_FALSE(dlg.scanButton()->isEnabled());
                    sinceCancel.start();
                    dlg.cancelButton()->click();
                  });
  dlg.OnConnect();
  ASSERT_TRUE(sinceCancel.isValid());
  EXPECT_LT(sinceCancel.elapsed(), 1000);  // 100 ms is the goal; room for sanitizers
  EXPECT_EQ(dlg.result(), QDialog::Rejected);
  EXPECT_TRUE(prompt_.messages.empty());
}

// Stop ends the probe in flight at once; the IDs found before stay listed, and the aborted probe
// is no failure of the scan.
TEST_F(Dialogs, StopAbortsTheProbeInFlight) {
  SearchDlg dlg(context_);
  kmx::apptest::SilentSensor sensor;
  ON_CALL(link_, FindSensor(_, _)).WillByDefault([&](const KmxSensorParams& p, int) {
    // ID 1 answers at once, and every later probe blocks until it is aborted.
    return p.serverId == 1 ? KMX_OK : sensor.Wait();
  });
  EXPECT_CALL(link_, AbortCall()).WillOnce([&] { return sensor.Abort(); });
  EXPECT_CALL(link_, Disconnect()).WillOnce(Return(KMX_OK));
  dlg.firstIdEdit()->setText("1");
  dlg.lastIdEdit()->setText("247");
  QElapsedTimer sinceStop;
  BusyTicks ticks([&] { return sensor.Waiting() && !sinceStop.isValid(); },
                  [&](int) {
                    auto* progress =
                        qobject_cast<SearchProgressDlg*>(QApplication::activeModalWidget());
                    // Ticks before the progress dialog is up are skipped, so Stop is clicked on
                    // that dialog only.
                    if (progress == nullptr) return;
                    sinceStop.start();
                    progress->stopButton()->click();
                  });
  dlg.OnScan();
  ASSERT_TRUE(sinceStop.isValid());
  EXPECT_LT(sinceStop.elapsed(), 1000);  // a probe would wait its whole timeout (1 s here)
  EXPECT_TRUE(prompt_.messages.empty());
  ASSERT_EQ(dlg.resultList()->topLevelItemCount(), 1);
  EXPECT_EQ(dlg.resultList()->topLevelItem(0)->text(0), "1");
}

TEST_F(Dialogs, EveryControlHasTheNameItsUserSees) {
  SearchDlg search(context_);
  SettingDlg settings(context_, 0, nullptr, nullptr, home_.root());
  SystemSettingDlg service(link_, prompt_, 0, "12345678", "");
  UpdateFwProgressDlg firmware(link_, prompt_, 0);
  SearchProgress progress;
  SearchProgressDlg scan(link_, progress);
  GetDataProgressDlg fetch(link_, 0, 3, {}, {});
  for (QWidget* dialog :
       std::initializer_list<QWidget*>{&search, &settings, &service, &firmware, &scan, &fetch}) {
    // Each dialog must have no control without a name. The dialog's object name is streamed so a
    // failure shows which one.
    EXPECT_EQ(kmx::apptest::UnnamedControls(dialog), std::vector<std::string>{})
        << dialog->objectName().toStdString();
  }
  EXPECT_EQ(search.comPortCombo()->accessibleName(), "COM Port:");
  EXPECT_EQ(settings.baudRateCombo()->accessibleName(), "Baud Rate:");
}

TEST_F(Dialogs, FirmwareDialogResults) {
  // No file chosen: cancelled at once, nothing reported by the settings dialog.
  {
    UpdateFwProgressDlg dlg(link_, prompt_, 0);
    // The prompt has no file answer, so exec returns kCancelled at once.
    EXPECT_EQ(dlg.exec(), UpdateFwProgressDlg::kCancelled);
  }
  SettingDlg settings(context_, 0, nullptr, nullptr, home_.root());
  ASSERT_TRUE(settings.ReadSensorSettings());
  // Pauses are skipped so the failure path runs without waiting.
  settings.sleep = [](int) {};
  // A file error: its own box, then the failure with code 0.
  kmx::apptest::WriteText(home_.root() / "bad.bin",
                          "not an image at all, and not QNRB either, padded to 64 bytes.....");
  prompt_.fileAnswers = {QString::fromStdString((home_.root() / "bad.bin").string())};
  EXPECT_CALL(link_, FirmwareUpdate(_, _, _)).Times(0);
  settings.OnUpdateFirmware();
  ASSERT_GE(prompt_.messages.size(), 2u);
  EXPECT_EQ(prompt_.messages[prompt_.messages.size() - 2],
            (UserMessage{"Firmware ID error!", MessageIcon::Error}));
  EXPECT_EQ(prompt_.messages.back(),
            (UserMessage{"Firmware update failed! Error code=0.", MessageIcon::Error}));
  // Enter and Escape do nothing while the dialog runs.
  UpdateFwProgressDlg keys(link_, prompt_, 0);
  QTest::keyClick(&keys, Qt::Key_Escape);
  QTest::keyClick(&keys, Qt::Key_Return);
  // A result of 0 means neither key ended the dialog.
  EXPECT_EQ(keys.result(), 0);
}

}  // namespace
