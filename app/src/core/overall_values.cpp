/*
 * Turns one overall read into the texts of the measurement grid. OverallChannelTable gives each
 * quantity its row in each unit system, its unit and its register group. MakeOverallTexts formats
 * the X, Y and Z values of every channel that has a row in the read's system, plus the temperature
 * and the read time. FormatOverallValue picks its decimals from the channel's precision code and
 * the size of the value.
 */
#include "core/overall_values.h"

#include <charconv>
#include <cstdio>

#include "core/name_tables.h"

namespace kmx::app {

// Linear search over the table. Header rows and rows no channel uses (imperial rows 21 to 24) give
// null. A row of -1 would match the first channel that has no row in that system, so only grid
// rows should be passed.
const OverallChannel* OverallChannelAtRow(int row, int unitSystem) {
  for (const OverallChannel& channel : OverallChannelTable) {
    if (OverallRow(channel, unitSystem) == row) return &channel;
  }
  return nullptr;
}

std::wstring_view OverallUnitText(const OverallChannel& channel, int unitSystem) {
  // Any unit system other than 1 counts as imperial, index 0.
  const int u = unitSystem == 1 ? 1 : 0;
  switch (channel.unit) {
    case OverallUnit::G:
      return GUnitTexts[u];
    case OverallUnit::MetresPerSecondSquared:
      // Only one acceleration text is used, index 1, whatever the system; these channels have an
      // imperial row of -1 anyway.
      return AccelerationUnitTexts[1];
    case OverallUnit::Velocity:
      return VelocityUnitTexts[u];
    case OverallUnit::Displacement:
      return DisplacementUnitTexts[u];
    case OverallUnit::None:
      break;
  }
  return {};
}

namespace {

// Example: precision 2 and x = 150 give 2 decimals; precision 4 gives 3 decimals for x = 15 and 1
// for x = 1500. A negative x skips every size test and keeps min(precision, 4).
int DecimalsFor(double x, int precision) {
  if (precision <= 0) return 0;
  if (precision == 1) return 1;
  // Larger values get fewer decimals, but never fewer than one (and no more than asked for).
  int decimals = precision >= 4 ? 4 : precision;
  if (x >= 1000) return 1;
  if (x >= 100) return decimals < 2 ? decimals : 2;
  if (x >= 10) return decimals < 3 ? decimals : 3;
  return decimals;
}

}  // namespace

std::wstring FormatOverallValue(double x, int precision) {
  // Fixed notation of a very large double can need over 300 digits, so the buffer is sized for
  // that.
  char text[400];
  // std::to_chars is locale-free and rounds like printf's fixed notation.
  auto [end, ec] = std::to_chars(text, text + sizeof text - 1, x, std::chars_format::fixed,
                                 DecimalsFor(x, precision));
  // On failure the text is left empty, and the result is just the trailing blank.
  if (ec != std::errc()) end = text;
  std::wstring out(text, end);
  out += L' ';
  return out;
}

std::wstring OverallTimeText(const SYSTEMTIME& t) {
  wchar_t text[64];
  // Tenths are cut, not rounded: 987 ms shows as 9.
  std::swprintf(text, 64, L"%02u/%02u/%04u  %02u:%02u:%02u.%01u", unsigned{t.wMonth},
                unsigned{t.wDay}, unsigned{t.wYear}, unsigned{t.wHour}, unsigned{t.wMinute},
                unsigned{t.wSecond}, unsigned{t.wMilliseconds} / 100u);
  return text;
}

OverallTexts MakeOverallTexts(std::span<const float> values, const SYSTEMTIME& stamp,
                              int unitSystem) {
  OverallTexts texts;
  texts.unitSystem = unitSystem;
  texts.stamp = stamp;
  // Indices past the end of the span read as 0.0, so a short read gives zero texts instead of
  // reading out of bounds.
  auto at = [&](std::size_t i) { return i < values.size() ? static_cast<double>(values[i]) : 0.0; };
  for (std::size_t c = 0; c < OverallChannelTable.size(); ++c) {
    const OverallChannel& channel = OverallChannelTable[c];
    // Skipped channels keep empty strings in values.
    if (OverallRow(channel, unitSystem) < 0) continue;
    for (int a = 0; a < 3; ++a) {
      // Axis a reads register group + a; the channel with group 100 reads indices 100, 101 and
      // 102.
      texts.values[c][a] = FormatOverallValue(at(channel.group + a), channel.precision);
    }
  }
  // Precision code 1 always gives exactly one decimal.
  texts.temperature = FormatOverallValue(at(kTemperatureIndex), 1);
  texts.time = OverallTimeText(stamp);
  return texts;
}

}  // namespace kmx::app
