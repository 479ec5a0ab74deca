// The connection history "History.txt": one line of six numbers per connection, most recent
// first; where it lives, how it is created, read and rewritten.
#pragma once

#include <cstdint>
#include <filesystem>
#include <vector>

namespace kmx::app {

// One connection, in the field order of KmxSensorParams.
struct HistoryEntry {
  uint32_t comPort = 0;
  uint32_t serverId = 0;
  uint32_t baudCode = 0;  // 6..16
  uint32_t parity = 0;    // 0 none, 1 even, 2 odd
  uint32_t dataBits = 0;  // 8
  uint32_t stopBits = 0;  // 1 or 2
  friend bool operator==(const HistoryEntry&, const HistoryEntry&) = default;
};
using HistoryList = std::vector<HistoryEntry>;

// COM1, server ID 1, 9600 baud, no parity, 8 data bits, 1 stop bit: the first content of a new
// file and what the Connect dialog offers when the history is empty.
inline constexpr HistoryEntry kDefaultHistoryEntry{1, 1, 9, 0, 8, 1};

// Creates <dataFolder>/Norvane/KMXUtility/History.txt with the default entry when it is missing
// and returns its path; an empty path when dataFolder is empty. Failures are quiet: later reads
// and writes then fail quietly too.
std::filesystem::path PrepareHistoryFile(const std::filesystem::path& dataFolder);
// The same under the user's application-data folder ($XDG_DATA_HOME, else ~/.local/share).
std::filesystem::path PrepareHistoryFile();

// Appends the file's entries to list, line by line: reading ends at the end of the file or at the
// first line that is not six unsigned decimal numbers (an empty line, a word). False when the file
// cannot be opened.
bool ReadHistory(const std::filesystem::path& file, HistoryList& list);

// Replaces the file with `first` followed by every entry of `rest` that differs from it, so a
// reconnection moves to the top and the others keep their order. The file is replaced whole
// (written beside and renamed), so a crash never leaves half a history. False when it could not.
bool WriteHistory(const std::filesystem::path& file, const HistoryEntry& first,
                  const HistoryList& rest);
// Replaces the file with the list as it stands.
bool WriteHistoryList(const std::filesystem::path& file, const HistoryList& list);

}  // namespace kmx::app
