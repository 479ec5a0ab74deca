#pragma once
// Text conversions between wide strings and byte strings in a code page, string splitting and a
// file-size text.
//
// Wide strings (std::wstring, wchar_t) hold UTF-32 code points. The short names in the function
// names say what a text is:
//   wcs  wide string
//   tcs  the library's text type, which is the wide string (every tcs function is the wcs one)
//   mbs  byte string in the system "ANSI" code page, which is UTF-8 on this platform
//   u8s  UTF-8 byte string
//   gbs  Simplified Chinese byte string (code page 936)
//   bg5  Traditional Chinese byte string (code page 950)
//
// Every conversion reads its input up to the first NUL character, for a string object exactly as
// for a pointer; a null pointer reads as an empty text. Conversions never fail loudly:
//   - byte sequences that are invalid in the source code page each decode to U+FFFD;
//   - wide characters that the target code page cannot represent become '?' in 936, 950 and the
//     other table code pages, and U+FFFD (EF BF BD) in UTF-8 (surrogate halves and values above
//     U+10FFFF are not characters and take the same path);
//   - a code page that this system does not know converts to an empty result.
// All functions are reentrant.
#include <cstdint>
#include <string>
#include <vector>

#include "toolbelt_export.h"

namespace Quarn {

// Code-page numbers. Any other number n is looked up as the code page "CPn" of the C library's
// converters (for example 1252 or 932).
inline constexpr unsigned int CP_ACP = 0;    // the system "ANSI" code page: UTF-8 here
inline constexpr unsigned int CP_OEMCP = 1;  // the console code page: UTF-8 here
inline constexpr unsigned int CP_UTF8 = 65001;
inline constexpr unsigned int CP_GBK = 936;   // Simplified Chinese
inline constexpr unsigned int CP_BIG5 = 950;  // Traditional Chinese

// ANSI to wide.
TOOLBELT_EXPORT std::wstring mbs2wcs(const std::string& text);
TOOLBELT_EXPORT std::wstring mbs2wcs(const char* text);
TOOLBELT_EXPORT std::wstring mbs2tcs(const std::string& text);
TOOLBELT_EXPORT std::wstring mbs2tcs(const char* text);
// Given code page to wide.
TOOLBELT_EXPORT std::wstring mbs2wcs(const std::string& text, unsigned int codePage);
TOOLBELT_EXPORT std::wstring mbs2wcs(const char* text, unsigned int codePage);
// ANSI to wide into out (resized to the text). Returns the number of wide characters written
// including a terminator: 1 for an empty text; 0 (out emptied) when text is null.
TOOLBELT_EXPORT int mbs2wcs(const char* text, std::wstring& out);

// Wide to ANSI.
TOOLBELT_EXPORT std::string wcs2mbs(const std::wstring& text);
TOOLBELT_EXPORT std::string wcs2mbs(const wchar_t* text);
TOOLBELT_EXPORT std::string tcs2mbs(const std::wstring& text);
TOOLBELT_EXPORT std::string tcs2mbs(const wchar_t* text);
// Wide to given code page.
TOOLBELT_EXPORT std::string wcs2mbs(const std::wstring& text, unsigned int codePage);
TOOLBELT_EXPORT std::string wcs2mbs(const wchar_t* text, unsigned int codePage);
// Wide to ANSI into out (resized to the text). Returns the number of bytes written including a
// terminator: 1 for an empty text; 0 (out emptied) when text is null.
TOOLBELT_EXPORT int wcs2mbs(const wchar_t* text, std::string& out);

// UTF-8 and wide.
TOOLBELT_EXPORT std::wstring u8s2wcs(const std::string& text);
TOOLBELT_EXPORT std::wstring u8s2wcs(const char* text);
TOOLBELT_EXPORT std::wstring u8s2tcs(const std::string& text);
TOOLBELT_EXPORT std::wstring u8s2tcs(const char* text);
TOOLBELT_EXPORT std::string wcs2u8s(const std::wstring& text);
TOOLBELT_EXPORT std::string wcs2u8s(const wchar_t* text);
TOOLBELT_EXPORT std::string tcs2u8s(const std::wstring& text);
TOOLBELT_EXPORT std::string tcs2u8s(const wchar_t* text);

// Simplified Chinese (936) and wide.
TOOLBELT_EXPORT std::wstring gbs2wcs(const std::string& text);
TOOLBELT_EXPORT std::wstring gbs2wcs(const char* text);
TOOLBELT_EXPORT std::string wcs2gbs(const std::wstring& text);
TOOLBELT_EXPORT std::string wcs2gbs(const wchar_t* text);

// Traditional Chinese (950) and wide.
TOOLBELT_EXPORT std::wstring bg52wcs(const std::string& text);
TOOLBELT_EXPORT std::wstring bg52wcs(const char* text);
TOOLBELT_EXPORT std::string wcs2bg5(const std::wstring& text);
TOOLBELT_EXPORT std::string wcs2bg5(const wchar_t* text);

// ANSI and UTF-8 (through wide).
TOOLBELT_EXPORT std::string mbs2u8s(const std::string& text);
TOOLBELT_EXPORT std::string mbs2u8s(const char* text);
TOOLBELT_EXPORT std::string u8s2mbs(const std::string& text);
TOOLBELT_EXPORT std::string u8s2mbs(const char* text);

// Copies up to the first NUL.
TOOLBELT_EXPORT std::wstring wcs2wcs(const std::wstring& text);
TOOLBELT_EXPORT std::wstring wcs2wcs(const wchar_t* text);
TOOLBELT_EXPORT std::wstring wcs2tcs(const std::wstring& text);
TOOLBELT_EXPORT std::wstring wcs2tcs(const wchar_t* text);
TOOLBELT_EXPORT std::wstring tcs2tcs(const std::wstring& text);
TOOLBELT_EXPORT std::wstring tcs2tcs(const wchar_t* text);
TOOLBELT_EXPORT std::wstring tcs2wcs(const std::wstring& text);
TOOLBELT_EXPORT std::wstring tcs2wcs(const wchar_t* text);
TOOLBELT_EXPORT std::string mbs2mbs(const std::string& text);
TOOLBELT_EXPORT std::string mbs2mbs(const char* text);
TOOLBELT_EXPORT std::string u8s2u8s(const std::string& text);
TOOLBELT_EXPORT std::string u8s2u8s(const char* text);

// Splits text at every character of separators and keeps empty fields: "a,,b" gives a, "", b
// and an empty text gives one empty field. Null separators split nothing.
TOOLBELT_EXPORT std::vector<std::wstring> SplitString(const std::wstring& text,
                                                      const wchar_t* separators);
// Splits text at every character of separators and drops empty tokens: "a,,b" gives a, b and
// an empty text gives no tokens. Null separators split nothing.
TOOLBELT_EXPORT std::vector<std::string> SplitString(const std::string& text,
                                                     const char* separators);

// A byte count with a binary unit: "---" for 0, "1023 B", "1.50 KB", "16.00 EB". Lower units
// are cut, not rounded, at every step up.
TOOLBELT_EXPORT std::wstring ToFileSizeString(std::uint64_t size);

}  // namespace Quarn
