// Fuzz target: byte texts in every code page the library converts (invalid and cut-off sequences
// included) to wide text, and wide texts (surrogates and values beyond Unicode included) back.
#include <quarn/codepage.h>

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <string>

namespace {

volatile std::size_t sink;

// UTF-8 by its several names, the two Chinese code pages, and table code pages of other kinds:
// Japanese and Korean double-byte, and single-byte.
constexpr unsigned int kCodePages[] = {Quarn::CP_ACP,
                                       Quarn::CP_OEMCP,
                                       Quarn::CP_UTF8,
                                       Quarn::CP_GBK,
                                       Quarn::CP_BIG5,
                                       932,
                                       949,
                                       1252,
                                       437};

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, std::size_t size) {
  if (size == 0) return 0;
  // The first byte picks the code page, so that every one gets the whole of the mutations.
  const unsigned int codePage = kCodePages[data[0] % std::size(kCodePages)];
  const std::string bytes(reinterpret_cast<const char*>(data + 1), size - 1);

  const std::wstring wide = Quarn::mbs2wcs(bytes, codePage);
  const std::string back = Quarn::wcs2mbs(wide, codePage);
  sink = sink + wide.size() + back.size();
  // A text that decoded to valid characters must encode back to characters of its own: UTF-8
  // turns every invalid sequence into U+FFFD, which encodes, so the round trip is stable.
  if (codePage == Quarn::CP_UTF8 && Quarn::u8s2wcs(back) != wide) std::abort();

  sink = sink + Quarn::mbs2u8s(bytes).size();

  std::wstring units((size - 1) / sizeof(wchar_t), L'\0');
  if (!units.empty()) std::memcpy(units.data(), data + 1, units.size() * sizeof(wchar_t));
  sink = sink + Quarn::wcs2mbs(units, codePage).size() + Quarn::wcs2u8s(units).size();
  // The named Chinese forms are the same conversions as their code-page numbers.
  if (codePage == Quarn::CP_GBK && Quarn::gbs2wcs(bytes) != wide) std::abort();
  if (codePage == Quarn::CP_BIG5 && Quarn::bg52wcs(bytes) != wide) std::abort();
  return 0;
}
