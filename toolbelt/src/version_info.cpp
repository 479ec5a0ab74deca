#include "quarn/version_info.h"

#include <dlfcn.h>
#include <link.h>
#include <unistd.h>

#include <algorithm>
#include <string>

#include "quarn/codepage.h"
#include "quarn/number_parse.h"
#include "user_language.h"
#include "version_record.h"

namespace Quarn {

// ---------------------------------------------------------------------------------------------
// VersionNumber

VersionNumber::VersionNumber(std::uint16_t part0, std::uint16_t part1, std::uint16_t part2,
                             std::uint16_t part3)
    : parts_{part0, part1, part2, part3} {}

void VersionNumber::Assign(std::uint16_t part0, std::uint16_t part1, std::uint16_t part2,
                           std::uint16_t part3) {
  parts_[0] = part0;
  parts_[1] = part1;
  parts_[2] = part2;
  parts_[3] = part3;
}

void VersionNumber::Reset() {
  Assign(0, 0, 0, 0);
}

std::uint16_t& VersionNumber::operator[](int index) {
  return parts_[index];
}
std::uint16_t VersionNumber::operator[](int index) const {
  return parts_[index];
}
std::uint16_t VersionNumber::GetAt(int index) const {
  return parts_[index];
}
void VersionNumber::SetAt(int index, std::uint16_t value) {
  parts_[index] = value;
}

bool VersionNumber::operator==(const VersionNumber& other) const {
  for (int i = 0; i < 4; ++i) {
    if (parts_[i] != other.parts_[i]) return false;
  }
  return true;
}

bool VersionNumber::operator!=(const VersionNumber& other) const {
  return !(*this == other);
}

bool VersionNumber::operator<(const VersionNumber& other) const {
  for (int i = 0; i < 4; ++i) {
    if (parts_[i] != other.parts_[i]) return parts_[i] < other.parts_[i];
  }
  return false;
}

bool VersionNumber::operator>(const VersionNumber& other) const {
  return other < *this;
}

std::wstring VersionNumber::GetString() const {
  if (*this == VersionNumber()) return L"version unknown";
  return ToString(*this, false);
}

std::wstring ToString(const VersionNumber& v, bool full) {
  std::wstring text = std::to_wstring(v[0]) + L'.' + std::to_wstring(v[1]);
  if (full || v[3] != 0) {
    text += L'.' + std::to_wstring(v[2]) + L'.' + std::to_wstring(v[3]);
  } else if (v[2] != 0) {
    text += L'.' + std::to_wstring(v[2]);
  }
  return text;
}

VersionNumber ParseVersionString(const std::wstring& text) {
  VersionNumber version;
  int part = 0;
  std::size_t start = 0;
  while (part < 4 && start <= text.size()) {
    const std::size_t end = std::min(text.find_first_of(L".,", start), text.size());
    if (end > start) {
      version[part++] = static_cast<std::uint16_t>(ToInt(text.substr(start, end - start)));
    }
    start = end + 1;
  }
  return version;
}

// ---------------------------------------------------------------------------------------------
// FileVersion

FileVersion::FileVersion() = default;
FileVersion::FileVersion(const VS_FIXEDFILEINFO& fixed) : fixed_(fixed) {}
FileVersion::FileVersion(const std::wstring& path) {
  OpenFile(path);
}
FileVersion::FileVersion(ModuleHandle module) {
  OpenModule(module);
}
FileVersion::FileVersion(const FileVersion& other) = default;
FileVersion& FileVersion::operator=(const FileVersion& other) = default;
FileVersion::~FileVersion() = default;

FileVersion& FileVersion::operator=(const VS_FIXEDFILEINFO& fixed) {
  OpenVersion(fixed);
  return *this;
}

void FileVersion::ResetContext() {
  *this = FileVersion();
}

bool FileVersion::OpenVersion(const VS_FIXEDFILEINFO& fixed) {
  ResetContext();
  fixed_ = fixed;
  return true;
}

namespace {

// Parts 0 to 3: high and low half of the most significant field, then of the least significant.
VersionNumber FromFields(std::uint32_t mostSignificant, std::uint32_t leastSignificant) {
  return VersionNumber(static_cast<std::uint16_t>(mostSignificant >> 16),
                       static_cast<std::uint16_t>(mostSignificant),
                       static_cast<std::uint16_t>(leastSignificant >> 16),
                       static_cast<std::uint16_t>(leastSignificant));
}

// The translation whose texts the user reads: the first entry with the user's language, else the
// first with its primary language (low byte), else neutral (0), else English (9), else the first.
std::uint32_t ChooseTranslation(const std::vector<std::uint32_t>& translations) {
  const std::uint16_t user = detail::UserDefaultLangId();
  using Test = bool (*)(std::uint16_t language, std::uint16_t user);
  const Test tests[] = {
      [](std::uint16_t l, std::uint16_t u) { return l == u; },
      [](std::uint16_t l, std::uint16_t u) { return (l & 0xFF) == (u & 0xFF); },
      [](std::uint16_t l, std::uint16_t) { return l == 0; },
      [](std::uint16_t l, std::uint16_t) { return (l & 0xFF) == 0; },
      [](std::uint16_t l, std::uint16_t) { return l == 9; },
      [](std::uint16_t l, std::uint16_t) { return (l & 0xFF) == 9; },
  };
  for (Test test : tests) {
    for (std::uint32_t t : translations) {
      if (test(static_cast<std::uint16_t>(t & 0xFFFF), user)) return t;
    }
  }
  return translations.front();
}

}  // namespace

bool FileVersion::OpenFile(const std::wstring& path) {
  ResetContext();
  detail::VersionRecord record;
  if (detail::ReadVersionRecord(wcs2u8s(path), record) != detail::RecordStatus::Found) {
    return false;
  }
  if (record.fixed) fixed_ = *record.fixed;
  if (record.translations.empty()) return true;
  const auto table = record.tables.find(detail::TableName(ChooseTranslation(record.translations)));
  if (table == record.tables.end()) return true;
  const std::pair<const char*, std::wstring*> keys[] = {
      {"CompanyName", &companyName_},
      {"FileDescription", &fileDescription_},
      {"FileVersion", &fileVersion_},
      {"InternalName", &internalName_},
      {"LegalCopyright", &legalCopyright_},
      {"OriginalFileName", &originalFileName_},
      {"ProductName", &productName_},
      {"ProductVersion", &productVersion_},
      {"Comments", &comments_},
      {"LegalTrademarks", &legalTrademarks_},
      {"PrivateBuild", &privateBuild_},
      {"SpecialBuild", &specialBuild_},
  };
  for (const auto& [key, member] : keys) {
    if (auto value = table->second.find(key); value != table->second.end()) {
      *member = u8s2wcs(value->second);
    }
  }
  return true;
}

bool FileVersion::OpenModule(ModuleHandle module) {
  std::string path;
  if (module.address != nullptr) {
    Dl_info info{};
    link_map* map = nullptr;
    if (dladdr1(module.address, &info, reinterpret_cast<void**>(&map), RTLD_DL_LINKMAP) == 0) {
      ResetContext();
      return false;
    }
    if (map && map->l_name && *map->l_name) path = map->l_name;
  }
  if (path.empty()) {  // the program itself
    char buffer[4096];
    const ssize_t n = readlink("/proc/self/exe", buffer, sizeof buffer);
    if (n <= 0 || static_cast<std::size_t>(n) >= sizeof buffer) {
      ResetContext();
      return false;
    }
    path.assign(buffer, static_cast<std::size_t>(n));
  }
  return OpenFile(u8s2wcs(path));
}

bool FileVersion::OpenDllVersion(const std::wstring& path) {
  detail::VersionRecord record;
  switch (detail::ReadVersionRecord(wcs2u8s(path), record)) {
    case detail::RecordStatus::NotElf:
      return OpenFile(path);
    case detail::RecordStatus::NoRecord:
      return false;
    case detail::RecordStatus::Found:
      break;
  }
  if (!record.fixed) return false;
  productVersion_ = ToString(
      FromFields(record.fixed->dwProductVersionMS, record.fixed->dwProductVersionLS), true);
  return true;
}

const std::wstring& FileVersion::GetCompanyName() const {
  return companyName_;
}
const std::wstring& FileVersion::GetFileDescription() const {
  return fileDescription_;
}
const std::wstring& FileVersion::GetFileVersionText() const {
  return fileVersion_;
}
const std::wstring& FileVersion::GetInternalName() const {
  return internalName_;
}
const std::wstring& FileVersion::GetLegalCopyright() const {
  return legalCopyright_;
}
const std::wstring& FileVersion::GetOriginalFileName() const {
  return originalFileName_;
}
const std::wstring& FileVersion::GetProductName() const {
  return productName_;
}
const std::wstring& FileVersion::GetProductVersionText() const {
  return productVersion_;
}
const std::wstring& FileVersion::GetComments() const {
  return comments_;
}
const std::wstring& FileVersion::GetLegalTradeMarks() const {
  return legalTrademarks_;
}
const std::wstring& FileVersion::GetPrivateBuild() const {
  return privateBuild_;
}
const std::wstring& FileVersion::GetSpecialBuild() const {
  return specialBuild_;
}

unsigned long FileVersion::GetFileFlags() const {
  return fixed_.dwFileFlags;
}
unsigned long FileVersion::GetFileFlagsMask() const {
  return fixed_.dwFileFlagsMask;
}
unsigned long FileVersion::GetFileOS() const {
  return fixed_.dwFileOS;
}
unsigned long FileVersion::GetFileType() const {
  return fixed_.dwFileType;
}
unsigned long FileVersion::GetFileSubType() const {
  return fixed_.dwFileSubtype;
}

VersionNumber FileVersion::GetFileVersion() const {
  return FromFields(fixed_.dwFileVersionMS, fixed_.dwFileVersionLS);
}

VersionNumber FileVersion::GetProductVersion() const {
  return FromFields(fixed_.dwProductVersionMS, fixed_.dwProductVersionLS);
}

boost::gregorian::date FileVersion::GetFileDate() const {
  using boost::gregorian::date;
  const std::uint64_t ticks = (std::uint64_t{fixed_.dwFileDateMS} << 32) | fixed_.dwFileDateLS;
  const std::uint64_t days = ticks / 864000000000ull;  // 100-ns intervals per day
  const date epoch(1601, 1, 1);
  const date last(9999, 12, 31);
  if (days > static_cast<std::uint64_t>((last - epoch).days()))
    return date(boost::gregorian::not_a_date_time);
  return epoch + boost::gregorian::days(static_cast<long>(days));
}

}  // namespace Quarn
