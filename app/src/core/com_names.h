// Port numbers in port names such as "USB Serial Port (COM12)".
#pragma once

#include <string>
#include <string_view>
#include <vector>

namespace kmx::app {

// The digits right after the first "COM" of the name; when there are none, the digits right after
// the first "(COM"; empty when neither gives digits.
std::wstring ExtractComNumber(std::wstring_view name);

// Index of the first name whose first "COM<number>" is not followed by a further digit (so port 1
// does not pick a name that holds COM12); -1 when there is none.
int FindComPortIndex(const std::vector<std::wstring>& names, unsigned number);

}  // namespace kmx::app
