// Posted messages that own their records, the program's settings and its numeric locale.
#include <QCoreApplication>
#include <QLocale>
#include <QObject>
#include <QSettings>

#include <gtest/gtest.h>

#include <clocale>
#include <cstring>

#include "core/app_events.h"
#include "core/app_settings.h"
#include "core/sensor_link.h"
#include "test_support.h"

namespace {

using namespace kmx::app;

// Counts its own destruction, so a test sees whether a record was freed.
struct CountedRecord {
  explicit CountedRecord(int* freed) : freed(freed) {}
  ~CountedRecord() { ++*freed; }
  int* freed;
};

class Receiver : public QObject {
 public:
  // Takes the record of WM_OVERALL_UPDATED so the test owns it; every other event goes to QObject.
  bool event(QEvent* e) override {
    if (e->type() != static_cast<QEvent::Type>(WM_OVERALL_UPDATED)) return QObject::event(e);
    auto* message = static_cast<AppEvent<CountedRecord>*>(e);
    value = message->value();
    taken = message->TakeRecord();
    return true;
  }
  long long value = 0;
  std::unique_ptr<CountedRecord> taken;
};

TEST(AppEvents, TheReceiverTakesTheRecord) {
  int freed = 0;
  Receiver receiver;
  ASSERT_TRUE(
      PostAppEvent(&receiver, WM_OVERALL_UPDATED, 7, std::make_unique<CountedRecord>(&freed)));
  QCoreApplication::processEvents();
  EXPECT_EQ(receiver.value, 7);
  ASSERT_NE(receiver.taken, nullptr);
  // The record is still alive while the receiver holds it, and it is freed only when the
  // receiver's pointer is reset.
  EXPECT_EQ(freed, 0);
  receiver.taken.reset();
  EXPECT_EQ(freed, 1);
}

TEST(AppEvents, ARecordThatReachesNoWindowIsFreed) {
  int freed = 0;
  auto* receiver = new Receiver;
  ASSERT_TRUE(
      PostAppEvent(receiver, WM_OVERALL_UPDATED, 1, std::make_unique<CountedRecord>(&freed)));
  delete receiver;  // the window went before the message arrived
  QCoreApplication::processEvents();
  // The pending event is dropped with its receiver, and its record goes with it.
  EXPECT_EQ(freed, 1);

  QPointer<QObject> gone;
  // A null target makes PostAppEvent return false, and it still frees the record it was handed, so
  // the count reaches 2.
  EXPECT_FALSE(PostAppEvent(gone, WM_OVERALL_UPDATED, 1, std::make_unique<CountedRecord>(&freed)));
  EXPECT_EQ(freed, 2);
}

class ServiceMode : public ::testing::Test {
 protected:
  ServiceMode() {
    // Runs first so the default-constructed QSettings in the tests has an application identity.
    // The shipped defaults are then written into the private home.
    SetApplicationIdentity();
    defaults_ = QString::fromStdString((home_.root() / "defaults.conf").string());
    kmx::apptest::WriteText(home_.root() / "defaults.conf",
                            "[ServiceMode]\nAccessCode=12345678\nMarkerToken=Q1234\n");
  }
  kmx::apptest::PrivateHome home_;
  QString defaults_;
};

TEST_F(ServiceMode, DefaultsComeFromTheShippedFileAndTheUsersSettingsWin) {
  ServiceModeSettings s = LoadServiceModeSettings(defaults_);
  EXPECT_EQ(s.accessCode, "12345678");
  EXPECT_EQ(s.markerToken, "Q1234");
  {
    QSettings user;
    user.setValue("ServiceMode/AccessCode", "87654321");
  }
  s = LoadServiceModeSettings(defaults_);
  EXPECT_EQ(s.accessCode, "87654321");
  EXPECT_EQ(s.markerToken, "Q1234");
}

TEST_F(ServiceMode, MatchingIsExactAndAnEmptyCodeNeverMatches) {
  const ServiceModeSettings s = LoadServiceModeSettings(defaults_);
  EXPECT_TRUE(s.MatchesAccessCode("12345678"));
  // A code one digit short or long, a leading space, or empty input all fail, so there is no
  // trimming and no prefix match.
  for (const char* typed : {"1234567", "123456789", " 12345678", ""})
    EXPECT_FALSE(s.MatchesAccessCode(typed)) << typed;
  EXPECT_TRUE(s.MatchesMarkerToken("Q1234"));
  // Marker tokens compare case-sensitively.
  EXPECT_FALSE(s.MatchesMarkerToken("q1234"));

  // A missing defaults file leaves both values empty, and empty input still matches neither.
  const ServiceModeSettings none =
      LoadServiceModeSettings(QString::fromStdString((home_.root() / "missing.conf").string()));
  EXPECT_TRUE(none.accessCode.isEmpty());
  EXPECT_FALSE(none.MatchesAccessCode(""));
  EXPECT_FALSE(none.MatchesMarkerToken(""));
}

TEST(ServiceModeDefaults, TheFileBesideTheProgramSetsBoth) {
  kmx::apptest::PrivateHome home;
  const ServiceModeSettings s = LoadServiceModeSettings();
  // Only the lengths are checked, so the test does not depend on the shipped values themselves.
  EXPECT_EQ(s.accessCode.size(), 8);
  EXPECT_EQ(s.markerToken.size(), 5);
}

TEST(NumericLocale, NumbersUseAPointUnderACommaLocale) {
  // Skipped where the German locale is not installed.
  if (std::setlocale(LC_ALL, "de_DE.UTF-8") == nullptr) GTEST_SKIP() << "no de_DE.UTF-8 locale";
  QLocale::setDefault(QLocale(QLocale::German));
  // Called after both the C and the Qt locale are set to German, so both kinds of number
  // formatting below must come back with a point.
  UseCNumericLocale();
  EXPECT_STREQ(std::localeconv()->decimal_point, ".");
  EXPECT_EQ(QLocale().toString(0.5), "0.5");
  EXPECT_EQ(QString::asprintf("%.1f", 0.5), "0.5");
  // Restores the C locale so later tests start from it.
  std::setlocale(LC_ALL, "C");
}

TEST(SensorLinkHelpers, LabelsTitlesAndTheFirmwareProbe) {
  ::testing::NiceMock<kmx::apptest::MockSensorLink> link;
  // Handle 0 gets port 3 and server ID 5, which the labels show.
  link.KnowSensors({3}, {5});
  EXPECT_EQ(SensorLabel(link, 0), L"COM3 (Server ID : 5)");
  EXPECT_EQ(MeasurementTitle(link, 0), L"COM3 (Server ID : 5) - Data View");
  // The trend title has no space before its colon, unlike the other two titles.
  EXPECT_EQ(TrendTitle(link, 0), L"COM3 (Server ID: 5) - Trend View");
  // A handle the link does not know gives port 0 and server ID 0, not an error text.
  EXPECT_EQ(MeasurementTitle(link, 9), L"COM0 (Server ID : 0) - Data View");  // unknown handle

  unsigned known = 7;
  EXPECT_CALL(link, GetFirmwareVersion(0, ::testing::_, ::testing::_, ::testing::_))
      .WillOnce(::testing::Return(KMX_OK));
  // On success known becomes 1, and on failure it goes back to 0 whatever it held before (7 here).
  EXPECT_EQ(ProbeFirmwareVersion(link, 0, &known), KMX_OK);
  EXPECT_EQ(known, 1u);
  EXPECT_CALL(link, GetFirmwareVersion(9, ::testing::_, ::testing::_, ::testing::_))
      .WillOnce(::testing::Return(KMX_ERR_UNKNOWN_HANDLE));
  EXPECT_EQ(ProbeFirmwareVersion(link, 9, &known), KMX_ERR_UNKNOWN_HANDLE);
  EXPECT_EQ(known, 0u);
}

}  // namespace
