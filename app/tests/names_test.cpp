// Name tables, port numbers in port names, the port list and calendar fields of OLE dates.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>

#include "core/com_names.h"
#include "core/name_tables.h"
#include "core/port_list.h"
#include "core/variant_time.h"
#include "test_support.h"

namespace {

using namespace kmx::app;
namespace fs = std::filesystem;

TEST(NameTables, CountsAndIndexRules) {
  struct Count {
    const char* table;
    std::size_t size, expected;
  };
  for (const Count& c : {Count{"BaudRateTexts", BaudRateTexts.size(), 11},
                         Count{"ParityTexts", ParityTexts.size(), 3},
                         Count{"StopBitsTexts", StopBitsTexts.size(), 2},
                         Count{"SearchTimeoutTexts", SearchTimeoutTexts.size(), 10},
                         Count{"SerialFieldNames", SerialFieldNames.size(), 6},
                         Count{"GridHeaderTexts", GridHeaderTexts.size(), 20},
                         Count{"OverallRowNames", OverallRowNames.size(), 46},
                         Count{"ImperialTrendChannels", TrendChannels(0).size(), 20},
                         Count{"MetricTrendChannels", TrendChannels(1).size(), 24}}) {
    EXPECT_EQ(c.size, c.expected) << c.table;
  }
  EXPECT_EQ(BaudRateTexts[13 - 6], L"115200");  // baud code 13
  EXPECT_EQ(BaudRateTexts[16 - 6], L"921600");
  EXPECT_EQ(SearchTimeoutTexts[9], L"1000");  // (9 + 1) x 100 ms
  EXPECT_EQ(TemperatureUnitTexts[1], L"\u00B0C");
  // The imperial half: 19 captions and four empty ones; the metric half starts at 23.
  EXPECT_EQ(OverallRowNames[18], L"Kurtosis");
  for (int i = 19; i < 23; ++i) EXPECT_TRUE(OverallRowNames[i].empty()) << i;
  EXPECT_EQ(OverallRowNames[kOverallRowsPerUnitSystem + 22], L"Kurtosis");
  // Channel 0 is the temperature, a single value; the groups lie inside the overall values.
  for (int u : {0, 1}) {
    EXPECT_EQ(TrendChannels(u)[0].group, kTemperatureGroup);
    for (const TrendChannel& c : TrendChannels(u))
      EXPECT_LE(c.group + 2, 106) << std::string(c.name.begin(), c.name.end());
  }
  EXPECT_EQ(TrendChannels(0)[11].name, L"Displacement mils RMS(2 - 1kHz)");
  EXPECT_EQ(TrendChannels(0)[11].unit, L"mils RMS (2 - 1kHz)");
  EXPECT_EQ(TrendChannels(1)[8].group, 28);  // metric only
}

TEST(ComNames, ExtractComNumber) {
  const std::pair<const wchar_t*, const wchar_t*> cases[] = {
      {L"Communications Port (COM1)", L"1"},
      {L"USB Serial Port (COM12)", L"12"},
      {L"COM7", L"7"},
      {L"USB COMPORT (COM4)", L"4"},  // the first COM has no digits: "(COM" gives them
      {L"COM3 bridge (COM5)", L"3"},  // the first COM wins
      {L"Serial Port", L""},
      {L"COMX", L""},
  };
  for (const auto& [name, digits] : cases) EXPECT_EQ(ExtractComNumber(name), digits) << name;
}

TEST(ComNames, FindComPortIndex) {
  const std::vector<std::wstring> ports{L"USB Serial Port (COM12)", L"Communications Port (COM1)",
                                        L"USB Serial Port (COM3)"};
  EXPECT_EQ(FindComPortIndex(ports, 1), 1);  // COM12 is not port 1
  EXPECT_EQ(FindComPortIndex(ports, 12), 0);
  EXPECT_EQ(FindComPortIndex(ports, 3), 2);
  EXPECT_EQ(FindComPortIndex(ports, 2), -1);
  EXPECT_EQ(FindComPortIndex({}, 1), -1);
  EXPECT_EQ(FindComPortIndex({L"COM1"}, 1), 0);  // the number may end the name
}

// A fake machine: its own /dev, /dev/serial/by-id and /sys/class/tty, and a map file.
class PortList : public ::testing::Test {
 protected:
  PortList() {
    for (const char* d : {"dev/serial/by-id", "sys/class/tty", "config", "comdir"}) {
      fs::create_directories(home_.root() / d);
    }
    roots_.byIdDir = (home_.root() / "dev/serial/by-id").string();
    roots_.sysTtyDir = (home_.root() / "sys/class/tty").string();
    roots_.devDir = (home_.root() / "dev").string();
    roots_.mapFile = (home_.root() / "config/comports.conf").string();
  }
  void AddTty(const std::string& name, const char* uartType = nullptr) {
    fs::create_directories(home_.root() / "sys/class/tty" / name / "device");
    if (uartType) std::ofstream(home_.root() / "sys/class/tty" / name / "type") << uartType << "\n";
    std::ofstream(home_.root() / "dev" / name) << "";
  }
  std::vector<std::wstring> List() {
    std::vector<std::wstring> ports;
    ListComPorts(roots_, ports);
    return ports;
  }
  kmx::apptest::PrivateHome home_;
  kmx::comport::Roots roots_;
};

TEST_F(PortList, FriendlyNamesFromTheDeviceTree) {
  AddTty("ttyS0", "4");
  AddTty("ttyS1", "0");  // an 8250 slot without a UART is no port
  AddTty("ttyUSB0");
  AddTty("ttyACM0");
  fs::create_symlink(home_.root() / "dev/ttyUSB0",
                     home_.root() / "dev/serial/by-id/usb-FTDI_A-if00-port0");
  // by-id names first, then the other nodes, each numbered once.
  EXPECT_EQ(List(),
            (std::vector<std::wstring>{L"USB Serial Port (COM1)", L"USB Serial Device (COM2)",
                                       L"Communications Port (COM3)"}));
}

TEST_F(PortList, NoPortsGiveAnEmptyList) {
  EXPECT_TRUE(List().empty());
}

TEST_F(PortList, TheComFolderNamesThePortsAndNothingElse) {
  AddTty("ttyS0", "4");  // ignored while a COM folder is given
  const fs::path comDir = home_.root() / "comdir";
  std::ofstream(home_.root() / "pty") << "";
  fs::create_symlink(home_.root() / "pty", comDir / "COM7");
  fs::create_symlink(home_.root() / "dev/ttyS0", comDir / "COM2");
  fs::create_symlink(home_.root() / "gone", comDir / "COM3");  // a dangling link is no port
  std::ofstream(comDir / "notes.txt") << "";
  roots_.comDir = comDir.string();
  EXPECT_EQ(List(),
            (std::vector<std::wstring>{L"Communications Port (COM2)", L"Serial Port (COM7)"}));
}

TEST(SplitVariantTime, CalendarFieldsAndMilliseconds) {
  struct Case {
    double date;
    int year, month, day, dayOfWeek, dayOfYear, hour, minute, second, millisecond;
  };
  const double day = 1.0 / 86400.0;
  const Case cases[] = {
      {0.0, 1899, 12, 30, 7, 364, 0, 0, 0, 0},
      // 10:00:00.600 is second 0 and 600 ms, not the rounded second 1.
      {45000.0 + (36000.6) * day, 2023, 3, 15, 4, 74, 10, 0, 0, 600},
      // 2024-02-29 23:59:59.999
      {45351.0 + 86399.999 * day, 2024, 2, 29, 5, 60, 23, 59, 59, 999},
      // A whole second stored a hair low keeps its second.
      {45000.0 + 36001.0 * day - 1e-12, 2023, 3, 15, 4, 74, 10, 0, 1, 0},
      // Negative dates count days back and the time forward.
      {-1.25, 1899, 12, 29, 6, 363, 6, 0, 0, 0},
  };
  for (const Case& c : cases) {
    const DateTimeParts p = SplitVariantTime(c.date);
    EXPECT_EQ((std::vector<int>{p.year, p.month, p.day, p.dayOfWeek, p.dayOfYear, p.hour, p.minute,
                                p.second, p.millisecond}),
              (std::vector<int>{c.year, c.month, c.day, c.dayOfWeek, c.dayOfYear, c.hour, c.minute,
                                c.second, c.millisecond}))
        << c.date;
    EXPECT_EQ(p.date, c.date);
  }
  const DateTimeParts tenish = SplitVariantTime(45000.0 + 36000.6 * day);
  EXPECT_NEAR(tenish.wholeSecond, 45000.0 + 36000.0 * day, 1e-9);
  for (double bad : {-700000.0, 3000000.0, std::nan("")}) {
    EXPECT_EQ(SplitVariantTime(bad).year, -1) << bad;
    EXPECT_EQ(SplitVariantTime(bad).millisecond, -1) << bad;
  }
}

}  // namespace
