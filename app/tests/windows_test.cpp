// The real windows offscreen, against a scripted sensor link: start-up, the Connect dialog, the
// sensor list and its commands, the one-open-view rule, Disconnect's order, relabelling.
#include <QAccessible>
#include <QAction>
#include <QComboBox>
#include <QElapsedTimer>
#include <QProgressBar>
#include <QContextMenuEvent>
#include <QLabel>
#include <QLineEdit>
#include <QMdiArea>
#include <QFile>
#include <QMdiSubWindow>
#include <QMenu>
#include <QPushButton>
#include <QScreen>
#include <QTemporaryDir>
#include <QTest>
#include <QTreeWidget>

#include <gtest/gtest.h>

#include "core/app_events.h"
#include "test_support.h"
#include "ui/about_dlg.h"
#include "ui/application.h"
#include "ui/connect_dlg.h"
#include "ui/main_frame.h"
#include "ui/sensor_list_pane.h"
#include "ui/sensor_views.h"

namespace {

using namespace kmx::app;
using kmx::apptest::MockSensorLink;
using kmx::apptest::OnNextModal;
using ::testing::_;
using ::testing::DoAll;
using ::testing::InSequence;
using ::testing::NiceMock;
using ::testing::Return;
using ::testing::Sequence;
using ::testing::SetArgPointee;

// Flattens the list into one string per top-level item, its column texts joined by commas, so a
// whole list compares in one expectation; an empty list gives an empty QStringList.
QStringList Rows(QTreeWidget* list) {
  QStringList rows;
  for (int r = 0; r < list->topLevelItemCount(); ++r) {
    QStringList cells;
    for (int c = 0; c < list->columnCount(); ++c) cells << list->topLevelItem(r)->text(c);
    rows << cells.join(',');
  }
  return rows;
}

// Separators come back as actions with empty text, which is why the expected menus below contain
// "" entries.
QStringList MenuTexts(QMenu* menu) {
  QStringList texts;
  for (QAction* a : menu->actions()) texts << a->text();
  return texts;
}

// Each test builds the dialog directly, with no main window. The StrictMock fails any link call a
// test has not declared, so tests that set no expectations also show that opening the dialog
// touches no sensor.
class ConnectDialog : public ::testing::Test {
 protected:
  // The port names are display strings whose COM number the dialog matches against history
  // entries; an empty vector gives a dialog with no ports to choose.
  std::unique_ptr<ConnectDlg> Open(std::vector<std::wstring> ports) {
    return std::make_unique<ConnectDlg>(link_, prompt_, file_, std::move(ports));
  }
  kmx::apptest::PrivateHome home_;
  // The history lives in the private home, so a test that writes it starts from its own file and a
  // test that writes nothing sees no history.
  std::filesystem::path file_ = home_.root() / "History.txt";
  ::testing::StrictMock<MockSensorLink> link_;
  // Collects messages instead of showing them, so tests read what the user would have been told
  // from prompt_.messages.
  kmx::apptest::ScriptedPrompt prompt_;
};

TEST_F(ConnectDialog, WithoutHistoryOffersTheDefaultEntry) {
  auto dialog = Open({L"USB Serial Port (COM12)", L"Communications Port (COM1)"});
  EXPECT_EQ(dialog->windowTitle(), "Sensor Connect");
  // With no history file the one row is the default entry: port 1, server ID 1, 9600 baud, no
  // parity, one stop bit.
  EXPECT_EQ(Rows(dialog->historyList()), QStringList{"COM1,1,9600,None,1"});
  // Matching is by port number, so the default COM1 selects index 1 and COM12 at index 0, which
  // shares its prefix, is passed over.
  EXPECT_EQ(dialog->comPortCombo()->currentIndex(), 1);  // COM1, not COM12
  EXPECT_EQ(dialog->serverIdEdit()->text(), "1");
  EXPECT_EQ(dialog->baudRateCombo()->currentText(), "9600");
  EXPECT_EQ(dialog->parityCombo()->currentText(), "None");
  EXPECT_EQ(dialog->stopBitsCombo()->currentText(), "1");
  EXPECT_EQ(dialog->baudRateCombo()->count(), 11);
  // Remove stays enabled even when the only row is the default entry.
  EXPECT_TRUE(dialog->removeButton()->isEnabled());

  auto only12 = Open({L"USB Serial Port (COM12)"});
  // When no offered port matches the entry's port, the combo is left with no selection rather than
  // a fallback.
  EXPECT_EQ(only12->comPortCombo()->currentIndex(), -1);
}

TEST_F(ConnectDialog, OutOfRangeEntriesGetNoRowAndRowsStandForTheirOwnEntry) {
  // Each line holds six numbers. By the rows expected below, the first four give port, server ID,
  // a baud code (10 for 19200, 13 for 115200) and a parity code (1 Even, 2 Odd), and the last
  // gives the stop bits. The second line's port 300 gets no row.
  kmx::apptest::WriteText(file_, "3 5 10 1 8 1\n300 1 9 0 8 1\n7 2 13 2 8 2\n");
  auto dialog = Open({L"USB Serial Port (COM3)", L"Serial Port (COM7)"});
  EXPECT_EQ(Rows(dialog->historyList()),
            (QStringList{"COM3,5,19200,Even,1", "COM7,2,115200,Odd,2"}));
  // The first row, COM3, is preselected, and COM3 is index 0 of the offered ports.
  EXPECT_EQ(dialog->comPortCombo()->currentIndex(), 0);

  dialog->historyList()->setCurrentItem(dialog->historyList()->topLevelItem(1));
  // The entry index counts lines of the file, not rows: the skipped port-300 line keeps index 1,
  // so the second row is entry 2.
  EXPECT_EQ(dialog->selectedHistoryEntry(), 2);
  // Choosing a row copies its fields into the controls; COM7 is index 1 of the offered ports.
  EXPECT_EQ(dialog->comPortCombo()->currentIndex(), 1);
  EXPECT_EQ(dialog->serverIdEdit()->text(), "2");
  EXPECT_EQ(dialog->baudRateCombo()->currentText(), "115200");
  EXPECT_EQ(dialog->parityCombo()->currentText(), "Odd");
  EXPECT_EQ(dialog->stopBitsCombo()->currentText(), "2");
}

TEST_F(ConnectDialog, RemovingTheOnlyEntryShowsTheDefaultRowAndEmptiesTheFile) {
  // No ports are offered, yet the row still shows, so history rows do not depend on the ports
  // present.
  kmx::apptest::WriteText(file_, "3 5 10 1 8 1\n");
  auto dialog = Open({});
  EXPECT_EQ(Rows(dialog->historyList()), QStringList{"COM3,5,19200,Even,1"});
  // Removing writes the file at once; the default row that takes the removed one's place is not
  // written back, so the file ends up empty.
  QTest::mouseClick(dialog->removeButton(), Qt::LeftButton);
  EXPECT_EQ(Rows(dialog->historyList()), QStringList{"COM1,1,9600,None,1"});
  EXPECT_EQ(kmx::apptest::ReadText(file_), "");
}

TEST_F(ConnectDialog, AServerIdOutOfRangeSendsNothingAndKeepsTheDialogOpen) {
  auto dialog = Open({L"Serial Port (COM1)"});
  // 248 is one past the highest ID the message allows; with the StrictMock, any AddSensor or
  // Connect would fail the test.
  dialog->serverIdEdit()->setText("248");
  QTest::mouseClick(dialog->connectButton(), Qt::LeftButton);
  ASSERT_EQ(prompt_.messages.size(), 1u);
  EXPECT_EQ(prompt_.messages[0].text, "Please enter an integer between 1 and 247.");
  // A result of 0 is neither Accepted nor Rejected: the dialog was not ended.
  EXPECT_EQ(dialog->result(), 0);
}

TEST_F(ConnectDialog, ASuccessfulConnectEndsTheDialogWithTheHandle) {
  kmx::apptest::WriteText(file_, "1 1 9 0 8 1\n");
  auto dialog = Open({L"Serial Port (COM1)"});
  // The mock hands back handle 3 through AddSensor's first argument, and Connect must then be
  // asked for that same handle.
  EXPECT_CALL(link_, AddSensor(_, _)).WillOnce(DoAll(SetArgPointee<0>(3), Return(KMX_OK)));
  EXPECT_CALL(link_, Connect(3)).WillOnce(Return(KMX_OK));
  QTest::mouseClick(dialog->connectButton(), Qt::LeftButton);
  EXPECT_EQ(dialog->result(), QDialog::Accepted);
  EXPECT_EQ(dialog->handle(), 3);
  EXPECT_TRUE(dialog->connected());
  ASSERT_EQ(prompt_.messages.size(), 1u);
  // Success is also reported through the prompt, exactly once.
  EXPECT_EQ(prompt_.messages[0].text, "Connect success!");
}

TEST_F(ConnectDialog, EveryFieldIsNamedByItsCaption) {
  auto dialog = Open({});
  // Maps each buddied widget to its label's text. A field with no buddy label reads as an empty
  // string through operator[], so the comparison below fails with the caption named.
  std::map<QWidget*, QString> captions;
  for (QLabel* label : dialog->findChildren<QLabel*>()) {
    if (label->buddy() != nullptr) captions[label->buddy()] = label->text();
  }
  const std::pair<QWidget*, const char*> fields[] = {
      {dialog->comPortCombo(), "Com Port:"},   {dialog->serverIdEdit(), "Server ID:"},
      {dialog->baudRateCombo(), "Baud Rate:"}, {dialog->parityCombo(), "Parity:"},
      {dialog->stopBitsCombo(), "Stop Bits:"}, {dialog->historyList(), "History"}};
  for (const auto& [field, caption] : fields) EXPECT_EQ(captions[field], caption) << caption;
}

// A connect to a sensor that does not answer: the dialog shows that it is busy and keeps running
// (it repaints; only Cancel is usable), and Escape ends the attempt at once, leaving no sensor.
TEST_F(ConnectDialog, EscapeDuringAConnectEndsItAtOnceAndLeavesNoSensor) {
  auto dialog = Open({L"Serial Port (COM1)"});
  // The dialog must be exposed so that paints can happen and be counted while the connect waits.
  dialog->show();
  ASSERT_TRUE(QTest::qWaitForWindowExposed(dialog.get()));
  kmx::apptest::SilentSensor sensor;
  // One sequence covers the whole attempt: the abort must reach the link after Connect has
  // started, and the sensor is disconnected and removed only after that.
  Sequence order;
  EXPECT_CALL(link_, AddSensor(_, _))
      .InSequence(order)
      .WillOnce(DoAll(SetArgPointee<0>(4), Return(KMX_OK)));
  // Connect blocks in the silent sensor until AbortCall releases it.
  EXPECT_CALL(link_, Connect(4)).InSequence(order).WillOnce([&](int) { return sensor.Wait(); });
  EXPECT_CALL(link_, AbortCall()).InSequence(order).WillOnce([&] { return sensor.Abort(); });
  EXPECT_CALL(link_, Disconnect()).InSequence(order).WillOnce(Return(KMX_OK));
  EXPECT_CALL(link_, RemoveSensor(4)).InSequence(order).WillOnce(Return(KMX_OK));

  // Counts the dialog's paint events through an event filter, so the ticks can see whether the
  // window repaints while Connect blocks.
  kmx::apptest::PaintCounter painted;
  dialog->installEventFilter(&painted);
  bool busyShown = false, othersLocked = false, cancelUsable = false;
  int paintsBefore = -1;
  QElapsedTimer sinceEscape;
  // A 10 ms timer drives the test from inside the event loop that keeps running during the
  // connect, since the click below does not return until the attempt ends.
  QTimer tick;
  tick.setInterval(10);
  QObject::connect(&tick, &QTimer::timeout, [&] {
    // Does nothing before the link is waiting, and nothing more once Escape has been sent.
    if (!sensor.Waiting() || sinceEscape.isValid()) return;
    // The first tick during the wait records the dialog's busy state and asks for one repaint;
    // later ticks wait for that repaint to arrive.
    if (paintsBefore < 0) {
      busyShown = dialog->busyIndicator()->isVisible();
      othersLocked = !dialog->comPortCombo()->isEnabled() && !dialog->serverIdEdit()->isEnabled() &&
                     !dialog->historyList()->isEnabled() && !dialog->removeButton()->isEnabled() &&
                     !dialog->connectButton()->isEnabled();
      cancelUsable = dialog->cancelButton()->isEnabled();
      paintsBefore = painted.paints;
      dialog->update();
      return;
    }
    if (painted.paints == paintsBefore) return;  // the window repaints while the link waits
    // Escape is sent only after a paint has arrived during the wait, which shows that events are
    // still handled. The timer starts first, so the measured time includes the key's handling.
    sinceEscape.start();
    QTest::keyClick(dialog.get(), Qt::Key_Escape);
  });
  tick.start();
  QTest::mouseClick(dialog->connectButton(), Qt::LeftButton);  // returns when the attempt is over
  // Fails when the attempt ended without a tick ever sending Escape.
  ASSERT_TRUE(sinceEscape.isValid());
  // The goal is 100 ms; a second leaves room for sanitizers and a loaded machine and still tells
  // an ended wait from a silent sensor's timeouts, which take seconds.
  EXPECT_LT(sinceEscape.elapsed(), 1000);
  EXPECT_TRUE(busyShown);
  EXPECT_TRUE(othersLocked);
  EXPECT_TRUE(cancelUsable);
  // Escape rejects the dialog, and no prompt message is shown for the aborted attempt.
  EXPECT_EQ(dialog->result(), QDialog::Rejected);
  EXPECT_FALSE(dialog->isVisible());
  EXPECT_TRUE(prompt_.messages.empty());
  EXPECT_FALSE(dialog->connected());
}

// A failed connect gives its message and leaves the dialog as usable as before.
TEST_F(ConnectDialog, AFailedConnectGivesTheControlsBack) {
  auto dialog = Open({L"Serial Port (COM1)"});
  EXPECT_CALL(link_, AddSensor(_, _)).WillOnce(DoAll(SetArgPointee<0>(2), Return(KMX_OK)));
  // A timeout from Connect makes the dialog undo its AddSensor: Disconnect, then RemoveSensor for
  // handle 2.
  EXPECT_CALL(link_, Connect(2)).WillOnce(Return(KMX_ERR_TIMEOUT));
  EXPECT_CALL(link_, Disconnect()).WillOnce(Return(KMX_OK));
  EXPECT_CALL(link_, RemoveSensor(2)).WillOnce(Return(KMX_OK));
  dialog->connectButton()->click();
  ASSERT_EQ(prompt_.messages.size(), 1u);
  // The error code follows the text, in the form the test expects for KMX_ERR_TIMEOUT.
  EXPECT_EQ(prompt_.messages[0].text, "Can't connect!\n\nError code = 80004");
  EXPECT_EQ(dialog->result(), 0);
  // The result is still 0 and the dialog is not connecting, so it stays open for another try.
  EXPECT_FALSE(dialog->connecting());
  EXPECT_TRUE(dialog->busyIndicator()->isHidden());
  for (QWidget* w :
       {static_cast<QWidget*>(dialog->comPortCombo()), static_cast<QWidget*>(dialog->historyList()),
        static_cast<QWidget*>(dialog->connectButton()),
        static_cast<QWidget*>(dialog->cancelButton())}) {
    EXPECT_TRUE(w->isEnabled()) << w->metaObject()->className();
  }
}

TEST_F(ConnectDialog, EveryControlHasTheNameItsUserSees) {
  auto dialog = Open({L"Serial Port (COM1)"});
  EXPECT_EQ(dialog->historyList()->accessibleName(), "History");
  // An empty list means every control has a name; a non-empty one names the controls without one
  // in the failure output.
  EXPECT_EQ(kmx::apptest::UnnamedControls(dialog.get()), std::vector<std::string>{});
}

// The program with a scripted link that knows two sensors on COM3: handle 0 is server ID 1,
// handle 1 server ID 2.
class ProgramWindows : public ::testing::Test {
 protected:
  // Every test gets the same two sensors and a single port, COM3, so the Connect dialog offers
  // only that.
  ProgramWindows() {
    link_.KnowSensors({3, 3}, {1, 2});
    app_.context().listPorts = [] { return std::vector<std::wstring>{L"Serial Port (COM3)"}; };
  }
  // Runs for every test, including those that never call Start.
  ~ProgramWindows() override { app_.ExitInstance(); }

