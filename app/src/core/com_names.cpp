/*
 * Pulls the port number out of a device name, and finds the name that carries a given port number.
 */
#include "core/com_names.h"

namespace kmx::app {
namespace {

bool IsDigit(wchar_t c) {
  return c >= L'0' && c <= L'9';
}

std::wstring DigitsAfter(std::wstring_view name, std::wstring_view marker) {
  const size_t at = name.find(marker);
  if (at == std::wstring_view::npos) return {};
  size_t end = at + marker.size();
  while (end < name.size() && IsDigit(name[end])) ++end;
  return std::wstring(name.substr(at + marker.size(), end - at - marker.size()));
}

}  // namespace

std::wstring ExtractComNumber(std::wstring_view name) {
  std::wstring digits = DigitsAfter(name, L"COM");
  // Reached when the first "COM" has no digits: "COMMON (COM3)" gives "3" here.
  if (digits.empty()) digits = DigitsAfter(name, L"(COM");
  return digits;
}

int FindComPortIndex(const std::vector<std::wstring>& names, unsigned number) {
  const std::wstring wanted = L"COM" + std::to_wstring(number);
  for (size_t i = 0; i < names.size(); ++i) {
    const size_t at = names[i].find(wanted);
    if (at == std::wstring::npos) continue;
    const size_t after = at + wanted.size();
    // Only the first match in each name is tested: for number 1, "COM12" is skipped because '2'
    // follows.
    if (after < names[i].size() && IsDigit(names[i][after])) continue;
    return static_cast<int>(i);
  }
  return -1;
}

}  // namespace kmx::app
