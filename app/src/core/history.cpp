/*
 * Keeps the connection history as text lines of six numbers. PrepareHistoryFile finds or creates
 * the file, and ReadHistory parses lines until the first bad one. WriteHistory and
 * WriteHistoryList build the whole text in memory and replace the file through QSaveFile, so
 * readers see either the old file or the new one.
 */
#include "core/history.h"

#include <QByteArray>
#include <QFile>
#include <QSaveFile>
#include <QString>

#include <charconv>
#include <fstream>
#include <string>
#include <string_view>

#include <quarn/file_utils.h>

#include "core/name_tables.h"

namespace kmx::app {
namespace {

namespace fs = std::filesystem;

// Exactly six unsigned decimal numbers separated by blanks or tabs; a CR before the line end is
// accepted. Anything else is no entry.
bool ParseLine(std::string_view line, HistoryEntry& entry) {
  if (!line.empty() && line.back() == '\r') line.remove_suffix(1);
  uint32_t values[6];
  const char* p = line.data();
  const char* end = line.data() + line.size();
  auto skipBlanks = [&] {
    while (p != end && (*p == ' ' || *p == '\t')) ++p;
  };
  for (uint32_t& value : values) {
    skipBlanks();
    const auto [next, ec] = std::from_chars(p, end, value);
    // from_chars takes no sign and fails on overflow, so "-1" or a number above 4294967295 ends
    // the entry.
    if (ec != std::errc() || next == p) return false;
    p = next;
    if (p != end && *p != ' ' && *p != '\t') return false;  // "12ab" is a word
  }
  skipBlanks();
  // A seventh number or trailing text also rejects the line, as in "1 1 9 0 8 1 x".
  if (p != end) return false;
  entry = {values[0], values[1], values[2], values[3], values[4], values[5]};
  return true;
}

void AppendLine(QByteArray& text, const HistoryEntry& e) {
  // Integers only: no locale can change these digits.
  text += std::to_string(e.comPort) + ' ' + std::to_string(e.serverId) + ' ' +
          std::to_string(e.baudCode) + ' ' + std::to_string(e.parity) + ' ' +
          std::to_string(e.dataBits) + ' ' + std::to_string(e.stopBits) + '\n';
}

bool ReplaceFile(const fs::path& file, const QByteArray& text) {
  if (file.empty()) return false;
  QSaveFile out(QString::fromStdString(file.string()));
  if (!out.open(QIODevice::WriteOnly)) return false;
  // A short write discards the temporary file and keeps the old history.
  if (out.write(text) != text.size()) {
    out.cancelWriting();
    return false;
  }
  return out.commit();
}

std::string Narrow(std::wstring_view text) {
  return std::string(text.begin(), text.end());
}

}  // namespace

fs::path PrepareHistoryFile(const fs::path& dataFolder) {
  if (dataFolder.empty()) return {};
  fs::path folder = dataFolder;
  // Each folder name is narrowed by casting every wide character to char.
  for (std::wstring_view level : AppFolderNames) folder /= Narrow(level);
  std::error_code ec;
  if (!fs::is_directory(folder, ec)) fs::create_directories(folder, ec);
  const fs::path file = folder / "History.txt";
  // A file is created only when the existence check itself worked and found none.
  if (!fs::exists(file, ec) && !ec) {
    QByteArray text;
    AppendLine(text, kDefaultHistoryEntry);
    ReplaceFile(file, text);
  }
  return file;
}

fs::path PrepareHistoryFile() {
  const boost::filesystem::path data = Quarn::GetSpecialFolder(Quarn::CSIDL_APPDATA);
  return PrepareHistoryFile(fs::path(data.string()));
}

bool ReadHistory(const fs::path& file, HistoryList& list) {
  if (file.empty()) return false;
  std::ifstream in(file, std::ios::binary);
  if (!in) return false;
  try {
    std::string line;
    HistoryEntry entry;
    while (std::getline(in, line) && ParseLine(line, entry)) list.push_back(entry);
  } catch (const std::exception&) {
    return false;  // the entries appended so far stay
  }
  // Reaching end of file counts as success; only a stream error gives false.
  return !in.bad();
}

bool WriteHistory(const fs::path& file, const HistoryEntry& first, const HistoryList& rest) {
  QByteArray text;
  AppendLine(text, first);
  for (const HistoryEntry& e : rest) {
    // With first = C and rest = [A, C, B], the file becomes C, A, B.
    if (!(e == first)) AppendLine(text, e);
  }
  return ReplaceFile(file, text);
}

bool WriteHistoryList(const fs::path& file, const HistoryList& list) {
  QByteArray text;
  for (const HistoryEntry& e : list) AppendLine(text, e);
  return ReplaceFile(file, text);
}

}  // namespace kmx::app
