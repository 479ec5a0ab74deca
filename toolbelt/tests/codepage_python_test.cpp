// The Chinese code pages against an independent implementation: Python's codecs.
#include <unistd.h>

#include <cstdio>
#include <fstream>
#include <map>
#include <sstream>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "quarn/codepage.h"

namespace {

using namespace Quarn;

constexpr const char* kPython = "/usr/bin/python3";

// For code pages 936 and 950, prints
//   E <cp> <code point> <bytes | ->      every character of the CJK Unified Ideographs block
//   D <cp> <two bytes> <code points...>  every lead and trail byte pair, decoded with replacement
constexpr const char* kScript = R"(
import sys
out = sys.stdout
for cp in (936, 950):
    codec = "cp%d" % cp
    for c in range(0x4E00, 0xA000):
        try:
            b = chr(c).encode(codec).hex()
        except UnicodeEncodeError:
            b = "-"
        out.write("E %d %X %s\n" % (cp, c, b))
    for lead in range(0x81, 0xFF):
        for trail in range(0x40, 0xFF):
            text = bytes((lead, trail)).decode(codec, "replace")
            out.write("D %d %02X%02X %s\n" % (cp, lead, trail, " ".join("%X" % ord(ch) for ch in text)))
)";

std::string Hex(const std::string& bytes) {
  static constexpr char kDigits[] = "0123456789abcdef";
  std::string hex;
  for (const char ch : bytes) {
    const auto c = static_cast<unsigned char>(ch);
    hex += kDigits[c >> 4];
    hex += kDigits[c & 0xF];
  }
  return hex;
}

std::string FromHex(const std::string& hex) {
  std::string bytes;
  for (size_t i = 0; i + 1 < hex.size(); i += 2) {
    bytes += static_cast<char>(std::stoi(hex.substr(i, 2), nullptr, 16));
  }
  return bytes;
}

std::string RunPython() {
  const std::string script =
      ::testing::TempDir() + "codepage_reference_" + std::to_string(getpid()) + ".py";
  std::ofstream(script) << kScript;
  std::string output;
  if (FILE* pipe = popen((std::string(kPython) + " " + script).c_str(), "r")) {
    char buffer[65536];
    size_t n;
    while ((n = fread(buffer, 1, sizeof(buffer), pipe)) > 0) output.append(buffer, n);
    if (pclose(pipe) != 0) output.clear();
  }
  std::remove(script.c_str());
  return output;
}

// Where this system and Python's codecs disagree on purpose:
// - An invalid pair (a lead byte with a byte of the trail range that the table does not map) is
//   one U+FFFD here, as one character of a double-byte code page; Python may give two.
// - Code page 950 maps the user-defined rows C6A1 to C8FE to private-use characters, as the
//   system code page does; Python's codec puts other characters there or none.
bool IntendedDifference(unsigned cp, unsigned pair, const std::wstring& ours,
                        const std::wstring& python) {
  if (ours == L"\uFFFD" && python.size() == 2 && python[0] == L'\uFFFD') return true;
  return cp == 950 && pair >= 0xC6A1 && pair <= 0xC8FE && ours.size() == 1 && ours[0] >= 0xE000 &&
         ours[0] <= 0xF8FF;
}

TEST(CodePagePython, ChineseCodePagesMatchPythonCodecs) {
  if (access(kPython, X_OK) != 0) GTEST_SKIP() << kPython << " not installed";
  const std::string reference = RunPython();
  ASSERT_FALSE(reference.empty()) << "the reference script failed";

  std::map<std::string, int> mismatches;  // kind -> count
  std::vector<std::string> examples;
  auto mismatch = [&](const std::string& kind, const std::string& detail) {
    if (++mismatches[kind] <= 5) examples.push_back(kind + ": " + detail);
  };
  int encoded = 0;
  int decoded = 0;
  std::istringstream lines(reference);
  std::string line;
  while (std::getline(lines, line)) {
    std::istringstream fields(line);
    std::string kind, key, value;
    unsigned cp = 0;
    fields >> kind >> cp >> key;
    const unsigned number = std::stoul(key, nullptr, 16);
    if (kind == "E") {
      fields >> value;
      const std::wstring character(1, static_cast<wchar_t>(number));
      const std::string ours = cp == 936 ? wcs2gbs(character) : wcs2bg5(character);
      const std::string expected = value == "-" ? "?" : FromHex(value);
      if (ours != expected)
        mismatch("encode " + std::to_string(cp), key + " gives " + Hex(ours) + ", Python " + value);
      if (value != "-") {
        const std::wstring back = cp == 936 ? gbs2wcs(expected) : bg52wcs(expected);
        if (back != character) mismatch("decode of encoded " + std::to_string(cp), key);
      }
      ++encoded;
    } else {
      std::wstring python;
      while (fields >> value) python += static_cast<wchar_t>(std::stoul(value, nullptr, 16));
      const std::string bytes = FromHex(key);
      const std::wstring ours = cp == 936 ? gbs2wcs(bytes) : bg52wcs(bytes);
      if (ours != python && !IntendedDifference(cp, number, ours, python)) {
        std::ostringstream detail;
        detail << key << " gives";
        for (const wchar_t c : ours) detail << ' ' << std::hex << static_cast<unsigned>(c);
        mismatch("decode pair " + std::to_string(cp), detail.str());
      }
      ++decoded;
    }
  }
  EXPECT_EQ(encoded, 2 * (0xA000 - 0x4E00));
  EXPECT_EQ(decoded, 2 * 126 * 191);
  EXPECT_TRUE(mismatches.empty()) << [&] {
    std::string all;
    for (const auto& [kind, count] : mismatches) all += kind + ": " + std::to_string(count) + "\n";
    for (const auto& e : examples) all += e + "\n";
    return all;
  }();
}

}  // namespace
