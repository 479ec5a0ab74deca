// The trend's window-free parts: the sliding window, a point from a set of overall texts, the
// export's text, and the overall-only acquisition cycle on its thread.
#include <gtest/gtest.h>

#include <QTemporaryDir>

#include "acquisition_support.h"
#include "core/measurement_cycle.h"
#include "core/name_tables.h"
#include "core/trend_buffers.h"
#include "core/trend_csv.h"
#include "core/trend_sample.h"
#include "test_support.h"

namespace {

using namespace kmx::app;

// The buffers' times are dates counted in days, so one second is 1/86400 of a day.
constexpr double kSecond = 1.0 / 86400.0;
constexpr double kDay = 46000.0;  // 2025-12-09

// Channel c of the sample built from k holds k + c. A value read back therefore names both its
// sample and its channel: Value(3, 0) == 23 means channel 3 of sample 20.
std::array<double, 4> Values(double v) {
  return {v, v + 1, v + 2, v + 3};
}

// SetTrendSize(1.0) is the one-minute window. Thirty samples 7 s apart end at 203 s. The expected
// survivors are samples 20 to 29: ten samples spanning 9 × 7 = 63 s. That is one older sample more
// than the nine that fall within 60 s of the newest.
TEST(TrendBuffers, SamplesSevenSecondsApartInAOneMinuteWindow) {
  TrendBuffers buffers;
  buffers.SetTrendSize(1.0);
  for (int k = 0; k < 30; ++k) buffers.AppendTrendSample(Values(k), kDay + 7 * k * kSecond);
  ASSERT_EQ(buffers.Size(), 10u);
  EXPECT_NEAR((buffers.Time(9) - buffers.Time(0)) / kSecond, 63.0, 1e-3);
  EXPECT_EQ(buffers.Value(0, 9), 29.0);
  EXPECT_EQ(buffers.Value(3, 0), 23.0);
}

// The default window is used here. AppendTrendSample returns how many samples it dropped. After a
// jump to 124 s nothing goes yet, leaving 6 samples. The next sample at 125 s drops the five old
// ones, so 6 + 1 − 5 leaves samples 9 and 10.
TEST(TrendBuffers, APauseLeavesTheLastStoredSampleAndTheNewOne) {
  TrendBuffers buffers;
  for (int k = 0; k < 5; ++k) buffers.AppendTrendSample(Values(k), kDay + k * kSecond);
  EXPECT_EQ(buffers.AppendTrendSample(Values(9), kDay + 124 * kSecond),
            0u);  // window tested before
  EXPECT_EQ(buffers.Size(), 6u);
  EXPECT_EQ(buffers.AppendTrendSample(Values(10), kDay + 125 * kSecond), 5u);
  ASSERT_EQ(buffers.Size(), 2u);
  EXPECT_EQ(buffers.Value(0, 0), 9.0);
  EXPECT_EQ(buffers.Value(0, 1), 10.0);
}

// Twenty samples 1 s apart in a 6 s window keep seconds 12 to 19 (8 samples). In days, 1/1440 is
// exactly one minute after 0. A span equal to the one-minute window must survive floating-point
// error, so all three samples stay.
TEST(TrendBuffers, ASpanEqualToTheWindowIsKeptDespiteRounding) {
  TrendBuffers seconds;
  seconds.SetTrendSize(0.1);  // 6 s, samples 1 s apart at a date of today
  for (int s = 0; s < 20; ++s) seconds.AppendTrendSample(Values(s), kDay + s * kSecond);
  EXPECT_EQ(seconds.Size(), 8u);

  TrendBuffers buffers;
  buffers.SetTrendSize(1.0);
  buffers.AppendTrendSample(Values(0), 0.0);
  buffers.AppendTrendSample(Values(1), 1.0 / 1440.0);
  buffers.AppendTrendSample(Values(2), 1.5 / 1440.0);
  EXPECT_EQ(buffers.Size(), 3u);
  buffers.Clear();
  EXPECT_TRUE(buffers.Empty());
}

// A 60-minute window with 5000 samples 10 ms apart spans only 50 s, so nothing drops and the
// storage must grow. Value(2, 4321) is 4321 + 2.
TEST(TrendBuffers, GrowsPastItsFirstCapacity) {
  TrendBuffers buffers;
  buffers.SetTrendSize(60.0);
  for (int k = 0; k < 5000; ++k) buffers.AppendTrendSample(Values(k), kDay + k * 0.01 * kSecond);
  ASSERT_EQ(buffers.Size(), 5000u);
  EXPECT_EQ(buffers.Value(2, 4321), 4323.0);
}

// The expected texts show the lookup: channel 0 reads the temperature whatever its second member.
// In metric, channel c reads values[c − 1], and the second member picks one of its three texts.
TEST(TrendSample, ValueTextsAndNumbers) {
  OverallTexts texts;
  texts.temperature = L"24.3 ";
  texts.values[0] = {L"0.12 ", L"0.34 ", L"0.56 "};  // group 0
  texts.values[19] = {L"1.5 ", L"n/a", L"-2 "};      // group 68, crest factor
  struct Case {
    TrendSelection selection;
    int unitSystem;
    std::wstring text;
    double value;
  };
  // Channel 20 with second member 2 gives values[19][2] = "-2 ". In imperial, channel 16 reaches
  // the same entry, values[19].
  const Case cases[] = {
      {{0, 2}, 1, L"24.3 ", 24.3}, {{1, 1}, 1, L"0.34 ", 0.34},
      {{20, 2}, 1, L"-2 ", -2.0},  {{20, 1}, 1, L"n/a", 0.0},  // no number plots 0
      {{16, 0}, 0, L"1.5 ", 1.5},  // crest factor is channel 16 in imperial
  };
  // The text comes back as stored, trailing space included, and then parses to the plotted number.
  for (const Case& c : cases) {
    const std::wstring text = TrendValueText(texts, c.selection, c.unitSystem);
    EXPECT_EQ(text, c.text) << c.selection.channel;
    EXPECT_DOUBLE_EQ(TrendValueOfText(text), c.value) << c.selection.channel;
  }
  // Leading blanks are skipped, and an empty text plots 0 like "n/a".
  EXPECT_DOUBLE_EQ(TrendValueOfText(L"   7.25 "), 7.25);
  EXPECT_DOUBLE_EQ(TrendValueOfText(L""), 0.0);
}

// SYSTEMTIME's members are year, month, day of week, day, hour, minute, second and milliseconds.
// The time text keeps hundredths by truncating: 456 ms gives .45, 999 gives .99 and 7 gives .00.
// An all-zero stamp is date 0.
TEST(TrendSample, OleDateKeepsTheMilliseconds) {
  const SYSTEMTIME stamp{2026, 12, 1, 14, 13, 45, 30, 456};
  const double date = OleDateOfStamp(stamp);
  EXPECT_EQ(TrendTimeText(date), "13:45:30.45");
  EXPECT_EQ(TrendTimeText(OleDateOfStamp({2026, 12, 1, 14, 13, 45, 30, 7})), "13:45:30.00");
  EXPECT_EQ(TrendTimeText(OleDateOfStamp({2026, 12, 1, 14, 13, 45, 30, 999})), "13:45:30.99");
  EXPECT_EQ(OleDateOfStamp({}), 0.0);
}

// Values are written with two decimals (12345.678 becomes 12345.68), and times in hundredths
// (2.007 s becomes 02.00). The date line comes from the stamp passed in, month first: 03/05/2026.
// Header cells join each channel's name to its unit for unit system 1, and only the header row
// ends with a comma.
TEST(TrendCsv, GoldenFile) {
  TrendBuffers buffers;
  const SYSTEMTIME first{2026, 3, 2, 5, 9, 7, 1, 250};
  buffers.AppendTrendSample({24.3, 0.123, -1.005, 12345.678}, OleDateOfStamp(first));
  buffers.AppendTrendSample({24.4, -0.001, 2.0, 0.0}, OleDateOfStamp({2026, 3, 2, 5, 9, 7, 2, 7}));
  const std::array<TrendSelection, 4> metric{{{0, 0}, {1, 0}, {18, 1}, {20, 2}}};
  EXPECT_EQ(TrendCsvText(buffers, metric, 1, first),
            "Date,03/05/2026\r\n"
            "Time,Temperature C,X Acceleration g RMS (2 - 1kHz),Y Displacement um Peak(10 - 1kHz),"
            "Z Crest Factor ,\r\n"
            "09:07:01.25,24.30,0.12,-1.00,12345.68\r\n"
            "09:07:02.00,24.40,0.00,2.00,0.00\r\n");
  // With no samples only the two header lines are written, and a zero stamp prints 00/00/0000.
  // Channel 14's imperial name is read from TrendChannels(0) rather than spelled out.
  const std::array<TrendSelection, 4> imperial{{{0, 0}, {14, 1}, {15, 2}, {19, 0}}};
  buffers.Clear();
  EXPECT_EQ(TrendCsvText(buffers, imperial, 0, SYSTEMTIME{}),
            "Date,00/00/0000\r\n"
            "Time,Temperature F,Y " +
                QString::fromStdWString(std::wstring(TrendChannels(0)[14].name)).toStdString() +
                ",Z True Peak g,X Kurtosis ,\r\n");
}

// .csv is added unless the name already ends in it, in any case; "a.csv.txt" still gets one.
// Default selections give four temperature columns.
TEST(TrendCsv, ExtensionAndFileResults) {
  EXPECT_EQ(WithCsvExtension("/tmp/trend"), std::filesystem::path("/tmp/trend.csv"));
  EXPECT_EQ(WithCsvExtension("/tmp/TREND.CSV"), std::filesystem::path("/tmp/TREND.CSV"));
  EXPECT_EQ(WithCsvExtension("/tmp/a.csv.txt"), std::filesystem::path("/tmp/a.csv.txt.csv"));
  QTemporaryDir dir;
  TrendBuffers buffers;
  const std::array<TrendSelection, 4> charts{};
  EXPECT_EQ(WriteTrendCsv(dir.filePath("t.csv").toStdString(), buffers, charts, 1, {}),
            CsvResult::Ok);
  EXPECT_EQ(kmx::apptest::ReadText(dir.filePath("t.csv").toStdString()),
            "Date,00/00/0000\r\nTime,Temperature C,Temperature C,Temperature C,Temperature C,\r\n");
  // A missing folder fails at opening. /dev/full opens but fails every write; a sample is added so
  // a row is written too. The check is skipped where that device is absent.
  EXPECT_EQ(WriteTrendCsv(dir.filePath("no/such/dir.csv").toStdString(), buffers, charts, 1, {}),
            CsvResult::OpenFailed);
  if (std::filesystem::exists("/dev/full")) {
    buffers.AppendTrendSample(Values(1), 1.0);
    EXPECT_EQ(WriteTrendCsv("/dev/full", buffers, charts, 1, {}), CsvResult::WriteFailed);
  }
  EXPECT_EQ(TrendCsvResultMessage(CsvResult::Ok).text, QString("Export overall data success!"));
  EXPECT_EQ(TrendCsvResultMessage(CsvResult::OpenFailed).icon, MessageIcon::Error);
}

// The trend's thread is the acquisition cycle reduced to its overall read.
TEST(TrendThread, ReadsOnlyTheOverallValuesAndStopsOnAPortFailure) {
  // The reads answer OK, OK, a CRC error and then a port failure. Four overall calls show the CRC
  // error does not end the cycle but the port failure does. The run flag is then cleared and
  // StopRecv is called once.
  kmx::apptest::ScriptedLink link;
  kmx::apptest::RecordingSink sink;
  AcquisitionFlags flags;
  flags.triggerRequested = 1;  // a trend never triggers, even if a flag says so
  flags.timewaveRequested = 1;
  link.overallResults = {KMX_OK, KMX_OK, KMX_ERR_CRC, KMX_ERR_PORT_OPEN};
  MeasurementThread thread(link, flags, sink);
  AcquisitionSetup setup;
  setup.handle = 2;
  setup.sensorIdentified = true;
  setup.overallOnly = true;
  thread.Start(setup, [](int) {});
  while (thread.IsAlive()) std::this_thread::yield();
  thread.Stop();
  EXPECT_EQ(link.triggerCalls, 0);
  EXPECT_EQ(link.timewaveCalls, 0);
  EXPECT_EQ(link.overallCalls, 4);
  EXPECT_FALSE(flags.run);
  EXPECT_EQ(link.stopRecvCalls, 1);
}

}  // namespace
