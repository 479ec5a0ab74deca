/*
 * Exports the trend window as CSV text. It starts with a date line from the last read and a header
 * row naming each chart's axis, channel and unit. Then comes one row per buffered sample: its time
 * of day and the four chart values with two decimals. WriteTrendCsv writes the text in binary mode
 * so the CRLF line ends reach the file unchanged. TrendCsvResultMessage turns the outcome into the
 * message shown to the user.
 */
#include "core/trend_csv.h"

#include <charconv>
#include <cstdio>
#include <fstream>

#include "core/name_tables.h"
#include "core/variant_time.h"

namespace kmx::app {
namespace {

// Only 7-bit characters reach the file.
std::string Ascii(std::wstring_view text) {
  std::string out;
  for (wchar_t c : text) {
    // Other characters are dropped, not replaced: a "°" simply vanishes.
    if (c >= 0 && c < 0x80) out.push_back(static_cast<char>(c));
  }
  return out;
}

std::string FixedTwo(double value) {
  char text[64];
  const auto r = std::to_chars(text, text + sizeof text, value, std::chars_format::fixed, 2);
  std::string s(text, r.ptr);
  // Values between -0.005 and 0 would otherwise round to "-0.00".
  if (s == "-0.00") s = "0.00";  // the sign only for values that show as negative
  return s;
}

}  // namespace

std::string TrendColumnHeader(const TrendSelection& selection, int unitSystem) {
  const auto channels = TrendChannels(unitSystem);
  // A channel outside the table gives an empty column, ",".
  if (selection.channel < 0 || selection.channel >= static_cast<int>(channels.size())) return ",";
  const TrendChannel& channel = channels[static_cast<std::size_t>(selection.channel)];
  // Channel 0 has no axis; its unit is " F" in unit system 0 and " C" in any other.
  if (selection.channel == 0) return Ascii(channel.name) + (unitSystem == 0 ? " F," : " C,");
  // An axis outside 0..2 leaves the header starting with a blank.
  const std::string axis = selection.axis >= 0 && selection.axis < 3
                               ? Ascii(AxisNames[static_cast<std::size_t>(selection.axis)])
                               : std::string();
  // Channels up to this index get no unit text; later ones append the channel's unit.
  const int lastBanded = unitSystem == 0 ? 14 : 18;
  if (selection.channel <= lastBanded) return axis + " " + Ascii(channel.name) + ",";
  return axis + " " + Ascii(channel.name) + " " + Ascii(channel.unit) + ",";
}

std::string TrendTimeText(double oleDate) {
  const DateTimeParts p = SplitVariantTime(oleDate);
  char ms[8];
  std::snprintf(ms, sizeof ms, "%03u",
                static_cast<unsigned>(p.millisecond < 0 ? 0 : p.millisecond));
  char text[48];
  // %.2s keeps two of the three millisecond digits: 987 ms shows as ".98", cut, not rounded.
  // Negative parts are clamped to 0.
  std::snprintf(text, sizeof text, "%02u:%02u:%02u.%.2s",
                static_cast<unsigned>(p.hour < 0 ? 0 : p.hour),
                static_cast<unsigned>(p.minute < 0 ? 0 : p.minute),
                static_cast<unsigned>(p.second < 0 ? 0 : p.second), ms);
  return text;
}

std::string TrendCsvText(const TrendBuffers& buffers, const std::array<TrendSelection, 4>& charts,
                         int unitSystem, const SYSTEMTIME& lastRead) {
  std::string out;
  char date[40];
  // The date line is the last read's date, not the date of each sample.
  std::snprintf(date, sizeof date, "%02u/%02u/%04u", unsigned{lastRead.wMonth},
                unsigned{lastRead.wDay}, unsigned{lastRead.wYear});
  out += "Date,";
  out += date;
  out += "\r\nTime,";
  // Each header cell ends with a comma, so the header row has a trailing comma that the data rows
  // do not.
  for (const auto& chart : charts) out += TrendColumnHeader(chart, unitSystem);
  out += "\r\n";
  for (std::size_t k = 0; k < buffers.Size(); ++k) {
    out += TrendTimeText(buffers.Time(k));
    for (int c = 0; c < TrendBuffers::kCharts; ++c) {
      out += ',';
      out += FixedTwo(buffers.Value(c, k));
    }
    out += "\r\n";
  }
  return out;
}

std::filesystem::path WithCsvExtension(const std::filesystem::path& chosen) {
  std::string text = chosen.string();
  // Compares the last four characters regardless of case: "trend.CSV" is kept and "trend" becomes
  // "trend.csv". Names shorter than four characters are compared whole.
  std::string tail = text.size() >= 4 ? text.substr(text.size() - 4) : text;
  for (char& c : tail) c = static_cast<char>(c >= 'A' && c <= 'Z' ? c - 'A' + 'a' : c);
  if (tail != ".csv") text += ".csv";
  return text;
}

CsvResult WriteTrendCsv(const std::filesystem::path& file, const TrendBuffers& buffers,
                        const std::array<TrendSelection, 4>& charts, int unitSystem,
                        const SYSTEMTIME& lastRead) {
  // The file is opened before the text is built, so an open failure costs no formatting; trunc
  // replaces any old content.
  std::ofstream out(file, std::ios::binary | std::ios::trunc);
  if (!out) return CsvResult::OpenFailed;
  const std::string text = TrendCsvText(buffers, charts, unitSystem, lastRead);
  out.write(text.data(), static_cast<std::streamsize>(text.size()));
  out.close();
  // close flushes the stream; a failure in the write or in that flush sets failbit and gives
  // WriteFailed.
  return out ? CsvResult::Ok : CsvResult::WriteFailed;
}

UserMessage TrendCsvResultMessage(CsvResult result) {
  switch (result) {
    case CsvResult::Ok:
      return {QStringLiteral("Export overall data success!"), MessageIcon::Information};
    case CsvResult::OpenFailed:
      return {QStringLiteral("Can not open overall file!"), MessageIcon::Error};
    case CsvResult::WriteFailed:
      break;
  }
  // WriteFailed, and any value not listed above, gets the write-failed message.
  return {QStringLiteral("Write overall file failed!"), MessageIcon::Error};
}

}  // namespace kmx::app