  // Starts the program and cancels the Connect dialog it opens.
  void Start() {
    bool answered = false;
    // The handler must be registered before InitInstance, which opens the Connect dialog as a
    // modal; it records the dialog's title and rejects it.
    OnNextModal([&](QWidget* modal) {
      openedDialog_ = modal->windowTitle();
      static_cast<QDialog*>(modal)->reject();
      answered = true;
    });
    ASSERT_TRUE(app_.InitInstance());
    // Waits up to 5 s for the modal to be answered, then lets queued events run so the frame has
    // settled.
    ASSERT_TRUE(QTest::qWaitFor([&] { return answered; }, 5000));
    QCoreApplication::processEvents();
  }
  CMainFrame& frame() { return *app_.mainFrame(); }
  CTreeView& pane() { return *frame().SensorPane(); }
  QTreeWidget& tree() { return *pane().SensorTree(); }
  QStringList Views() {
    QStringList titles;
    // Titles of the open sensor views; the tests expect at most one.
    for (SensorViewFrame* v : frame().SensorViews()) titles << v->windowTitle();
    return titles;
  }
  // Setting the current item also selects it, and the selection is what enables the sensor
  // commands.
  void Select(int row) { tree().setCurrentItem(tree().topLevelItem(row)); }

  kmx::apptest::PrivateHome home_;
  NiceMock<MockSensorLink> link_;
  kmx::apptest::ScriptedPrompt prompt_;
  CKMXUtilityApp app_{link_, prompt_};
  QString openedDialog_;
};

TEST_F(ProgramWindows, StartUpCreatesTheHistoryAndOpensTheConnectDialog) {
  Start();
  EXPECT_EQ(openedDialog_, "Sensor Connect");
  // Start-up writes the default entry as the first history line and records the file's path.
  EXPECT_EQ(kmx::apptest::ReadText(home_.historyFile()), "1 1 9 0 8 1\n");
  EXPECT_EQ(app_.runtime().historyPath, home_.historyFile());
  EXPECT_TRUE(frame().isVisible());
  EXPECT_EQ(tree().topLevelItemCount(), 0);
  EXPECT_TRUE(frame().windowTitle().startsWith("KMX Utility - v"));
  EXPECT_EQ(pane().windowTitle(), "Sensor List");
}

TEST_F(ProgramWindows, SensorCommandsNeedASelectedSensor) {
  Start();
  auto enabled = [&] {
    return std::vector<bool>{
        frame().connectAction->isEnabled(),         frame().searchAction->isEnabled(),
        frame().disconnectAction->isEnabled(),      frame().settingAction->isEnabled(),
        frame().measurementViewAction->isEnabled(), frame().trendViewAction->isEnabled()};
  };
  EXPECT_EQ(enabled(), (std::vector<bool>{true, true, false, false, false, false}));
  // Adding an item selects it, so all the sensor commands turn on without a Select call.
  pane().AddSensorItem(0);
  EXPECT_EQ(enabled(), (std::vector<bool>{true, true, true, true, true, true}));
  // Only the selection matters: with the item still in the list but unselected, the commands are
  // off again.
  tree().clearSelection();
  EXPECT_EQ(enabled(), (std::vector<bool>{true, true, false, false, false, false}));
}

TEST_F(ProgramWindows, AtMostOneViewIsOpen) {
  Start();
  pane().AddSensorItem(0);
  pane().AddSensorItem(1);
  // Item text joins the port given to KnowSensors with the server ID.
  EXPECT_EQ(tree().topLevelItem(0)->text(0), "COM3 (Server ID : 1)");
  EXPECT_EQ(tree().topLevelItem(1)->text(0), "COM3 (Server ID : 2)");

  Select(0);
  frame().measurementViewAction->trigger();
  EXPECT_EQ(Views(), QStringList{"COM3 (Server ID : 1) - Data View"});
  // QPointer goes null when the view is deleted, which tells reuse apart from replacement.
  QPointer<SensorViewFrame> first = frame().SensorViews().front();

  // The same view again is a fresh one.
  frame().measurementViewAction->trigger();
  // Triggering the same view again deletes the open one and opens a new one with the same title.
  EXPECT_TRUE(first.isNull());
  EXPECT_EQ(Views(), QStringList{"COM3 (Server ID : 1) - Data View"});

  Select(1);
  // A view for another sensor replaces the first one rather than joining it.
  frame().trendViewAction->trigger();
  EXPECT_EQ(Views(), QStringList{"COM3 (Server ID: 2) - Trend View"});
  EXPECT_TRUE(frame().SensorViews().front()->isMaximized());
  // The runtime's current sensor becomes handle 1, the sensor of the view just opened.
  EXPECT_EQ(app_.runtime().currentSensor, 1);
}

TEST_F(ProgramWindows, DisconnectClosesTheViewBeforeThePortAndRemovesTheSensor) {
  Start();
  pane().AddSensorItem(0);
  frame().measurementViewAction->trigger();
  ASSERT_EQ(Views().size(), 1);
  {
    // InSequence fixes the order StopRecv, Disconnect, RemoveSensor; the checks inside the actions
    // add that the view closes first and that the message comes before removal.
    InSequence order;
    EXPECT_CALL(link_, StopRecv(0)).WillOnce([&](int) {
      EXPECT_TRUE(Views().isEmpty()) << "the view must be closed before reception stops";
      return KMX_OK;
    });
    // The failing Disconnect does not stop the removal: the sensor still goes once the message has
    // been shown.
    EXPECT_CALL(link_, Disconnect()).WillOnce(Return(KMX_ERR_PORT_NOT_OPEN));
    EXPECT_CALL(link_, RemoveSensor(0)).WillOnce([&](int) {
      EXPECT_EQ(prompt_.messages.size(), 1u) << "the failure is shown before the sensor goes";
      return KMX_OK;
    });
  }
  frame().disconnectAction->trigger();
  ASSERT_EQ(prompt_.messages.size(), 1u);
  EXPECT_EQ(prompt_.messages[0],
            (UserMessage{"Disconnect Error!  Code = 80003", MessageIcon::Error}));
  // With the only item removed nothing is selected, so Disconnect turns off.
  EXPECT_EQ(tree().topLevelItemCount(), 0);
  EXPECT_FALSE(frame().disconnectAction->isEnabled());
}

TEST_F(ProgramWindows, RelabelChangesOnlyTheSelectedSensorsItem) {
  Start();
  pane().AddSensorItem(0);
  pane().AddSensorItem(1);  // selected
  // Changes what the link reports for both handles: handle 0 becomes COM4 with ID 9, handle 1
  // becomes COM4 with ID 8.
  link_.KnowSensors({4, 4}, {9, 8});
  QCoreApplication::postEvent(&frame(), new AppEvent<>(WM_SENSOR_RELABEL, 0));
  // Posted events run only when the loop processes them.
  QCoreApplication::processEvents();
  // The event for handle 0 leaves its item unchanged, since handle 0 is not the selected sensor.
  EXPECT_EQ(tree().topLevelItem(0)->text(0), "COM3 (Server ID : 1)");
  QCoreApplication::postEvent(&frame(), new AppEvent<>(WM_SENSOR_RELABEL, 1));
  QCoreApplication::processEvents();
  // The selected item takes handle 1's new port and ID.
  EXPECT_EQ(tree().topLevelItem(1)->text(0), "COM4 (Server ID : 8)");
}

TEST_F(ProgramWindows, ContextMenusFollowThePointerAndNotTheKeyboard) {
  Start();
  // The argument says whether the menu is for a point over an item. Over an item it holds the
  // sensor commands, with the separators shown as empty entries; over empty space it holds only
  // Connect and Search.
  std::unique_ptr<QMenu> overItem(pane().CreateContextMenu(true));
  EXPECT_EQ(MenuTexts(overItem.get()),
            (QStringList{"Setting", "", "Measurement View", "Trend View", "", "Disconnect"}));
  std::unique_ptr<QMenu> overSpace(pane().CreateContextMenu(false));
  EXPECT_EQ(MenuTexts(overSpace.get()), (QStringList{"Connect", "Search"}));

  pane().AddSensorItem(0);
  pane().AddSensorItem(1);
  // The centre of the first item, in viewport coordinates, used by both events below.
  const QPoint first = tree().visualItemRect(tree().topLevelItem(0)).center();
  QContextMenuEvent keyboard(QContextMenuEvent::Keyboard, first,
                             tree().viewport()->mapToGlobal(first));
  // A keyboard context-menu event at that point shows no menu and leaves the second item, the last
  // one added, current.
  QCoreApplication::sendEvent(tree().viewport(), &keyboard);
  EXPECT_EQ(QApplication::activePopupWidget(), nullptr);
  EXPECT_EQ(tree().currentItem(), tree().topLevelItem(1));

  QContextMenuEvent mouse(QContextMenuEvent::Mouse, first, tree().viewport()->mapToGlobal(first));
  // A mouse context-menu event selects the item under the pointer before showing the item menu.
  QCoreApplication::sendEvent(tree().viewport(), &mouse);
  EXPECT_TRUE(tree().topLevelItem(0)->isSelected());
  auto* popup = qobject_cast<QMenu*>(QApplication::activePopupWidget());
  ASSERT_NE(popup, nullptr);
  EXPECT_EQ(MenuTexts(popup).size(), 6);
  // The popup is closed so that it does not stay the active popup.
  popup->close();
}

TEST_F(ProgramWindows, ACancelledConnectReopensTheViewThatWasOpen) {
  Start();
  pane().AddSensorItem(0);
  frame().trendViewAction->trigger();
  ASSERT_EQ(Views(), QStringList{"COM3 (Server ID: 1) - Trend View"});

  bool answered = false;
  OnNextModal([&](QWidget* modal) {
    // The open view must already be closed when the Connect dialog appears.
    answered = Views().isEmpty();  // closed while the dialog is up
    static_cast<QDialog*>(modal)->reject();
  });
  frame().connectAction->trigger();
  EXPECT_TRUE(answered);
  // The view returns only after the dialog has been cancelled, so the test waits up to 2 s for it.
  EXPECT_TRUE(QTest::qWaitFor([&] { return !Views().isEmpty(); }, 2000));
  EXPECT_EQ(Views(), QStringList{"COM3 (Server ID: 1) - Trend View"});
}

TEST_F(ProgramWindows, AConfirmedConnectOpensTheNewSensorsMeasurementView) {
  Start();
  pane().AddSensorItem(0);
  frame().trendViewAction->trigger();
  // The new sensor gets handle 1, which the link knows as COM3 with server ID 2.
  EXPECT_CALL(link_, AddSensor(_, _)).WillOnce(DoAll(SetArgPointee<0>(1), Return(KMX_OK)));
  EXPECT_CALL(link_, Connect(1)).WillOnce(Return(KMX_OK));
  OnNextModal([](QWidget* modal) {
    auto* dialog = qobject_cast<ConnectDlg*>(modal);
    ASSERT_NE(dialog, nullptr);
    dialog->comPortCombo()->setCurrentIndex(0);  // the history's COM1 is not on this machine
    dialog->serverIdEdit()->setText("2");
    // Clicking Connect inside the modal handler connects and accepts the dialog before trigger
    // returns.
    dialog->connectButton()->click();
  });
  frame().connectAction->trigger();
  EXPECT_EQ(tree().topLevelItemCount(), 2);
  EXPECT_TRUE(QTest::qWaitFor([&] { return !Views().isEmpty(); }, 2000));
  // A confirmed connect opens the new sensor's measurement view, not the trend view that was open.
  EXPECT_EQ(Views(), QStringList{"COM3 (Server ID : 2) - Data View"});
  // The new entry goes to the top of the history, ahead of the one written at start-up.
  EXPECT_EQ(kmx::apptest::ReadText(home_.historyFile()), "3 2 9 0 8 1\n1 1 9 0 8 1\n");
}

TEST_F(ProgramWindows, TheSensorListIsNamed) {
  Start();
  pane().AddSensorItem(0);
  EXPECT_EQ(tree().accessibleName(), "Sensor List");
  EXPECT_EQ(kmx::apptest::UnnamedControls(&pane()), std::vector<std::string>{});
}

TEST_F(ProgramWindows, TheWindowAndThePaneComeBackAsTheyWereLeft) {
  Start();
  // Toggling the action hides the pane and unchecks the action; closing the frame stores that
  // state for the next frame.
  frame().sensorListAction->trigger();
  EXPECT_FALSE(pane().isVisible());
  EXPECT_FALSE(frame().sensorListAction->isChecked());
  frame().close();

  // A second frame on the same context reads what the first one stored.
  CMainFrame again(app_.context());
  again.RestoreWindowState();
  again.show();
  EXPECT_FALSE(again.SensorPane()->isVisible());
  // The new frame asks for the Connect dialog too; answer it.
  OnNextModal([](QWidget* modal) { static_cast<QDialog*>(modal)->reject(); });
  // Gives the new frame's queued Connect dialog time to open and be rejected before the test ends.
  QTest::qWait(50);
}

TEST_F(ProgramWindows, TheTitleNamesTheOpenViewOnceMaximisedOrNot) {
  Start();
  pane().AddSensorItem(0);
  frame().measurementViewAction->trigger();
  // The frame's title followed by the view's title, joined with " - ".
  const QString withView = frame().FrameTitle() + " - COM3 (Server ID : 1) - Data View";
  SensorViewFrame* view = frame().SensorViews().front();
  ASSERT_TRUE(view->isMaximized());
  // Comparing std::string makes a failure print both titles.
  EXPECT_EQ(frame().windowTitle().toStdString(), withView.toStdString());
  view->showNormal();
  QCoreApplication::processEvents();
  EXPECT_EQ(frame().windowTitle().toStdString(), withView.toStdString());
  view->showMaximized();
  QCoreApplication::processEvents();
  EXPECT_EQ(frame().windowTitle().toStdString(), withView.toStdString());
  // With no view open, the title falls back to the frame's own.
  frame().CloseOpenView();
  QCoreApplication::processEvents();
  EXPECT_EQ(frame().windowTitle().toStdString(), frame().FrameTitle().toStdString());
}

TEST_F(ProgramWindows, TheFirstStartFitsTheScreenAndLaterStartsRestoreTheLastSize) {
  Start();
  const QRect area = frame().screen()->availableGeometry();
  EXPECT_LE(frame().frameGeometry().width(), area.width());
  EXPECT_LE(frame().frameGeometry().height(), area.height());
  // Most of the screen, and at least 1024 x 720 where the screen has room for it.
  EXPECT_GE(frame().width(), std::min(area.width() * 8 / 10, 1024));
  EXPECT_GE(frame().height(), std::min(area.height() * 8 / 10, 720));
  // The full 1024 x 720 is required only when the screen has room to spare beyond it.
  if (area.width() >= 1100 && area.height() >= 800) {
    EXPECT_GE(frame().width(), 1024);
    EXPECT_GE(frame().height(), 720);
  }
  // The size set here is the size the next frame must restore.
  frame().resize(700, 500);
  frame().close();

  CMainFrame again(app_.context());
  again.RestoreWindowState();
  EXPECT_EQ(again.size(), QSize(700, 500));
  OnNextModal([](QWidget* modal) { static_cast<QDialog*>(modal)->reject(); });
  QTest::qWait(50);
}

// Every control the main window shows has a name a screen reader can read.
TEST_F(ProgramWindows, EveryFocusableControlOfTheMainWindowHasAName) {
  Start();
  pane().AddSensorItem(0);
  for (QWidget* w : frame().findChildren<QWidget*>()) {
    if (!w->isVisible() || w->focusPolicy() == Qt::NoFocus) continue;
    // The open view's controls are the views' own tests' business.
    if (qobject_cast<QMdiSubWindow*>(w) == nullptr &&
        frame().MdiArea()->viewport()->isAncestorOf(w))
      continue;
    // Each widget checked must have an accessible interface, and that interface must give a
    // non-empty Name.
    QAccessibleInterface* a = QAccessible::queryAccessibleInterface(w);
    ASSERT_NE(a, nullptr);
    EXPECT_FALSE(a->text(QAccessible::Name).isEmpty())
        << w->metaObject()->className() << " " << w->objectName().toStdString();
  }
}

// The About box shows the version the program read as it started, even once the program's file
// has been replaced on disk (a rebuild, an upgrade) by one without a version record.
TEST_F(ProgramWindows, TheAboutBoxShowsTheTitlesVersionAfterTheProgramFileIsReplaced) {
  QTemporaryDir dir;
  const QString program = dir.filePath("kmxutility");
  // The copy lets the test replace the program file without touching the built one.
  ASSERT_TRUE(QFile::copy(QStringLiteral(KMX_PROGRAM_FILE), program));
  // The frame reads the version from the copy as it is constructed and puts it in the title.
  CMainFrame frame(app_.context(), nullptr, program.toStdWString());
  const QString version = frame.ProductVersion();
  ASSERT_FALSE(version.isEmpty()) << "the program carries a version record";
  EXPECT_EQ(frame.windowTitle(), "KMX Utility - v" + version);
  // Constructing the frame queues a Connect dialog; the handler rejects it, and the wait gives
  // that time to happen.
  OnNextModal(
      [](QWidget* modal) { static_cast<QDialog*>(modal)->reject(); });  // its Connect dialog
  QTest::qWait(50);

  // Removing the file and writing it anew leaves a file with no version record.
  ASSERT_TRUE(QFile::remove(program));
  {
    QFile replaced(program);
    ASSERT_TRUE(replaced.open(QIODevice::WriteOnly));
    replaced.write("#!/bin/sh\n");
  }
  // Shows that the file would give no version if read now, so a non-empty label below can come
  // only from what the frame read at construction.
  ASSERT_TRUE(ProductVersionText(program.toStdWString()).isEmpty())
      << "the new file has no version";
  QString shown;
  OnNextModal([&](QWidget* modal) {
    auto* about = qobject_cast<CAboutDlg*>(modal);
    ASSERT_NE(about, nullptr);
    shown = about->versionLabel()->text();
    about->accept();
  });
  // OnAppAbout opens the About box as a modal, which the handler reads and accepts.
  frame.OnAppAbout();
  EXPECT_EQ(shown, "v " + version);
  EXPECT_EQ(frame.windowTitle(), "KMX Utility - v" + version);
}

TEST(AboutBox, VersionAndBuildTime) {
  // Built from the running program's version text.
  CAboutDlg about(ProductVersionText());
  EXPECT_EQ(about.windowTitle(), "About KMX Utility");
  EXPECT_TRUE(about.versionLabel()->text().startsWith("v "));
  // The build time shows month/day/year, then hours, minutes and seconds, each field of fixed
  // width.
  EXPECT_TRUE(QRegularExpression(R"(^Build Time \d\d/\d\d/\d{4} \d\d:\d\d:\d\d$)")
                  .match(about.buildTimeLabel()->text())
                  .hasMatch())
      << about.buildTimeLabel()->text().toStdString();
  // The month name becomes its number, and a one-digit day is zero-padded.
  EXPECT_EQ(BuildTimeText("Dec  4 2024", "09:05:07"), "Build Time 12/04/2024 09:05:07");
  // An unknown month name, or a date missing its day and year, gives an empty string.
  EXPECT_EQ(BuildTimeText("Xyz 14 2024", "09:05:07"), "");
  EXPECT_EQ(BuildTimeText("Dec", "09:05:07"), "");
}

}  // namespace
