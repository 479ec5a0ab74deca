/*
 * Writes the three CSV exports and turns each outcome into a user message. The streams open in
 * binary mode, so the CR LF of kEol reaches the file unchanged. Each writer truncates the file,
 * returns OpenFailed at once when it cannot open, writes a header line and its rows, then hands
 * the stream to Finish. Numbers go through CsvNumber, and wide texts go through Narrow, which
 * converts them by way of QString to UTF-8.
 */
#include "core/measurement_csv.h"

#include <QString>

#include <algorithm>
#include <charconv>
#include <cstdio>
#include <fstream>

namespace kmx::app {
namespace {

constexpr const char* kEol = "\r\n";

const char* KindName(CsvKind kind) {
  switch (kind) {
    case CsvKind::Waveform:
      return "waveform";
    case CsvKind::Fft:
      return "fft";
    case CsvKind::Overall:
      return "overall";
  }
  // Reached only for a value outside the enum, which gives an empty name.
  return "";
}

std::string Narrow(const std::wstring& text) {
  return QString::fromStdWString(text).toStdString();
}

// Fills up to three unsigned fields; snprintf truncates anything beyond 31 characters and always
// ends the text.
std::string Format(const char* format, unsigned a, unsigned b, unsigned c) {
  char text[32];
  std::snprintf(text, sizeof text, format, a, b, c);
  return text;
}

// A failure can show up at flush or at close, so the stream is checked after each, and either one
// gives WriteFailed.
CsvResult Finish(std::ofstream& out) {
  out.flush();
  const bool written = !out.fail();
  out.close();
  return written && !out.fail() ? CsvResult::Ok : CsvResult::WriteFailed;
}

}  // namespace

UserMessage CsvResultMessage(CsvKind kind, CsvResult result) {
  const QString name = QString::fromLatin1(KindName(kind));
  switch (result) {
    case CsvResult::Ok:
      return {QStringLiteral("Export %1 data success!").arg(name), MessageIcon::Information};
    case CsvResult::OpenFailed:
      return {QStringLiteral("Can not open %1 file!").arg(name), MessageIcon::Error};
    case CsvResult::WriteFailed:
      return {QStringLiteral("Can not write %1 file!").arg(name), MessageIcon::Error};
  }
  return {};
}

std::string CsvNumber(double value) {
  char text[64];
  // General format with precision 6 gives what %g gives, and it does not depend on the locale. For
  // example, 1234567.0 gives 1.23457e+06 and 0.000123456789 gives 0.000123457.
  auto [end, ec] = std::to_chars(text, text + sizeof text, value, std::chars_format::general, 6);
  return ec == std::errc() ? std::string(text, end) : std::string();
}

CsvResult WriteSamplesCsv(const std::filesystem::path& file, CsvKind kind, const SYSTEMTIME& t,
                          float step, const std::wstring& unit, std::span<const double> x,
                          std::span<const double> y, std::span<const double> z) {
  std::ofstream out(file, std::ios::binary | std::ios::trunc);
  if (!out.is_open()) return CsvResult::OpenFailed;
  const std::string u = Narrow(unit);
  out << "Date," << Format("%04u/%02u/%02u", t.wYear, t.wMonth, t.wDay) << ", Time,"
      << Format("%02u:%02u:%02u", t.wHour, t.wMinute, t.wSecond) << kEol;
  out << (kind == CsvKind::Fft ? "Freq(Hz)," : "Time(sec),") << "X(" << u << "),Y(" << u << "), Z("
      << u << "), " << kEol;
  // Rows stop at the shortest axis, so spans of unequal length drop their extra values instead of
  // reading past an end.
  const std::size_t n = std::min({x.size(), y.size(), z.size()});
  std::string line;
  // The loop also stops once the stream has failed, and Finish then reports WriteFailed.
  for (std::size_t i = 0; i < n && out; ++i) {
    // With step 0.1f, index 3 gives a float near 0.30000001, and six significant digits write it
    // as 0.3.
    const float at = static_cast<float>(static_cast<int>(i)) * step;  // single precision, as shown
    line = CsvNumber(at);
    line += ',';
    line += CsvNumber(x[i]);
    line += ',';
    line += CsvNumber(y[i]);
    line += ',';
    line += CsvNumber(z[i]);
    line += kEol;
    out << line;
  }
  return Finish(out);
}

CsvResult WriteOverallCsv(const std::filesystem::path& file, const SYSTEMTIME& t,
                          const std::wstring& temperature, int unitSystem,
                          const std::vector<std::array<std::wstring, 10>>& rows) {
  std::ofstream out(file, std::ios::binary | std::ios::trunc);
  if (!out.is_open()) return CsvResult::OpenFailed;
  // This date is month/day/year, unlike the year/month/day of the sample export. The unit letter
  // is C only for unit system 1.
  out << "Date," << Format("%02u/%02u/%04u", t.wMonth, t.wDay, t.wYear) << ", Time,"
      << Format("%02u:%02u:%02u", t.wHour, t.wMinute, t.wSecond) << ", Temperature,"
      << Narrow(temperature) << ',' << (unitSystem == 1 ? 'C' : 'F') << kEol;
  for (const auto& row : rows) {
    // Every cell, the last included, is followed by a comma and a space, so each row ends in ", "
    // before CR LF.
    for (const std::wstring& cell : row) out << Narrow(cell) << ", ";
    out << kEol;
  }
  return Finish(out);
}

}  // namespace kmx::app
