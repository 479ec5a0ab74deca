#pragma once
// A small ELF file built around a version record, of either class and byte order: what the fuzz
// target wraps a bare record in, and what the seed corpus is made of.
#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

namespace kmx::fuzz {

using Bytes = std::vector<uint8_t>;

// Integers of one byte order appended to, or set in, a byte buffer.
class Out {
 public:
  explicit Out(bool bigEndian) : big_(bigEndian) {}
  void Put(uint64_t v, unsigned width) {
    for (unsigned i = 0; i < width; ++i) {
      const unsigned shift = 8 * (big_ ? width - 1 - i : i);
      bytes.push_back(static_cast<uint8_t>(v >> shift));
    }
  }
  void Text(const std::string& s) {
    bytes.insert(bytes.end(), s.begin(), s.end());
    bytes.push_back(0);
  }
  void Set(std::size_t at, uint64_t v, unsigned width) {
    for (unsigned i = 0; i < width; ++i) {
      const unsigned shift = 8 * (big_ ? width - 1 - i : i);
      bytes[at + i] = static_cast<uint8_t>(v >> shift);
    }
  }
  Bytes bytes;

 private:
  bool big_;
};

// A relocatable ELF file with a null section, the section-name table and the record section.
// sectionCountInFirst: the count and the name-table index sit in section 0, as in files with
// very many sections.
inline Bytes Elf(bool is64, bool bigEndian, const Bytes& record, bool sectionCountInFirst = false) {
  Out e(bigEndian);
  const unsigned headerSize = is64 ? 64 : 52, entrySize = is64 ? 64 : 40, word = is64 ? 8 : 4;
  e.bytes = {0x7F,
             'E',
             'L',
             'F',
             static_cast<uint8_t>(is64 ? 2 : 1),
             static_cast<uint8_t>(bigEndian ? 2 : 1),
             1,
             0,
             0,
             0,
             0,
             0,
             0,
             0,
             0,
             0};
  e.Put(1, 2);                     // relocatable
  e.Put(is64 ? 62 : 3, 2);         // machine
  e.Put(1, 4);                     // version
  e.Put(0, word), e.Put(0, word);  // entry, program headers
  const std::size_t shoffAt = e.bytes.size();
  e.Put(0, word);  // section headers, set below
  e.Put(0, 4);     // flags
  e.Put(headerSize, 2), e.Put(0, 2), e.Put(0, 2);
  e.Put(entrySize, 2);
  e.Put(sectionCountInFirst ? 0 : 3, 2);
  e.Put(sectionCountInFirst ? 0xFFFF : 1, 2);

  const std::string names = std::string("\0.shstrtab\0.kmx.version\0", 24);
  const std::size_t namesAt = e.bytes.size();
  e.bytes.insert(e.bytes.end(), names.begin(), names.end());
  const std::size_t recordAt = e.bytes.size();
  e.bytes.insert(e.bytes.end(), record.begin(), record.end());
  while (e.bytes.size() % 8 != 0) e.bytes.push_back(0);
  e.Set(shoffAt, e.bytes.size(), word);

  const auto section = [&](uint32_t name, uint32_t type, uint64_t offset, uint64_t size,
                           uint32_t link) {
    e.Put(name, 4), e.Put(type, 4);
    e.Put(0, word), e.Put(0, word);  // flags, address
    e.Put(offset, word), e.Put(size, word);
    e.Put(link, 4), e.Put(0, 4);
    e.Put(1, word), e.Put(0, word);  // alignment, entry size
  };
  section(0, 0, 0, sectionCountInFirst ? 3 : 0, sectionCountInFirst ? 1 : 0);
  section(1, 3, namesAt, names.size(), 0);
  section(11, 1, recordAt, record.size(), 0);
  return e.bytes;
}

}  // namespace kmx::fuzz
