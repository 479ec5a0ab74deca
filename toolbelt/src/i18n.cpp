#include "quarn/i18n.h"

#include <charconv>
#include <fstream>
#include <iterator>
#include <mutex>
#include <unordered_map>
#include <utility>

#include <boost/nowide/utf/utf.hpp>

#include "quarn/codepage.h"

namespace Quarn {

class StringTable {
 public:
  static std::shared_ptr<const StringTable> Parse(std::string_view text);
  static std::shared_ptr<const StringTable> Load(const std::wstring& path);

  const std::wstring* Find(unsigned int id) const {
    const auto it = strings_.find(id);
    return it == strings_.end() ? nullptr : &it->second;
  }

 private:
  std::unordered_map<unsigned int, std::wstring> strings_;
};

namespace {

constexpr unsigned int kMaxStringId = 65535;

bool IsUtf8(std::string_view text) {
  namespace utf = boost::nowide::utf;
  const char* p = text.data();
  const char* end = p + text.size();
  while (p != end) {
    const utf::code_point c = utf::utf_traits<char>::decode(p, end);
    if (c == utf::illegal || c == utf::incomplete) return false;
  }
  return true;
}

std::string Unescape(std::string_view text) {
  std::string out;
  out.reserve(text.size());
  for (size_t i = 0; i < text.size(); ++i) {
    if (text[i] == '\\' && i + 1 < text.size()) {
      const char next = text[i + 1];
      if (next == 'n' || next == 't' || next == '\\') {
        out += next == 'n' ? '\n' : next == 't' ? '\t' : '\\';
        ++i;
        continue;
      }
    }
    out += text[i];
  }
  return out;
}

}  // namespace

std::shared_ptr<const StringTable> StringTable::Parse(std::string_view text) {
  if (text.starts_with("\xEF\xBB\xBF")) text.remove_prefix(3);
  if (!IsUtf8(text)) return nullptr;
  auto table = std::make_shared<StringTable>();
  while (!text.empty()) {
    const size_t eol = text.find('\n');
    std::string_view line = text.substr(0, eol);
    text.remove_prefix(eol == std::string_view::npos ? text.size() : eol + 1);
    if (line.ends_with('\r')) line.remove_suffix(1);
    if (line.empty() || line.front() == '#') continue;
    const size_t equals = line.find('=');
    if (equals == std::string_view::npos || equals == 0) return nullptr;
    unsigned int id = 0;
    const auto [end, ec] = std::from_chars(line.data(), line.data() + equals, id);
    if (ec != std::errc{} || end != line.data() + equals || id > kMaxStringId) return nullptr;
    if (!table->strings_.emplace(id, u8s2wcs(Unescape(line.substr(equals + 1)))).second) {
      return nullptr;  // an id given twice
    }
  }
  return table;
}

std::shared_ptr<const StringTable> StringTable::Load(const std::wstring& path) {
  std::ifstream file(wcs2u8s(path), std::ios::binary);
  if (!file) return nullptr;
  const std::string text{std::istreambuf_iterator<char>(file), std::istreambuf_iterator<char>()};
  if (file.bad()) return nullptr;
  return Parse(text);
}

namespace {

struct DefaultTable {
  std::mutex mutex;
  std::shared_ptr<const StringTable> table;
};

DefaultTable& Defaults() {
  static DefaultTable defaults;
  return defaults;
}

bool SetDefault(std::shared_ptr<const StringTable> table) {
  if (!table) return false;
  std::lock_guard lock(Defaults().mutex);
  Defaults().table = std::move(table);
  return true;
}

std::shared_ptr<const StringTable> GetDefault() {
  std::lock_guard lock(Defaults().mutex);
  return Defaults().table;
}

}  // namespace

I18N& I18N::Instance() {
  static I18N instance;
  return instance;
}

bool I18N::RegisterDefaultTable(const std::wstring& path) {
  return SetDefault(StringTable::Load(path));
}

bool I18N::RegisterDefaultTableText(std::string_view text) {
  return SetDefault(StringTable::Parse(text));
}

I18N::I18N() : langId_(1033) {}
I18N::~I18N() = default;
I18N::I18N(const I18N& other) = default;
I18N& I18N::operator=(const I18N& other) = default;

unsigned short I18N::GetLangID() const {
  return langId_;
}

std::wstring I18N::GetLangStr(unsigned int id) const {
  const std::shared_ptr<const StringTable> table = table_ ? table_ : GetDefault();
  if (!table) return {};
  const std::wstring* text = table->Find(id);
  return text ? *text : std::wstring{};
}

bool I18N::Init(unsigned short langId) {
  Release();
  langId_ = langId;
  return true;
}

bool I18N::Init(unsigned short langId, const std::wstring& tablePath) {
  Release();
  langId_ = langId;
  table_ = StringTable::Load(tablePath);
  return table_ != nullptr;
}

void I18N::Release() {
  table_.reset();
}

bool IsLegalLangID(unsigned short langId) {
  return langId == 1033 || langId == 1028 || langId == 2052;
}

}  // namespace Quarn
