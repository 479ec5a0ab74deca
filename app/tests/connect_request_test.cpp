// The Connect dialog's checks in their order and its outcomes against a scripted sensor link.
#include "core/connect_request.h"

#include <gtest/gtest.h>

#include "test_support.h"

namespace {

using kmx::app::ConnectForm;
using kmx::app::MessageIcon;
using kmx::app::RunConnect;
using kmx::apptest::MockSensorLink;
using ::testing::_;
using ::testing::DoAll;
using ::testing::Field;
using ::testing::InSequence;
using ::testing::Return;
using ::testing::SetArgPointee;
using ::testing::StrictMock;

// COM3, server ID 5, 19200 baud, even parity, one stop bit.
ConnectForm GoodForm() {
  // Selection 1 picks the name ending in COM3, so the port is 3. Baud selection 4 becomes baud
  // code 10, parity selection 1 becomes parity 1, and stop-bits selection 0 becomes one stop bit,
  // with 8 data bits; the success test matches these numbers.
  ConnectForm form;
  form.portNames = {L"Communications Port (COM1)", L"USB Serial Port (COM3)"};
  form.comPortSelection = 1;
  form.serverIdText = QStringLiteral("5");
  form.baudSelection = 4;
  form.paritySelection = 1;
  form.stopBitsSelection = 0;
  return form;
}

// name labels the instantiated test, message is the expected warning text, and serverIdField says
// whether the outcome points at the server ID field.
struct CheckCase {
  const char* name;
  std::function<void(ConnectForm&)> change;
  const char* message;
  bool serverIdField;
};

class ConnectChecks : public ::testing::TestWithParam<CheckCase> {};

// Each form is bad in the case's field and in every field after it: the first check wins, and
// nothing reaches the sensor link.
TEST_P(ConnectChecks, StopAtTheFirstFailureWithoutTouchingTheLink) {
  // A strict mock fails the test on any call, which proves no failed check reaches the link.
  StrictMock<MockSensorLink> link;
  ConnectForm form = GoodForm();
  GetParam().change(form);
  // Empty history file and list, since a rejected form must not get as far as them.
  const auto outcome = RunConnect(link, form, {}, {});
  EXPECT_FALSE(outcome.accepted);
  EXPECT_EQ(outcome.message.text.toStdString(), GetParam().message);
  EXPECT_EQ(outcome.message.icon, MessageIcon::Warning);
  EXPECT_EQ(outcome.serverIdField, GetParam().serverIdField);
}

// Each helper clears its own field and calls the next one, so NoPort leaves port, baud, parity and
// stop bits all unselected.
void NoStopBits(ConnectForm& f) {
  f.stopBitsSelection = -1;
}
void NoParity(ConnectForm& f) {
  f.paritySelection = -1;
  NoStopBits(f);
}
void NoBaud(ConnectForm& f) {
  f.baudSelection = -1;
  NoParity(f);
}
void NoPort(ConnectForm& f) {
  f.comPortSelection = -1;
  NoBaud(f);
}

INSTANTIATE_TEST_SUITE_P(
    Order, ConnectChecks,
    ::testing::Values(CheckCase{"ServerIdZero",
                                [](ConnectForm& f) {
                                  f.serverIdText = "0";
                                  NoPort(f);
                                },
                                "Please enter an integer between 1 and 247.", true},
                      CheckCase{"ServerId248",
                                [](ConnectForm& f) {
                                  f.serverIdText = "248";
                                  NoPort(f);
                                },
                                "Please enter an integer between 1 and 247.", true},
                      CheckCase{"ServerIdWord",
                                [](ConnectForm& f) {
                                  f.serverIdText = "five";
                                  NoPort(f);
                                },
                                "Please enter an integer.", true},
                      CheckCase{"ServerIdEmpty",
                                [](ConnectForm& f) {
                                  f.serverIdText = "";
                                  NoPort(f);
                                },
                                "Please enter an integer.", true},
                      CheckCase{"NoComPort", NoPort, "Select COM port before connect.", false},
                      CheckCase{"NoPorts",
                                [](ConnectForm& f) {
                                  // An empty port list counts as no port, even with selection 0.
                                  f.portNames.clear();
                                  f.comPortSelection = 0;
                                  NoBaud(f);
                                },
                                "Select COM port before connect.", false},
                      CheckCase{"PortNumberTooLarge",
                                [](ConnectForm& f) {
                                  // One past the largest 32-bit unsigned value does not parse as a
                                  // port number.
                                  f.portNames[1] = L"Port (COM4294967296)";
                                  NoBaud(f);
                                },
                                "COM port error!", false},
                      CheckCase{"PortNameWithoutNumber",
                                [](ConnectForm& f) {
                                  f.portNames[1] = L"Serial Port";
                                  NoBaud(f);
                                },
                                "COM port error!", false},
                      CheckCase{"ServerIdWithSign",
                                [](ConnectForm& f) {
                                  // "+5" gets past the first integer check but is caught later,
                                  // after the port checks, and does not mark the server ID field.
                                  f.serverIdText = "+5";
                                  NoBaud(f);
                                },
                                "Server ID error!", false},
                      CheckCase{"NoBaudRate", NoBaud, "Select Baud rate before connect.", false},
                      CheckCase{"NoParity", NoParity, "Select Data parity before connect.", false},
                      CheckCase{"NoStopBits", NoStopBits, "Stop bits error!", false}),
    [](const auto& info) { return std::string(info.param.name); });

// Compares the sensor parameters field by field, so a mismatch in any one of them fails the match.
MATCHER_P6(ParamsAre, port, id, baud, parity, dataBits, stopBits, "") {
  return arg.comPort == port && arg.serverId == id && arg.baudCode == baud &&
         arg.parity == parity && arg.dataBits == dataBits && arg.stopBits == stopBits;
}

class ConnectOutcomes : public ::testing::Test {
 protected:
  kmx::apptest::PrivateHome home_;
  std::filesystem::path file_ = home_.root() / "History.txt";
  // The one history entry matches the single line written to the file in each test.
  kmx::app::HistoryList history_{{1, 1, 9, 0, 8, 1}};
  StrictMock<MockSensorLink> link_;
};

TEST_F(ConnectOutcomes, SuccessRegistersConnectsAndPutsTheEntryOnTop) {
  kmx::apptest::WriteText(file_, "1 1 9 0 8 1\n");
  {
    InSequence order;
    // AddSensor must come before Connect. The handle it sets, 4, is the one Connect receives and
    // the outcome returns.
    EXPECT_CALL(link_, AddSensor(_, ParamsAre(3, 5, 10, 1, 8, 1)))
        .WillOnce(DoAll(SetArgPointee<0>(4), Return(KMX_OK)));
    EXPECT_CALL(link_, Connect(4)).WillOnce(Return(KMX_OK));
  }
  const auto outcome = RunConnect(link_, GoodForm(), file_, history_);
  EXPECT_TRUE(outcome.accepted);
  EXPECT_EQ(outcome.handle, 4);
  EXPECT_EQ(outcome.message, (kmx::app::UserMessage{"Connect success!", MessageIcon::Information}));
  // The new entry is written above the old one.
  EXPECT_EQ(kmx::apptest::ReadText(file_), "3 5 10 1 8 1\n1 1 9 0 8 1\n");
}

TEST_F(ConnectOutcomes, ADuplicateRegistersNothingNewAndKeepsTheDialogOpen) {
  kmx::apptest::WriteText(file_, "1 1 9 0 8 1\n");
  // KMX_ERR_CONTEXT from AddSensor counts as a duplicate. The strict mock proves Connect is never
  // called, and the file stays as it was.
  EXPECT_CALL(link_, AddSensor(_, _)).WillOnce(Return(KMX_ERR_CONTEXT));
  const auto outcome = RunConnect(link_, GoodForm(), file_, history_);
  EXPECT_FALSE(outcome.accepted);
  EXPECT_EQ(outcome.message,
            (kmx::app::UserMessage{"COM3 (Server ID : 5) sensor already exist in list.",
                                   MessageIcon::Information}));
  EXPECT_EQ(kmx::apptest::ReadText(file_), "1 1 9 0 8 1\n");
}

TEST_F(ConnectOutcomes, AFailedConnectClosesThePortAndLeavesNoSensorBehind) {
  kmx::apptest::WriteText(file_, "1 1 9 0 8 1\n");
  {
    InSequence order;
    // A failed Connect is followed by Disconnect and then by RemoveSensor on the handle AddSensor
    // gave, and the message carries the link's error code.
    EXPECT_CALL(link_, AddSensor(_, _)).WillOnce(DoAll(SetArgPointee<0>(2), Return(KMX_OK)));
    EXPECT_CALL(link_, Connect(2)).WillOnce(Return(KMX_ERR_TIMEOUT));
    EXPECT_CALL(link_, Disconnect()).WillOnce(Return(KMX_OK));
    EXPECT_CALL(link_, RemoveSensor(2)).WillOnce(Return(KMX_OK));
  }
  const auto outcome = RunConnect(link_, GoodForm(), file_, history_);
  EXPECT_FALSE(outcome.accepted);
  EXPECT_EQ(outcome.message, (kmx::app::UserMessage{"Can't connect!\n\nError code = 80004",
                                                    MessageIcon::Information}));
  EXPECT_EQ(kmx::apptest::ReadText(file_), "1 1 9 0 8 1\n");
}

TEST_F(ConnectOutcomes, AnUnexpectedRegistrationFailureRemovesNothing) {
  // Any other AddSensor failure calls nothing further; the strict mock rejects Disconnect or
  // RemoveSensor, and the message carries the code.
  EXPECT_CALL(link_, AddSensor(_, _)).WillOnce(Return(KMX_ERR_UNKNOWN_HANDLE));
  const auto outcome = RunConnect(link_, GoodForm(), file_, history_);
  EXPECT_FALSE(outcome.accepted);
  EXPECT_EQ(outcome.message.text, QStringLiteral("Can't connect!\n\nError code = 70006"));
}

}  // namespace
