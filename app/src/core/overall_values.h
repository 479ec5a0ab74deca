// The overall values as the measurement view shows them: which register group fills which grid
// row in each unit system, how a value becomes text, and the set of texts of one overall read.
#pragma once

#include <kmx/systemtime.h>

#include <array>
#include <span>
#include <string>
#include <string_view>

namespace kmx::app {

inline constexpr int kOverallGridRows = 25;
inline constexpr int kOverallGridColumns = 10;
inline constexpr int kOverallHeaderRows = 2;
inline constexpr int kOverallDataRows = 23;  // rows 2 to 24
inline constexpr int kTemperatureIndex = 80;

enum class OverallUnit { None, G, MetresPerSecondSquared, Velocity, Displacement };

// One quantity of the grid. Row -1: the quantity has no row in that unit system.
struct OverallChannel {
  int metricRow;
  int imperialRow;
  int band;  // index into BandTexts, -1 for none
  OverallUnit unit;
  int group;  // X at group, Y at group + 1, Z at group + 2
  int precision;
};

inline constexpr std::array<OverallChannel, 23> OverallChannelTable{{
    {2, 2, 0, OverallUnit::G, 0, 2},
    {3, 3, 0, OverallUnit::G, 4, 2},
    {4, -1, 0, OverallUnit::MetresPerSecondSquared, 8, 2},
    {5, -1, 0, OverallUnit::MetresPerSecondSquared, 12, 2},
    {6, 4, 2, OverallUnit::G, 16, 2},
    {7, 5, 2, OverallUnit::G, 20, 2},
    {8, -1, 2, OverallUnit::MetresPerSecondSquared, 24, 2},
    {9, -1, 2, OverallUnit::MetresPerSecondSquared, 28, 2},
    {10, 6, 0, OverallUnit::Velocity, 100, 2},
    {11, 7, 0, OverallUnit::Velocity, 104, 2},
    {12, 8, 1, OverallUnit::Velocity, 32, 2},
    {13, 9, 1, OverallUnit::Velocity, 36, 2},
    {14, 10, 2, OverallUnit::Velocity, 40, 2},
    {15, 11, 2, OverallUnit::Velocity, 44, 2},
    {16, 12, 0, OverallUnit::Displacement, 48, 0},
    {17, 13, 0, OverallUnit::Displacement, 52, 0},
    {18, 14, 1, OverallUnit::Displacement, 56, 0},
    {19, 15, 1, OverallUnit::Displacement, 60, 0},
    {20, 16, -1, OverallUnit::G, 64, 2},
    {21, 17, -1, OverallUnit::None, 68, 2},
    {22, 18, -1, OverallUnit::None, 72, 2},
    {23, 19, -1, OverallUnit::G, 76, 2},
    {24, 20, -1, OverallUnit::None, 88, 2},
}};

// The grid row of a channel in a unit system (0 imperial, 1 metric), -1 when it has none.
constexpr int OverallRow(const OverallChannel& channel, int unitSystem) {
  return unitSystem == 1 ? channel.metricRow : channel.imperialRow;
}

// The channel shown in grid row `row` of a unit system, or null (header and empty rows).
const OverallChannel* OverallChannelAtRow(int row, int unitSystem);

// The unit text of a channel in a unit system (empty for none).
std::wstring_view OverallUnitText(const OverallChannel& channel, int unitSystem);

// A value as the grid shows it, with one blank at the end; digits by the precision code and the
// size of the value (negative values count as small). Locale-free.
std::wstring FormatOverallValue(double x, int precision);

// "MM/DD/YYYY  hh:mm:ss.t" of a read's local time (t: tenths of a second, cut).
std::wstring OverallTimeText(const SYSTEMTIME& stamp);

// The texts of one overall read.
struct OverallTexts {
  // Per channel of OverallChannelTable (same order) and axis; empty where the unit system of the
  // read has no row for the channel.
  std::array<std::array<std::wstring, 3>, kOverallDataRows> values;
  std::wstring temperature;
  std::wstring time;
  SYSTEMTIME stamp{};
  int unitSystem = 0;  // of the read: a set read in another system than the grid's is dropped
};

// Texts of a read of KMX_OVERALL_VALUE_COUNT values.
OverallTexts MakeOverallTexts(std::span<const float> values, const SYSTEMTIME& stamp,
                              int unitSystem);

}  // namespace kmx::app
