#include "version_record.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cstdio>
#include <cstring>

namespace Quarn::detail {
namespace {

constexpr std::uint64_t kMaxSectionBytes = 1 << 20;  // a version record is a few hundred bytes
constexpr std::uint64_t kMaxSections = 1 << 20;
constexpr char kMagic[8] = {'K', 'M', 'X', 'V', 'E', 'R', '1', '\0'};

class File {
 public:
  explicit File(const std::string& path) : fd_(open(path.c_str(), O_RDONLY | O_CLOEXEC)) {
    struct stat st {};
    if (fd_ >= 0 && fstat(fd_, &st) == 0 && S_ISREG(st.st_mode))
      size_ = static_cast<std::uint64_t>(st.st_size);
  }
  ~File() {
    if (fd_ >= 0) close(fd_);
  }
  File(const File&) = delete;
  File& operator=(const File&) = delete;

  std::uint64_t Size() const { return size_; }

  // Reads exactly count bytes at offset, or nothing.
  bool Read(std::uint64_t offset, std::uint64_t count, std::vector<unsigned char>& out) const {
    if (fd_ < 0 || offset > size_ || count > size_ - offset) return false;
    out.resize(count);
    std::uint64_t done = 0;
    while (done < count) {
      const ssize_t n =
          pread(fd_, out.data() + done, count - done, static_cast<off_t>(offset + done));
      if (n <= 0) return false;
      done += static_cast<std::uint64_t>(n);
    }
    return true;
  }

 private:
  int fd_;
  std::uint64_t size_ = 0;
};

// Integers of the file's byte order from a byte buffer, with bounds checks.
class Reader {
 public:
  Reader(const std::vector<unsigned char>& bytes, bool bigEndian)
      : bytes_(bytes), bigEndian_(bigEndian) {}

  bool Get(std::uint64_t offset, unsigned width, std::uint64_t& value) const {
    if (offset > bytes_.size() || width > bytes_.size() - offset) return false;
    value = 0;
    for (unsigned i = 0; i < width; ++i) {
      const unsigned shift = 8 * (bigEndian_ ? width - 1 - i : i);
      value |= std::uint64_t{bytes_[offset + i]} << shift;
    }
    return true;
  }

  bool U32(std::uint64_t offset, std::uint32_t& value) const {
    std::uint64_t v = 0;
    if (!Get(offset, 4, v)) return false;
    value = static_cast<std::uint32_t>(v);
    return true;
  }

  // A NUL-terminated text starting at offset; offset moves past the NUL.
  bool Text(std::uint64_t& offset, std::uint64_t end, std::string& text) const {
    if (offset >= end) return false;
    const auto* begin = bytes_.data() + offset;
    const void* nul = std::memchr(begin, 0, end - offset);
    if (!nul) return false;
    text.assign(reinterpret_cast<const char*>(begin),
                static_cast<const unsigned char*>(nul) - begin);
    offset += text.size() + 1;
    return true;
  }

