// Overall value texts, the data-fetch progress as a state machine, and the three CSV exports.
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include "acquisition_support.h"
#include "core/fetch_progress.h"
#include "core/measurement_csv.h"
#include "core/overall_values.h"
#include "test_support.h"

namespace {

using namespace kmx::app;
using kmx::apptest::ScriptedLink;

// One formatting case: value, requested precision and the exact expected text, including its
// trailing space.
struct FormatCase {
  double x;
  int precision;
  const wchar_t* text;
};

class OverallValueFormat : public ::testing::TestWithParam<FormatCase> {};

TEST_P(OverallValueFormat, Table) {
  EXPECT_EQ(FormatOverallValue(GetParam().x, GetParam().precision), GetParam().text);
}

// The table keeps at most five digits: decimals shrink as the integer part grows (12.34567 at
// precision 4 gives 12.346, 1234.5 at 2 gives 1234.5), with the integer digits counted before
// rounding, so 9.999 at 2 gives 10.00.
INSTANTIATE_TEST_SUITE_P(
    Cases, OverallValueFormat,
    ::testing::Values(FormatCase{9.999, 2, L"10.00 "}, FormatCase{999.96, 2, L"999.96 "},
                      FormatCase{1234.5, 2, L"1234.5 "}, FormatCase{0.05, 0, L"0 "},
                      FormatCase{-3.14159, 2, L"-3.14 "}, FormatCase{-3.14159, 4, L"-3.1416 "},
                      FormatCase{12.34567, 4, L"12.346 "}, FormatCase{123.4567, 4, L"123.46 "},
                      FormatCase{5.5555, 3, L"5.556 "}, FormatCase{55.555, 3, L"55.555 "},
                      FormatCase{555.55, 3, L"555.55 "}, FormatCase{5555.5, 1, L"5555.5 "},
                      FormatCase{23.46, 1, L"23.5 "}, FormatCase{2500.0, 0, L"2500 "}));

// Each raw value is its index divided by 4, so 2.25 is index 9, 25.50 is index 102 and 12 is index
// 48; index 80 is overwritten and appears as the temperature.
TEST(OverallTextsTest, OneReadInEachUnitSystem) {
  std::vector<float> values(107, 0.0f);
  for (int i = 0; i < 107; ++i) values[i] = static_cast<float>(i) / 4.0f;
  values[80] = 23.46f;
  // The Windows SYSTEMTIME fields in order: year, month, day of week, day, hour, minute, second,
  // milliseconds; 987 ms appears as .9, so tenths are cut off, not rounded.
  const SYSTEMTIME at{2026, 2, 2, 3, 14, 5, 9, 987};
  const OverallTexts metric = MakeOverallTexts(values, at, 1);
  EXPECT_EQ(metric.time, L"02/03/2026  14:05:09.9");
  EXPECT_EQ(metric.temperature, L"23.5 ");
  EXPECT_EQ(metric.unitSystem, 1);
  EXPECT_EQ(metric.values[2][1], L"2.25 ");   // group 8, Y
  EXPECT_EQ(metric.values[8][2], L"25.50 ");  // group 100, Z
  EXPECT_EQ(metric.values[14][0], L"12 ");    // displacement, precision 0
  // In unit system 0, channel rows 2, 3, 6 and 7 stay empty on every axis, while the other rows
  // are still filled.
  const OverallTexts imperial = MakeOverallTexts(values, at, 0);
  for (int c : {2, 3, 6, 7}) {
    for (int a = 0; a < 3; ++a) EXPECT_TRUE(imperial.values[c][a].empty()) << c;
  }
  EXPECT_EQ(imperial.values[0][0], L"0.00 ");
  EXPECT_EQ(imperial.values[22][0], L"22.00 ");  // kurtosis, group 88
}

// Counts the grid rows that have a channel: 23 in unit system 1 and 19 in unit system 0, where row
// 21 is one of the empty ones.
TEST(OverallChannelTableTest, RowsOfBothUnitSystems) {
  int metric = 0, imperial = 0;
  for (int row = 0; row < kOverallGridRows; ++row) {
    metric += OverallChannelAtRow(row, 1) != nullptr;
    imperial += OverallChannelAtRow(row, 0) != nullptr;
  }
  EXPECT_EQ(metric, 23);
  EXPECT_EQ(imperial, 19);
  EXPECT_EQ(OverallChannelAtRow(21, 0), nullptr);
  EXPECT_EQ(OverallUnitText(*OverallChannelAtRow(4, 1), 1), L"m/s^2");
  EXPECT_EQ(OverallUnitText(*OverallChannelAtRow(12, 0), 0), L"mils");
  EXPECT_EQ(OverallUnitText(*OverallChannelAtRow(6, 0), 0), L"in/s");
}

// Progress ticks: (current, total, running) -> (outcome, position, text).
struct Tick {
  int current, total;
  bool running;
  int pending;  // requested kinds not delivered yet, -1 unknown
  FetchProgress::Outcome outcome;
  int position;
  const wchar_t* text;
};

// The name becomes the test name through the name generator below; the mode chooses which kinds
// are fetched (3 both, 1 timewave, 2 spectrum, going by the case names).
struct ProgressCase {
  const char* name;
  int mode;
  std::vector<Tick> ticks;
};

class FetchProgressMachine : public ::testing::TestWithParam<ProgressCase> {};

TEST_P(FetchProgressMachine, Ticks) {
  ScriptedLink link;
  // Open must come before the ticks; each tick reads the link's current and total counters, which
  // the loop sets first.
  FetchProgress progress(link, 0, GetParam().mode);
  progress.Open();
  for (std::size_t i = 0; i < GetParam().ticks.size(); ++i) {
    const Tick& t = GetParam().ticks[i];
    link.current = t.current;
    link.total = t.total;
    EXPECT_EQ(progress.Tick(t.running, t.pending), t.outcome) << "tick " << i;
    EXPECT_EQ(progress.position(), t.position) << "tick " << i;
    EXPECT_EQ(progress.text(), t.text) << "tick " << i;
  }
}

using O = FetchProgress::Outcome;
constexpr const wchar_t* kCalc = L"Calculating data...";
constexpr const wchar_t* kWave = L"Getting timewave data. Please wait...";
constexpr const wchar_t* kSpec = L"Getting spectrum data. Please wait...";

// In mode 3 each kind fills half the bar: 1 of 4 in the wave phase gives 12 (12.5 cut), 4 of 4
// gives 50, then 1 of 8 in the spectrum phase gives 50+6 = 56; with a single kind, 1 of 2 gives 50
// directly. Counters dropping back to 0 of 0 mid-phase report CountersReset and keep the last
// position.
INSTANTIATE_TEST_SUITE_P(
    Modes, FetchProgressMachine,
    ::testing::Values(ProgressCase{"BothRunsTo50ThenTo100",
                                   3,
                                   {{0, 0, true, -1, O::Continue, 0, kCalc},
                                    {0, 0, true, -1, O::Continue, 0, kCalc},
                                    {1, 4, true, -1, O::Continue, 12, kWave},
                                    {4, 4, true, -1, O::Continue, 50, kWave},
                                    {1, 8, true, -1, O::Continue, 56, kSpec},
                                    {8, 8, true, -1, O::Complete, 100, kSpec}}},
                      ProgressCase{"TimewaveOnly",
                                   1,
                                   {{1, 2, true, -1, O::Continue, 50, kWave},
                                    {2, 2, true, -1, O::Complete, 100, kWave}}},
                      ProgressCase{"SpectrumOnly",
                                   2,
                                   {{0, 0, true, -1, O::Continue, 0, kCalc},
                                    {3, 3, true, -1, O::Complete, 100, kSpec}}},
                      ProgressCase{"CountersResetUnderIt",
                                   3,
                                   {{1, 4, true, -1, O::Continue, 12, kWave},
                                    {0, 0, true, -1, O::CountersReset, 12, kWave}}},
                      // Both transfers fit in one block: the counters read 1 of 1 throughout, and
                      // only the deliveries tell the phases apart.
                      ProgressCase{"OneBlockTransfersEndByDelivery",
                                   3,
                                   {{0, 0, true, 3, O::Continue, 0, kCalc},
                                    {1, 1, true, 3, O::Continue, 50, kWave},
                                    {1, 1, true, 2, O::Continue, 100, kSpec},
                                    {1, 1, true, 0, O::Complete, 100, kSpec}}},
                      ProgressCase{"AcquisitionStopped",
                                   3,
                                   {{0, 0, true, -1, O::Continue, 0, kCalc},
                                    {0, 0, false, -1, O::AcquisitionStopped, 0, kCalc}}}),
    [](const auto& info) { return std::string(info.param.name); });

// Open resets counters only when they are left complete (5 of 5, not 0 of 0), and reaching
// completion on a tick (2 of 2, one kind) resets them once more.
TEST(FetchProgressTest, OpeningResetsCountersLeftCompleteAndCompletionResetsThem) {
  ScriptedLink link;
  link.current = link.total = 5;
  FetchProgress progress(link, 0, 1);
  progress.Open();
  EXPECT_EQ(link.resetCalls, 1);
  link.current = link.total = 0;
  FetchProgress idle(link, 0, 1);
  idle.Open();
  EXPECT_EQ(link.resetCalls, 1) << "0 of 0 is not left over";
  link.current = link.total = 2;
  EXPECT_EQ(idle.Tick(true), O::Complete);
  EXPECT_EQ(link.resetCalls, 2);
}

// Each test writes into its own temporary directory, with a fixed time of 600 ms past the second.
class CsvExport : public ::testing::Test {
 protected:
  std::filesystem::path File(const char* name) const { return dir_.filePath(name).toStdString(); }
  QTemporaryDir dir_;
  SYSTEMTIME at_{2026, 2, 2, 3, 14, 5, 9, 600};
};

// The time column is the row index times the float step, printed with six significant digits: row
// 1 is 7.5e-05 and the last row, 3999, is 0.299925; the values print the same way, so 1234567
// becomes 1.23457e+06, and every line ends in CRLF.
TEST_F(CsvExport, WaveformTimeColumnInSinglePrecision) {
  std::vector<double> x(4000, 0.5), y(4000, -1.25), z(4000, 1234567.0);
  ASSERT_EQ(WriteSamplesCsv(File("waveform.csv"), CsvKind::Waveform, at_, 7.5e-5f, L"g", x, y, z),
            CsvResult::Ok);
  const std::string text = kmx::apptest::ReadText(File("waveform.csv"));
  EXPECT_TRUE(
      text.starts_with("Date,2026/02/03, Time,14:05:09\r\n"
                       "Time(sec),X(g),Y(g), Z(g), \r\n"
                       "0,0.5,-1.25,1.23457e+06\r\n"
                       "7.5e-05,0.5,-1.25,1.23457e+06\r\n"
                       "0.00015,0.5,-1.25,1.23457e+06\r\n"
                       "0.000225,0.5,-1.25,1.23457e+06\r\n"
                       "0.0003,0.5,-1.25,1.23457e+06\r\n"
                       "0.000375,0.5,-1.2"));
  EXPECT_TRUE(text.ends_with("\r\n0.299925,0.5,-1.25,1.23457e+06\r\n"));
  // Two header lines plus 4000 rows.
  EXPECT_EQ(std::count(text.begin(), text.end(), '\n'), 4002);
}

// The frequency column is the row index times the line spacing, and the unit text goes into each
// axis header.
TEST_F(CsvExport, FftHeaderCarriesTheUnit) {
  std::vector<double> v{0.0, 1.0};
  ASSERT_EQ(WriteSamplesCsv(File("fft.csv"), CsvKind::Fft, at_, 0.8138f, L"mm/s", v, v, v),
            CsvResult::Ok);
  EXPECT_EQ(kmx::apptest::ReadText(File("fft.csv")),
            "Date,2026/02/03, Time,14:05:09\r\n"
            "Freq(Hz),X(mm/s),Y(mm/s), Z(mm/s), \r\n"
            "0,0,0,0\r\n"
            "0.8138,1,1,1\r\n");
}

// Overall files date as month/day/year, unlike the year-first sample files; unit system 1 writes C
// and 0 writes F after the temperature.
TEST_F(CsvExport, OverallHeaderAndRows) {
  std::vector<std::array<std::wstring, 10>> rows(25);
  rows[0][0] = L"      Overall";
  rows[2][2] = L"0.35 ";
  ASSERT_EQ(WriteOverallCsv(File("overall.csv"), at_, L"23.5 ", 1, rows), CsvResult::Ok);
  const std::string text = kmx::apptest::ReadText(File("overall.csv"));
  EXPECT_TRUE(
      text.starts_with("Date,02/03/2026, Time,14:05:09, Temperature,23.5 ,C\r\n"
                       "      Overall, , , , , , , , , , \r\n"
                       ", , , , , , , , , , \r\n"
                       ", , 0.35 , , , , , , , , \r\n"));
  // One header line plus 25 rows; with no rows at all only the header is written.
  EXPECT_EQ(std::count(text.begin(), text.end(), '\n'), 26);
  ASSERT_EQ(WriteOverallCsv(File("overall.csv"), at_, L"75.2 ", 0, {}), CsvResult::Ok);
  EXPECT_EQ(kmx::apptest::ReadText(File("overall.csv")),
            "Date,02/03/2026, Time,14:05:09, Temperature,75.2 ,F\r\n");
}

// A missing folder fails at open; /dev/full, where present, accepts the open but fails the writes,
// which must come back as WriteFailed for both writers.
TEST_F(CsvExport, FailuresAreReportedAsFailures) {
  std::vector<double> v(20000, 1.0);
  EXPECT_EQ(WriteSamplesCsv(File("no/such/folder/waveform.csv"), CsvKind::Waveform, at_, 1.0f, L"g",
                            v, v, v),
            CsvResult::OpenFailed);
  // A full disk: the open succeeds, the writes do not.
  if (std::filesystem::exists("/dev/full")) {
    EXPECT_EQ(WriteSamplesCsv("/dev/full", CsvKind::Waveform, at_, 1.0f, L"g", v, v, v),
              CsvResult::WriteFailed);
    EXPECT_EQ(WriteOverallCsv("/dev/full", at_, L"1.0 ", 1, {}), CsvResult::WriteFailed);
  }
  // CsvResultMessage maps a kind and a result to the user's text and icon: errors for both failure
  // kinds, information for success.
  const UserMessage open = CsvResultMessage(CsvKind::Fft, CsvResult::OpenFailed);
  EXPECT_EQ(open, (UserMessage{"Can not open fft file!", MessageIcon::Error}));
  EXPECT_EQ(CsvResultMessage(CsvKind::Overall, CsvResult::Ok),
            (UserMessage{"Export overall data success!", MessageIcon::Information}));
  EXPECT_EQ(CsvResultMessage(CsvKind::Waveform, CsvResult::WriteFailed).icon, MessageIcon::Error);
}

}  // namespace
