#include "quarn/codepage.h"

#include <iconv.h>

#include <algorithm>
#include <array>
#include <bit>
#include <cerrno>
#include <charconv>
#include <cmath>
#include <cstring>
#include <cwchar>
#include <string_view>
#include <type_traits>

#include <boost/algorithm/string/classification.hpp>
#include <boost/algorithm/string/split.hpp>
#include <boost/nowide/utf/convert.hpp>
#include <boost/tokenizer.hpp>

namespace Quarn {
namespace {

constexpr wchar_t kReplacementChar = 0xFFFD;
constexpr char kDefaultChar = '?';

std::string_view ToView(const std::string& text) {
  return {text.c_str()};
}
std::string_view ToView(const char* text) {
  return text ? std::string_view{text} : std::string_view{};
}
std::wstring_view ToView(const std::wstring& text) {
  return {text.c_str()};
}
std::wstring_view ToView(const wchar_t* text) {
  return text ? std::wstring_view{text} : std::wstring_view{};
}

// Number texts and most labels are plain ASCII, which needs no decoding: a quick scan saves the
// per-character work of the full conversion.
template <typename Char>
bool IsAscii(std::basic_string_view<Char> text) {
  for (const Char c : text) {
    if (static_cast<std::make_unsigned_t<Char>>(c) >= 0x80) return false;
  }
  return true;
}

std::wstring Utf8ToWide(std::string_view text) {
  if (IsAscii(text)) return std::wstring(text.begin(), text.end());
  return boost::nowide::utf::convert_string<wchar_t>(text.data(), text.data() + text.size());
}

std::string WideToUtf8(std::wstring_view text) {
  if (IsAscii(text)) return std::string(text.begin(), text.end());
  return boost::nowide::utf::convert_string<char>(text.data(), text.data() + text.size());
}

bool IsUtf8CodePage(unsigned int codePage) {
  // The ANSI, OEM, Mac and thread code pages all mean the system's own, which is UTF-8 here.
  return codePage <= 3 || codePage == CP_UTF8;
}

// Double-byte code pages: an invalid lead byte followed by a byte from the trail range is one
// unmappable character, not two.
bool IsDoubleByteCodePage(unsigned int codePage) {
  return codePage == 932 || codePage == 936 || codePage == 949 || codePage == 950;
}

// The byte order of wchar_t as the C library's converters name it.
const char* WideCharsetName() {
  static_assert(sizeof(wchar_t) == 4, "wide strings hold UTF-32 code points");
  return std::endian::native == std::endian::little ? "UTF-32LE" : "UTF-32BE";
}

class Converter {
 public:
  Converter(const char* to, const char* from) : cd_(iconv_open(to, from)) {}
  ~Converter() {
    if (valid()) iconv_close(cd_);
  }
  Converter(const Converter&) = delete;
  Converter& operator=(const Converter&) = delete;
  bool valid() const { return cd_ != reinterpret_cast<iconv_t>(-1); }
  iconv_t get() const { return cd_; }

