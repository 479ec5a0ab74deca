// The program's fixed display texts: serial-setting choices, list and grid captions, overall value
// names and units, trend channels and the folder names of the connection history.
#pragma once

#include <array>
#include <span>
#include <string_view>

namespace kmx::app {

// Serial settings and search. Baud code = index + 6, parity code = index, stop bits = index + 1.
inline constexpr std::array<std::wstring_view, 11> BaudRateTexts{
    L"1200",  L"2400",   L"4800",   L"9600",   L"19200", L"38400",
    L"57600", L"115200", L"230400", L"460800", L"921600"};
inline constexpr std::array<std::wstring_view, 3> ParityTexts{L"None", L"Even", L"Odd"};
inline constexpr std::array<std::wstring_view, 2> StopBitsTexts{L"1", L"2"};
// Index i: a probe timeout of (i + 1) x 100 ms.
inline constexpr std::array<std::wstring_view, 10> SearchTimeoutTexts{
    L"100", L"200", L"300", L"400", L"500", L"600", L"700", L"800", L"900", L"1000"};
// Column captions of the connection history, in the field order of a HistoryEntry.
inline constexpr std::array<std::wstring_view, 6> SerialFieldNames{
    L"Com Port", L"Server ID", L"Baud Rate", L"Parity", L"Data Bits", L"Stop Bits"};

// The two folder levels under the user's application-data folder that hold "History.txt".
inline constexpr std::array<std::wstring_view, 2> AppFolderNames{L"Norvane", L"KMXUtility"};

// Axis 0, 1, 2.
inline constexpr std::array<std::wstring_view, 3> AxisNames{L"X", L"Y", L"Z"};
// Indexed by the sensor's FFT type 0, 1, 2.
inline constexpr std::array<std::wstring_view, 3> FftUnitTexts{L"g", L"in/s", L"mm/s"};
inline constexpr std::array<std::wstring_view, 3> FftTypeTexts{
    L"Acceleration (g)", L"Velocity (in/s)", L"Velocity (mm/s)"};
// Indexed by the unit system: 0 imperial, 1 metric.
inline constexpr std::array<std::wstring_view, 2> TemperatureUnitTexts{L"\u00B0F", L"\u00B0C"};

// The overall grid's two header rows of ten columns each.
inline constexpr std::array<std::wstring_view, 20> GridHeaderTexts{
    L"Overall", L"X",     L"X",    L"X",      L"Y",      L"Y",     L"Y",
    L"Z",       L"Z",     L"Z",    L"",       L"Filter", L"Value", L"Unit",
    L"Filter",  L"Value", L"Unit", L"Filter", L"Value",  L"Unit"};

// Entry unitSystem x 23 + (grid row - 2) captions a data row; the imperial grid has 19 rows, so
// its half ends in four empty entries.
inline constexpr std::array<std::wstring_view, 46> OverallRowNames{
    // imperial
    L"Acceleration RMS", L"Acceleration Peak", L"Acceleration RMS", L"Acceleration Peak",
    L"Velocity RMS", L"Velocity Peak", L"Velocity RMS", L"Velocity Peak", L"Velocity RMS",
    L"Velocity Peak", L"Displacement RMS", L"Displacement Peak", L"Displacement RMS",
    L"Displacement Peak", L"True Peak", L"Crest Factor", L"Standard Deviation", L"DC Acceleration",
    L"Kurtosis", L"", L"", L"", L"",
    // metric
    L"Acceleration RMS", L"Acceleration Peak", L"Acceleration RMS", L"Acceleration Peak",
    L"Acceleration RMS", L"Acceleration Peak", L"Acceleration RMS", L"Acceleration Peak",
    L"Velocity RMS", L"Velocity Peak", L"Velocity RMS", L"Velocity Peak", L"Velocity RMS",
    L"Velocity Peak", L"Displacement RMS", L"Displacement Peak", L"Displacement RMS",
    L"Displacement Peak", L"True Peak", L"Crest Factor", L"Standard Deviation", L"DC Acceleration",
    L"Kurtosis"};
inline constexpr int kOverallRowsPerUnitSystem = 23;

inline constexpr std::array<std::wstring_view, 3> BandTexts{L"2 - 1kHz", L"10 - 1kHz",
                                                            L"10 - 5kHz"};
// Indexed by the unit system: 0 imperial, 1 metric.
inline constexpr std::array<std::wstring_view, 2> VelocityUnitTexts{L"in/s", L"mm/s"};
inline constexpr std::array<std::wstring_view, 2> DisplacementUnitTexts{L"mils", L"um"};
inline constexpr std::array<std::wstring_view, 2> AccelerationUnitTexts{L"g", L"m/s^2"};
// Values that stay in g in both unit systems (true peak, DC acceleration).
inline constexpr std::array<std::wstring_view, 2> GUnitTexts{L"g", L"g"};
inline constexpr std::wstring_view RowNameIndent = L"      ";
inline constexpr std::wstring_view BandTextIndent = L"     ";
inline constexpr std::wstring_view UnitTextIndent = L"    ";

// One trend channel: its name, the unit caption of its chart and the group of the overall values
// it shows (X at group, Y at group + 1, Z at group + 2; the temperature is one value).
struct TrendChannel {
  std::wstring_view name;
  std::wstring_view unit;
  int group;
};
inline constexpr int kTemperatureGroup = 80;

inline constexpr std::array<TrendChannel, 20> ImperialTrendChannels{{
    {L"Temperature", L"\u00B0F", kTemperatureGroup},
    {L"Acceleration g RMS (2 - 1kHz)", L"g RMS (2 - 1kHz)", 0},
    {L"Acceleration g Peak (2 - 1kHz)", L"g Peak (2 - 1kHz)", 4},
    {L"Acceleration g RMS (10 - 5kHz)", L"g RMS (10 - 5kHz)", 16},
    {L"Acceleration g Peak (10 - 5kHz)", L"g Peak (10 - 5kHz)", 20},
    {L"Velocity in/s RMS (2 - 1kHz)", L"in/s RMS (2 - 1kHz)", 100},
    {L"Velocity in/s Peak (2 - 1kHz)", L"in/s Peak (2 - 1kHz)", 104},
    {L"Velocity in/s RMS (10 - 1kHz)", L"in/s RMS (10 - 1kHz)", 32},
    {L"Velocity in/s Peak (10 - 1kHz)", L"in/s Peak (10 - 1kHz)", 36},
    {L"Velocity in/s RMS (10 - 5kHz)", L"in/s RMS (10 - 5kHz)", 40},
    {L"Velocity in/s Peak (10 - 5kHz)", L"in/s Peak (10 - 5kHz)", 44},
    {L"Displacement mils RMS(2 - 1kHz)", L"mils RMS (2 - 1kHz)", 48},
    {L"Displacement mils Peak(2 - 1kHz)", L"mils Peak (2 - 1kHz)", 52},
    {L"Displacement mils RMS(10 - 1kHz)", L"mils RMS (10 - 1kHz)", 56},
    {L"Displacement mils Peak(10 - 1kHz)", L"mils Peak (10 - 1kHz)", 60},
    {L"True Peak", L"g", 64},
    {L"Crest Factor", L"", 68},
    {L"Standard Deviation", L"", 72},
    {L"DC Acceleration", L"g", 76},
    {L"Kurtosis", L"", 88},
}};

inline constexpr std::array<TrendChannel, 24> MetricTrendChannels{{
    {L"Temperature", L"\u00B0C", kTemperatureGroup},
    {L"Acceleration g RMS (2 - 1kHz)", L"g RMS (2 - 1kHz)", 0},
    {L"Acceleration g Peak (2 - 1kHz)", L"g Peak (2 - 1kHz)", 4},
    {L"Acceleration m/s2 RMS (2 - 1kHz)", L"m/s2 RMS (2 - 1kHz)", 8},
    {L"Acceleration m/s2 Peak (2 - 1kHz)", L"m/s2 Peak (2 - 1kHz)", 12},
    {L"Acceleration g RMS (10 - 5kHz)", L"g RMS (10 - 5kHz)", 16},
    {L"Acceleration g Peak (10 - 5kHz)", L"g Peak (10 - 5kHz)", 20},
    {L"Acceleration m/s2 RMS (10 - 5kHz)", L"m/s2 RMS (10 - 5kHz)", 24},
    {L"Acceleration m/s2 Peak (10 - 5kHz)", L"m/s2 Peak (10 - 5kHz)", 28},
    {L"Velocity mm/s RMS (2 - 1kHz)", L"mm/s RMS (2 - 1kHz)", 100},
    {L"Velocity mm/s Peak (2 - 1kHz)", L"mm/s Peak (2 - 1kHz)", 104},
    {L"Velocity mm/s RMS (10 - 1kHz)", L"mm/s RMS (10 - 1kHz)", 32},
    {L"Velocity mm/s Peak (10 - 1kHz)", L"mm/s Peak (10 - 1kHz)", 36},
    {L"Velocity mm/s RMS (10 - 5kHz)", L"mm/s RMS (10 - 5kHz)", 40},
    {L"Velocity mm/s Peak (10 - 5kHz)", L"mm/s Peak (10 - 5kHz)", 44},
    {L"Displacement um RMS(2 - 1kHz)", L"um RMS (2 - 1kHz)", 48},
    {L"Displacement um Peak(2 - 1kHz)", L"um Peak (2 - 1kHz)", 52},
    {L"Displacement um RMS(10 - 1kHz)", L"um RMS (10 - 1kHz)", 56},
    {L"Displacement um Peak(10 - 1kHz)", L"um Peak (10 - 1kHz)", 60},
    {L"True Peak", L"g", 64},
    {L"Crest Factor", L"", 68},
    {L"Standard Deviation", L"", 72},
    {L"DC Acceleration", L"g", 76},
    {L"Kurtosis", L"", 88},
}};

// The channel table of a unit system (0 imperial, anything else metric).
constexpr std::span<const TrendChannel> TrendChannels(int unitSystem) {
  if (unitSystem == 0) return ImperialTrendChannels;
  return MetricTrendChannels;
}

}  // namespace kmx::app
