/*
 * Checks the text-conversion and formatting helpers from quarn/codepage.h: conversions between
 * wide text and UTF-8, GBK, Big5, the ANSI code page and code pages given by number, plus
 * SplitString and ToFileSizeString. Each test calls the helpers directly with literal input and
 * compares the result with literal expected output. Table-driven tests loop over case vectors and
 * stream each case's name or text into the failure message, so a failing row can be found. The
 * process locale is the only shared state; one test changes it and restores it.
 */
#include "quarn/codepage.h"

#include <clocale>
#include <string>
#include <vector>

#include <gtest/gtest.h>

namespace {

using namespace Quarn;
using namespace std::string_literals;

// Each pair checks one direction of a conversion, and the GBK and Big5 pairs use the same wide
// character so both Chinese code pages are checked on one sample.
TEST(CodePage, ConvertsKnownCharacters) {
  EXPECT_EQ(wcs2u8s(L"\u00E9"), "\xC3\xA9");
  EXPECT_EQ(u8s2wcs("\xC3\xA9"), L"\u00E9");
  EXPECT_EQ(wcs2gbs(L"\u4E2D"), "\xD6\xD0");
  EXPECT_EQ(wcs2bg5(L"\u4E2D"), "\xA4\xA4");
  EXPECT_EQ(gbs2wcs("\xD6\xD0"), L"\u4E2D");
  EXPECT_EQ(bg52wcs("\xA4\xA4"), L"\u4E2D");
  // Characters outside the basic plane are one wide character each, four bytes in UTF-8.
  EXPECT_EQ(wcs2u8s(L"\U0001F600"), "\xF0\x9F\x98\x80");
  EXPECT_EQ(u8s2wcs("\xF0\x9F\x98\x80"), L"\U0001F600");
  // The ANSI code page is UTF-8.
  EXPECT_EQ(wcs2mbs(L"\u00E9\u4E2D"), "\xC3\xA9\xE4\xB8\xAD");
  EXPECT_EQ(mbs2wcs("\xC3\xA9\xE4\xB8\xAD"), L"\u00E9\u4E2D");
  // A byte sequence that is valid in one encoding becomes a character plus a replacement character
  // in another, rather than an error or empty text.
  EXPECT_EQ(mbs2wcs("\xE4\xB8\xAD", CP_GBK), L"\u6D93\uFFFD");  // UTF-8 bytes read as GBK
  EXPECT_EQ(wcs2mbs(L"\u20AC", 1252), "\x80");                  // any code page by number
  EXPECT_EQ(mbs2wcs("\x80", 1252), L"\u20AC");
}

// The static_casts pick the pointer overloads, since a bare nullptr would not choose between
// pointer and string forms; null and empty input must both give empty output.
TEST(CodePage, EmptyTextAndNullPointers) {
  EXPECT_EQ(mbs2wcs(""), L"");
  EXPECT_EQ(wcs2u8s(L""), "");
  EXPECT_EQ(wcs2gbs(L""), "");
  EXPECT_EQ(bg52wcs(""), L"");
  EXPECT_EQ(mbs2wcs(static_cast<const char*>(nullptr)), L"");
  EXPECT_EQ(wcs2u8s(static_cast<const wchar_t*>(nullptr)), "");
  EXPECT_EQ(gbs2wcs(static_cast<const char*>(nullptr)), L"");
  EXPECT_EQ(wcs2wcs(static_cast<const wchar_t*>(nullptr)), L"");
}

// The s suffix keeps the embedded NUL inside the string, yet every helper is expected to stop at
// it, so sized strings behave like C strings.
TEST(CodePage, StopsAtFirstNul) {
  const std::wstring wide = L"ab\0cd"s;
  const std::string narrow = "ab\0cd"s;
  EXPECT_EQ(wcs2wcs(wide), L"ab");
  EXPECT_EQ(tcs2tcs(wide), L"ab");
  EXPECT_EQ(mbs2mbs(narrow), "ab");
  EXPECT_EQ(wcs2u8s(wide), "ab");
  EXPECT_EQ(wcs2gbs(wide), "ab");
  EXPECT_EQ(u8s2wcs(narrow), L"ab");
  EXPECT_EQ(bg52wcs(narrow), L"ab");
  EXPECT_EQ(mbs2wcs(narrow, 1252), L"ab");
}

// The in-place forms overwrite the output and return the count including the terminator: empty
// input returns 1, the two-character result of three UTF-8 bytes returns 3, and two wide
// characters that become three bytes return 4. A null input returns 0 and still clears the stale
// output.
TEST(CodePage, InPlaceFormsReportCountWithTerminator) {
  std::wstring wide = L"stale text";
  EXPECT_EQ(mbs2wcs("", wide), 1);
  EXPECT_EQ(wide, L"");
  EXPECT_EQ(mbs2wcs("\xC3\xA9x", wide), 3);
  EXPECT_EQ(wide, L"\u00E9x");
  EXPECT_EQ(mbs2wcs(nullptr, wide), 0);
  EXPECT_EQ(wide, L"");

  std::string narrow = "stale";
  EXPECT_EQ(wcs2mbs(L"", narrow), 1);
  EXPECT_EQ(narrow, "");
  EXPECT_EQ(wcs2mbs(L"\u00E9x", narrow), 4);
  EXPECT_EQ(narrow, "\xC3\xA9x");
  EXPECT_EQ(wcs2mbs(nullptr, narrow), 0);
  EXPECT_EQ(narrow, "");
}

// One row of the decoding table: name labels the failure, and codePage goes to mbs2wcs unchanged.
struct DecodeCase {
  const char* name;
  std::string bytes;
  unsigned int codePage;
  std::wstring expected;
};

// Bad bytes must become U+FFFD rather than be dropped or end the conversion, and the number of
// replacements varies: a cut-off sequence gives one, an overlong pair gives two, an encoded
// surrogate gives three.
TEST(CodePage, InvalidBytesDecodeToReplacementCharacter) {
  const std::vector<DecodeCase> cases = {
      {"lone continuation byte", "a\x80z", CP_UTF8, L"a\uFFFDz"},
      {"cut-off sequence at end", "a\xE4\xB8", CP_UTF8, L"a\uFFFD"},
      {"overlong slash", "\xC0\xAF", CP_UTF8, L"\uFFFD\uFFFD"},
      {"encoded surrogate", "\xED\xA0\x80", CP_UTF8, L"\uFFFD\uFFFD\uFFFD"},
      {"byte FF", "\xFF", CP_ACP, L"\uFFFD"},
      // 936: a lead byte with a byte from the trail range is one bad character...
      {"GBK unassigned pair", "a\xA2\xA0z", CP_GBK, L"a\uFFFDz"},
      // ... but a lead byte followed by a plain character keeps that character.
      {"GBK lead before space", "\x81 z", CP_GBK, L"\uFFFD z"},
      {"GBK lead cut off at end", "z\x81", CP_GBK, L"z\uFFFD"},
      {"GBK byte FF", "\xFFz", CP_GBK, L"\uFFFDz"},
      {"Big5 lead before space", "\xA4 z", CP_BIG5, L"\uFFFD z"},
      {"Big5 lead cut off at end", "z\xA4", CP_BIG5, L"z\uFFFD"},
      {"Big5 byte FF", "\xFFz", CP_BIG5, L"\uFFFDz"},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(mbs2wcs(c.bytes, c.codePage), c.expected) << c.name;
  }
}

// Each wide character without a mapping becomes a single '?', including values that are not
// Unicode scalar values, while UTF-8 output writes a replacement character for those.
TEST(CodePage, UnmappableWideCharactersGetDefaultCharacter) {
  // Hangul and emoji are in neither Chinese code page; the euro sign is in neither here.
  EXPECT_EQ(wcs2gbs(L"a\uAC00b\U0001F600c"), "a?b?c");
  EXPECT_EQ(wcs2bg5(L"a\uAC00b\U0001F600c"), "a?b?c");
  // Surrogate halves and values beyond U+10FFFF are not characters.
  const std::wstring bad = {L'a', static_cast<wchar_t>(0xD800), L'b',
                            static_cast<wchar_t>(0x110000)};
  EXPECT_EQ(wcs2u8s(bad),
            "a\xEF\xBF\xBD"
            "b\xEF\xBF\xBD");
  EXPECT_EQ(wcs2gbs(bad), "a?b?");
}

// An unknown code page number gives empty output in both directions instead of an error.
TEST(CodePage, UnknownCodePageGivesEmptyText) {
  EXPECT_EQ(mbs2wcs("abc", 12345), L"");
  EXPECT_EQ(wcs2mbs(L"abc", 12345), "");
}

// Valid ANSI text passes to UTF-8 unchanged because the ANSI code page is UTF-8 here, but invalid
// bytes come back replaced.
TEST(CodePage, AnsiAndUtf8RoundTrip) {
  EXPECT_EQ(mbs2u8s("\xC3\xA9"), "\xC3\xA9");
  EXPECT_EQ(u8s2mbs("a\x80"), "a\xEF\xBF\xBD");  // invalid input is repaired on the way
  // Long texts cross the converters' internal chunks.
  std::wstring longText;
  // Builds 5000 consecutive code points from U+4E00 up to U+6187.
  for (int i = 0; i < 5000; ++i) longText += static_cast<wchar_t>(0x4E00 + i);
  EXPECT_EQ(gbs2wcs(wcs2gbs(longText)), longText);
  EXPECT_EQ(bg52wcs(wcs2bg5(longText)).size(), longText.size());
  EXPECT_EQ(u8s2wcs(wcs2u8s(longText)), longText);
}

// The wide form keeps empty fields, so n separators give n+1 fields: "a,,b" yields three and an
// empty text one empty field. Every character in separators splits, and an empty or null set
// leaves the text whole.
TEST(SplitString, WideKeepsEmptyFields) {
  struct Case {
    std::wstring text;
    const wchar_t* separators;
    std::vector<std::wstring> expected;
  };
  const std::vector<Case> cases = {
      {L"a,,b", L",", {L"a", L"", L"b"}},
      {L",a", L",", {L"", L"a"}},
      {L"a,", L",", {L"a", L""}},
      {L"", L",", {L""}},
      {L"a;b,c", L",;", {L"a", L"b", L"c"}},
      {L"a,b", L"", {L"a,b"}},
      {L"a,b", nullptr, {L"a,b"}},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(SplitString(c.text, c.separators), c.expected) << wcs2u8s(c.text);
  }
}

// The narrow form drops empty tokens instead, so leading, trailing and repeated separators leave
// nothing and an empty or all-separator text gives no tokens.
TEST(SplitString, NarrowDropsEmptyTokens) {
  struct Case {
    std::string text;
    const char* separators;
    std::vector<std::string> expected;
  };
  const std::vector<Case> cases = {
      {"a,,b", ",", {"a", "b"}},
      {",a,", ",", {"a"}},
      {"", ",", {}},
      {",,,", ",", {}},
      {"a;b,c", ",;", {"a", "b", "c"}},
      // Spaces and punctuation are ordinary characters unless named as separators.
      {"a b.c", ",", {"a b.c"}},
      {"a,b", nullptr, {"a,b"}},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(SplitString(c.text, c.separators), c.expected) << c.text;
  }
}

// Below 1024 the size prints as whole bytes; above, it is divided by 1024 per unit and printed
// with two decimals, and zero prints "---". 1500000 / 1048576 = 1.43 goes to MB, but 1048575 /
// 1024 = 1023.999 stays in KB because the unit is picked before rounding.
TEST(FileSizeString, BinaryUnits) {
  const std::vector<std::pair<std::uint64_t, std::wstring>> cases = {
      {0, L"---"},
      {1, L"1 B"},
      {1023, L"1023 B"},
      {1024, L"1.00 KB"},
      {1536, L"1.50 KB"},
      {1500000, L"1.43 MB"},
      {1048576, L"1.00 MB"},
      {1048575, L"1024.00 KB"},  // 1023.999 KB stays in KB and is rounded only when written
      {(1ULL << 40) * 3, L"3.00 TB"},
      {~0ULL, L"16.00 EB"},
  };
  for (const auto& [size, text] : cases) EXPECT_EQ(ToFileSizeString(size), text) << size;
}

// Under a locale whose decimal separator is a comma, the point must stay '.'. The old locale is
// copied, since setlocale's returned text can be overwritten by the next call, and restored before
// the check.
TEST(FileSizeString, IgnoresProcessLocale) {
  const std::string previous = std::setlocale(LC_ALL, nullptr);
  if (!std::setlocale(LC_ALL, "de_DE.UTF-8")) GTEST_SKIP() << "de_DE.UTF-8 locale not installed";
  const std::wstring text = ToFileSizeString(1536);
  std::setlocale(LC_ALL, previous.c_str());
  EXPECT_EQ(text, L"1.50 KB");
}

}  // namespace
