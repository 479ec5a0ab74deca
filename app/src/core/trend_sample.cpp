/*
 * Turns one read's overall texts into a trend point. TrendValueText picks the text that a chart's
 * channel and axis show, TrendValueOfText parses it to a number, and OleDateOfStamp converts the
 * read's stamp to days since 1899-12-30.
 */
#include "core/trend_sample.h"

#include <boost/date_time/gregorian/gregorian.hpp>

#include <charconv>
#include <cwctype>

#include "core/name_tables.h"

namespace kmx::app {

std::wstring TrendValueText(const OverallTexts& texts, const TrendSelection& selection,
                            int unitSystem) {
  const auto channels = TrendChannels(unitSystem);
  // An index outside the unit system's channel table gives an empty text rather than reading past
  // the table.
  if (selection.channel < 0 || selection.channel >= static_cast<int>(channels.size())) return {};
  if (selection.channel == 0) return texts.temperature;
  const int group = channels[static_cast<std::size_t>(selection.channel)].group;
  // Takes the first overall channel whose group matches. An axis outside 0 to 2 makes no entry
  // match, so the result is empty.
  for (std::size_t i = 0; i < OverallChannelTable.size(); ++i) {
    if (OverallChannelTable[i].group == group && selection.axis >= 0 && selection.axis < 3) {
      return texts.values[i][static_cast<std::size_t>(selection.axis)];
    }
  }
  return {};
}

double TrendValueOfText(const std::wstring& text) {
  std::string ascii;
  std::size_t i = 0;
  while (i < text.size() && std::iswspace(static_cast<wint_t>(text[i]))) ++i;
  // Copying stops at the first non-ASCII character, so only the leading ASCII part is parsed.
  for (; i < text.size() && text[i] < 0x80; ++i) ascii.push_back(static_cast<char>(text[i]));
  const char* begin = ascii.c_str();
  // std::from_chars accepts no leading plus sign, so it is skipped: "+1.5" reads as 1.5.
  if (!ascii.empty() && ascii[0] == '+') ++begin;
  double value = 0.0;
  const auto r = std::from_chars(begin, ascii.c_str() + ascii.size(), value);
  return r.ec == std::errc() ? value : 0.0;
}

double OleDateOfStamp(const SYSTEMTIME& stamp) {
  try {
    const boost::gregorian::date day(stamp.wYear, stamp.wMonth, stamp.wDay);
    const boost::gregorian::date epoch(1899, 12, 30);
    const double days = static_cast<double>((day - epoch).days());
    // Example: 1899-12-31 12:00:00.000 gives 1 day plus 43200/86400, so 1.5.
    return days + (stamp.wHour * 3600.0 + stamp.wMinute * 60.0 + stamp.wSecond) / 86400.0 +
           stamp.wMilliseconds / 86400000.0;
  } catch (const std::exception&) {
    return 0.0;  // a stamp that is no calendar date (never read)
  }
}

}  // namespace kmx::app