 private:
  const std::vector<unsigned char>& bytes_;
  bool bigEndian_;
};

bool ParseRecord(const std::vector<unsigned char>& bytes, bool bigEndian, VersionRecord& record) {
  if (bytes.size() < sizeof kMagic + 8 || std::memcmp(bytes.data(), kMagic, sizeof kMagic) != 0)
    return false;
  const Reader reader(bytes, bigEndian);
  std::uint32_t size = 0, fixedSize = 0;
  reader.U32(8, size);
  reader.U32(12, fixedSize);
  if (size > bytes.size() || size < 16) return false;
  const std::uint64_t end = size;
  std::uint64_t at = 16;
  if (fixedSize != 0) {
    if (fixedSize > end - at) return false;
    if (fixedSize == 52) {  // any other size is skipped, as an unknown layout
      std::uint32_t f[13];
      for (int i = 0; i < 13; ++i) reader.U32(at + 4 * i, f[i]);
      record.fixed = VS_FIXEDFILEINFO{f[0], f[1], f[2], f[3],  f[4],  f[5], f[6],
                                      f[7], f[8], f[9], f[10], f[11], f[12]};
    }
    at += fixedSize;
  }
  std::uint32_t count = 0;
  if (at + 4 > end || !reader.U32(at, count) || count > (end - at - 4) / 4) return false;
  at += 4;
  for (std::uint32_t i = 0; i < count; ++i, at += 4) {
    std::uint32_t translation = 0;
    reader.U32(at, translation);
    record.translations.push_back(translation);
  }
  std::uint32_t tables = 0;
  if (at + 4 > end || !reader.U32(at, tables)) return false;
  at += 4;
  for (std::uint32_t t = 0; t < tables; ++t) {
    std::uint32_t translation = 0, strings = 0;
    if (at + 8 > end || !reader.U32(at, translation) || !reader.U32(at + 4, strings)) return false;
    at += 8;
    auto& table = record.tables[TableName(translation)];
    for (std::uint32_t s = 0; s < strings; ++s) {
      std::string key, value;
      if (!reader.Text(at, end, key) || !reader.Text(at, end, value)) return false;
      table.emplace(std::move(key), std::move(value));
    }
  }
  return true;
}

}  // namespace

std::string TableName(std::uint32_t translation) {
  char name[9];
  std::snprintf(name, sizeof name, "%04X%04X", translation & 0xFFFFu, translation >> 16);
  return name;
}

RecordStatus ReadVersionRecord(const std::string& path, VersionRecord& record) {
  record = VersionRecord{};
  const File file(path);
  std::vector<unsigned char> ident;
  if (!file.Read(0, 16, ident) || std::memcmp(ident.data(),
                                              "\x7F"
                                              "ELF",
                                              4) != 0) {
    return RecordStatus::NotElf;
  }
  const bool is64 = ident[4] == 2;
  const bool bigEndian = ident[5] == 2;
  if ((ident[4] != 1 && ident[4] != 2) || (ident[5] != 1 && ident[5] != 2))
    return RecordStatus::NotElf;

  std::vector<unsigned char> header;
  if (!file.Read(0, is64 ? 64 : 52, header)) return RecordStatus::NotElf;
  const Reader h(header, bigEndian);
  std::uint64_t shoff = 0, shentsize = 0, shnum = 0, shstrndx = 0;
  h.Get(is64 ? 0x28 : 0x20, is64 ? 8 : 4, shoff);
  h.Get(is64 ? 0x3A : 0x2E, 2, shentsize);
  h.Get(is64 ? 0x3C : 0x30, 2, shnum);
  h.Get(is64 ? 0x3E : 0x32, 2, shstrndx);
  const std::uint64_t entryBytes = is64 ? 64 : 40;
  if (shoff == 0 || shentsize < entryBytes) return RecordStatus::NoRecord;

  // Section headers, read as one table once their extent is known to lie inside the file.
  struct Section {
    std::uint32_t name = 0;
    std::uint32_t type = 0;
    std::uint64_t offset = 0;
    std::uint64_t size = 0;
    std::uint32_t link = 0;
  };
  auto parseSection = [&](const std::vector<unsigned char>& table, std::uint64_t index) {
    const std::uint64_t at = index * shentsize;
    const Reader r(table, bigEndian);
    Section s;
    std::uint64_t v = 0;
    if (r.Get(at, 4, v)) s.name = static_cast<std::uint32_t>(v);
    if (r.Get(at + 4, 4, v)) s.type = static_cast<std::uint32_t>(v);
    r.Get(at + (is64 ? 0x18 : 0x10), is64 ? 8 : 4, s.offset);
    r.Get(at + (is64 ? 0x20 : 0x14), is64 ? 8 : 4, s.size);
    if (r.Get(at + (is64 ? 0x28 : 0x18), 4, v)) s.link = static_cast<std::uint32_t>(v);
    return s;
  };

  std::vector<unsigned char> table;
  // More than 0xFF00 sections: the real count and name-table index sit in section 0.
  if (shnum == 0 || shstrndx == 0xFFFF) {
    if (!file.Read(shoff, entryBytes, table)) return RecordStatus::NoRecord;
    const Section first = parseSection(table, 0);
    if (shnum == 0) shnum = first.size;
    if (shstrndx == 0xFFFF) shstrndx = first.link;
  }
  if (shnum == 0 || shnum > kMaxSections || shstrndx >= shnum ||
      !file.Read(shoff, shnum * shentsize, table)) {
    return RecordStatus::NoRecord;
  }

  constexpr std::uint32_t kNoBits = 8;
  const Section names = parseSection(table, shstrndx);
  std::vector<unsigned char> nameTable;
  if (names.type == kNoBits || names.size > 16 * kMaxSectionBytes ||
      !file.Read(names.offset, names.size, nameTable)) {
    return RecordStatus::NoRecord;
  }
  const std::string wanted(kVersionSection);
  for (std::uint64_t i = 1; i < shnum; ++i) {
    const Section s = parseSection(table, i);
    if (s.name >= nameTable.size() || nameTable.size() - s.name < wanted.size() + 1 ||
        std::memcmp(nameTable.data() + s.name, wanted.c_str(), wanted.size() + 1) != 0) {
      continue;
    }
    std::vector<unsigned char> content;
    if (s.type == kNoBits || s.size > kMaxSectionBytes || !file.Read(s.offset, s.size, content) ||
        !ParseRecord(content, bigEndian, record)) {
      record = VersionRecord{};
      return RecordStatus::NoRecord;
    }
    return RecordStatus::Found;
  }
  return RecordStatus::NoRecord;
}

}  // namespace Quarn::detail