 private:
  iconv_t cd_;
};

std::string CodePageName(unsigned int codePage) {
  std::array<char, 16> digits{};
  auto [end, ec] = std::to_chars(digits.data(), digits.data() + digits.size(), codePage);
  return "CP" + std::string(digits.data(), end);
}

// Runs the converter over the whole input. onError is called with the input position when the
// converter stops at a byte sequence (or wide character) it cannot convert; it writes the
// replacement and returns how many input bytes to skip, or 0 to stop.
template <typename Result, typename OnError>
void RunConverter(iconv_t cd, const char* data, size_t size, Result& result, OnError onError) {
  using Unit = typename Result::value_type;
  std::array<Unit, 512> chunk;
  char* in = const_cast<char*>(data);
  size_t inLeft = size;
  auto step = [&](char** from, size_t* fromLeft) {
    char* out = reinterpret_cast<char*>(chunk.data());
    size_t outLeft = sizeof(chunk);
    const size_t rc = iconv(cd, from, fromLeft, &out, &outLeft);
    const int err = errno;
    result.append(chunk.data(), (sizeof(chunk) - outLeft) / sizeof(Unit));
    return rc == static_cast<size_t>(-1) ? err : 0;
  };
  while (inLeft > 0) {
    const int err = step(&in, &inLeft);
    if (err == 0 || err == E2BIG) continue;
    const size_t skip = std::min(onError(err, in, inLeft), inLeft);
    if (skip == 0) break;
    in += skip;
    inLeft -= skip;
  }
  while (step(nullptr, nullptr) == E2BIG) {
    // A stateful encoder's closing shift sequence; it never fills a chunk in practice.
  }
}

std::wstring TableToWide(std::string_view text, unsigned int codePage) {
  Converter cd(WideCharsetName(), CodePageName(codePage).c_str());
  if (!cd.valid()) return {};
  std::wstring result;
  result.reserve(text.size());
  const bool doubleByte = IsDoubleByteCodePage(codePage);
  RunConverter(cd.get(), text.data(), text.size(), result,
               [&](int err, const char* at, size_t left) -> size_t {
                 result.push_back(kReplacementChar);
                 if (err != EILSEQ) return 0;  // a character cut off at the end
                 const auto lead = static_cast<unsigned char>(at[0]);
                 if (doubleByte && left >= 2 && lead >= 0x81 && lead <= 0xFE) {
                   const auto trail = static_cast<unsigned char>(at[1]);
                   if (trail >= 0x40 && trail != 0x7F && trail != 0xFF) return 2;
                 }
                 return 1;
               });
  return result;
}

std::string WideToTable(std::wstring_view text, unsigned int codePage) {
  Converter cd(CodePageName(codePage).c_str(), WideCharsetName());
  if (!cd.valid()) return {};
  std::string result;
  result.reserve(text.size() * 2);
  RunConverter(cd.get(), reinterpret_cast<const char*>(text.data()), text.size() * sizeof(wchar_t),
               result, [&](int, const char*, size_t) -> size_t {
                 // A character the code page lacks: the default character, then the next one.
                 result.push_back(kDefaultChar);
                 return sizeof(wchar_t);
               });
  return result;
}

std::wstring ToWide(std::string_view text, unsigned int codePage) {
  if (IsUtf8CodePage(codePage)) return Utf8ToWide(text);
  return TableToWide(text, codePage);
}

std::string FromWide(std::wstring_view text, unsigned int codePage) {
  if (IsUtf8CodePage(codePage)) return WideToUtf8(text);
  return WideToTable(text, codePage);
}

int ClampCount(size_t n) {
  return n > static_cast<size_t>(INT32_MAX) ? INT32_MAX : static_cast<int>(n);
}

}  // namespace

std::wstring mbs2wcs(const std::string& text) {
  return Utf8ToWide(ToView(text));
}
std::wstring mbs2wcs(const char* text) {
  return Utf8ToWide(ToView(text));
}
std::wstring mbs2tcs(const std::string& text) {
  return Utf8ToWide(ToView(text));
}
std::wstring mbs2tcs(const char* text) {
  return Utf8ToWide(ToView(text));
}
std::wstring mbs2wcs(const std::string& text, unsigned int codePage) {
  return ToWide(ToView(text), codePage);
}
std::wstring mbs2wcs(const char* text, unsigned int codePage) {
  return ToWide(ToView(text), codePage);
}

int mbs2wcs(const char* text, std::wstring& out) {
  if (!text) {
    out.clear();
    return 0;
  }
  out = Utf8ToWide(text);
  return ClampCount(out.size() + 1);
}

std::string wcs2mbs(const std::wstring& text) {
  return WideToUtf8(ToView(text));
}
std::string wcs2mbs(const wchar_t* text) {
  return WideToUtf8(ToView(text));
}
std::string tcs2mbs(const std::wstring& text) {
  return WideToUtf8(ToView(text));
}
std::string tcs2mbs(const wchar_t* text) {
  return WideToUtf8(ToView(text));
}
std::string wcs2mbs(const std::wstring& text, unsigned int codePage) {
  return FromWide(ToView(text), codePage);
}
std::string wcs2mbs(const wchar_t* text, unsigned int codePage) {
  return FromWide(ToView(text), codePage);
}

int wcs2mbs(const wchar_t* text, std::string& out) {
  if (!text) {
    out.clear();
    return 0;
  }
  out = WideToUtf8(text);
  return ClampCount(out.size() + 1);
}

std::wstring u8s2wcs(const std::string& text) {
  return Utf8ToWide(ToView(text));
}
std::wstring u8s2wcs(const char* text) {
  return Utf8ToWide(ToView(text));
}
std::wstring u8s2tcs(const std::string& text) {
  return Utf8ToWide(ToView(text));
}
std::wstring u8s2tcs(const char* text) {
  return Utf8ToWide(ToView(text));
}
std::string wcs2u8s(const std::wstring& text) {
  return WideToUtf8(ToView(text));
}
std::string wcs2u8s(const wchar_t* text) {
  return WideToUtf8(ToView(text));
}
std::string tcs2u8s(const std::wstring& text) {
  return WideToUtf8(ToView(text));
}
std::string tcs2u8s(const wchar_t* text) {
  return WideToUtf8(ToView(text));
}

std::wstring gbs2wcs(const std::string& text) {
  return TableToWide(ToView(text), CP_GBK);
}
std::wstring gbs2wcs(const char* text) {
  return TableToWide(ToView(text), CP_GBK);
}
std::string wcs2gbs(const std::wstring& text) {
  return WideToTable(ToView(text), CP_GBK);
}
std::string wcs2gbs(const wchar_t* text) {
  return WideToTable(ToView(text), CP_GBK);
}

std::wstring bg52wcs(const std::string& text) {
  return TableToWide(ToView(text), CP_BIG5);
}
std::wstring bg52wcs(const char* text) {
  return TableToWide(ToView(text), CP_BIG5);
}
std::string wcs2bg5(const std::wstring& text) {
  return WideToTable(ToView(text), CP_BIG5);
}
std::string wcs2bg5(const wchar_t* text) {
  return WideToTable(ToView(text), CP_BIG5);
}

// The ANSI code page is UTF-8, so these re-encode through wide text: invalid sequences come out
// as U+FFFD, exactly as a round trip through the wide form would give them.
std::string mbs2u8s(const std::string& text) {
  return WideToUtf8(Utf8ToWide(ToView(text)));
}
std::string mbs2u8s(const char* text) {
  return WideToUtf8(Utf8ToWide(ToView(text)));
}
std::string u8s2mbs(const std::string& text) {
  return WideToUtf8(Utf8ToWide(ToView(text)));
}
std::string u8s2mbs(const char* text) {
  return WideToUtf8(Utf8ToWide(ToView(text)));
}

std::wstring wcs2wcs(const std::wstring& text) {
  return std::wstring(ToView(text));
}
std::wstring wcs2wcs(const wchar_t* text) {
  return std::wstring(ToView(text));
}
std::wstring wcs2tcs(const std::wstring& text) {
  return std::wstring(ToView(text));
}
std::wstring wcs2tcs(const wchar_t* text) {
  return std::wstring(ToView(text));
}
std::wstring tcs2tcs(const std::wstring& text) {
  return std::wstring(ToView(text));
}
std::wstring tcs2tcs(const wchar_t* text) {
  return std::wstring(ToView(text));
}
std::wstring tcs2wcs(const std::wstring& text) {
  return std::wstring(ToView(text));
}
std::wstring tcs2wcs(const wchar_t* text) {
  return std::wstring(ToView(text));
}
std::string mbs2mbs(const std::string& text) {
  return std::string(ToView(text));
}
std::string mbs2mbs(const char* text) {
  return std::string(ToView(text));
}
std::string u8s2u8s(const std::string& text) {
  return std::string(ToView(text));
}
std::string u8s2u8s(const char* text) {
  return std::string(ToView(text));
}

std::vector<std::wstring> SplitString(const std::wstring& text, const wchar_t* separators) {
  std::vector<std::wstring> fields;
  boost::algorithm::split(fields, text, boost::algorithm::is_any_of(ToView(separators)),
                          boost::algorithm::token_compress_off);
  return fields;
}

std::vector<std::string> SplitString(const std::string& text, const char* separators) {
  const boost::char_separator<char> separator(separators ? separators : "", "",
                                              boost::drop_empty_tokens);
  const boost::tokenizer<boost::char_separator<char>> tokens(text, separator);
  return {tokens.begin(), tokens.end()};
}

std::wstring ToFileSizeString(std::uint64_t size) {
  if (size == 0) return L"---";
  static constexpr std::array<const wchar_t*, 9> kUnits = {L"B",  L"KB", L"MB", L"GB", L"TB",
                                                           L"PB", L"EB", L"ZB", L"YB"};
  auto t = static_cast<double>(size);
  size_t unit = 0;
  while (t >= 1024.0 && unit <= 7) {
    t = std::floor(t) / 1024.0;
    ++unit;
  }
  // to_chars writes the C locale's digits whatever locale the process runs in.
  std::array<char, 64> digits{};
  auto [end, ec] = std::to_chars(digits.data(), digits.data() + digits.size(), t,
                                 std::chars_format::fixed, unit == 0 ? 0 : 2);
  std::wstring text(digits.data(), end);
  text += L' ';
  text += kUnits[unit];
  return text;
}

}  // namespace Quarn
