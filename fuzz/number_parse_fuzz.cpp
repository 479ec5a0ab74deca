// Fuzz target: numbers as users type them (with metric prefixes), version texts, and date-times
// read by the fixed input formats the program uses.
#include <quarn/codepage.h>
#include <quarn/number_parse.h>
#include <quarn/time_format.h>
#include <quarn/version_info.h>

#include <cstddef>
#include <cstdint>
#include <cstring>
#include <string>

namespace {

volatile double sink;

// The fixed date-time formats texts are read with (the program writes them with '/').
const char* const kTimeFormats[] = {"%Y/%m/%d", "%Y/%m/%d %H:%M:%S", "%Y/%m/%d %H:%M:%S%F",
                                    "%Y-%m-%d %H:%M:%S", "%H:%M:%S"};

void ParseAll(const std::wstring& text) {
  sink = sink + Quarn::MetricPrefixToDouble(text) + Quarn::ToFloat(text) + Quarn::ToInt(text) +
         Quarn::ToUInt(text);
  sink = sink + Quarn::ParseVersionString(text)[3];
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, std::size_t size) {
  // Typed text arrives as UTF-8 from the widgets ...
  const std::string narrow(reinterpret_cast<const char*>(data), size);
  ParseAll(Quarn::u8s2wcs(narrow));
  // ... and as any wide characters, the NULs and values beyond Unicode included.
  std::wstring wide(size / sizeof(wchar_t), L'\0');
  if (!wide.empty()) std::memcpy(wide.data(), data, wide.size() * sizeof(wchar_t));
  ParseAll(wide);

  // A date-time read is slow (a stream and a locale each time), so each input tries one format,
  // picked by its length.
  const auto t = Quarn::StringToPosixTime(narrow, kTimeFormats[size % std::size(kTimeFormats)]);
  sink = sink + (t.is_special() ? 0.0 : 1.0);
  return 0;
}
