#include "quarn/file_utils.h"

#include <algorithm>
#include <string_view>

#include <boost/dll/runtime_symbol_info.hpp>
#include <boost/filesystem/directory.hpp>
#include <boost/filesystem/operations.hpp>
#include <boost/regex.hpp>

#include "quarn/codepage.h"

namespace fs = boost::filesystem;
using boost::system::error_code;

namespace Quarn {
namespace {

constexpr std::wstring_view kIllegalFileNameChars = L":\\/*?<>|";

fs::path ToPath(const std::wstring& text) {
  return fs::path(wcs2u8s(text));
}
std::wstring ToWide(const fs::path& p) {
  return u8s2wcs(p.native());
}

// Creates folder and its missing ancestors; true when it is a folder afterwards. An empty folder
// is the current one. Without ec, creation failures throw.
bool CreateFolder(const fs::path& folder, error_code* ec) {
  if (folder.empty()) return true;
  if (ec) {
    fs::create_directories(folder, *ec);
    if (*ec) return false;
  } else {
    fs::create_directories(folder);
  }
  error_code ignored;
  return fs::is_directory(folder, ignored);
}

bool EnsureFolder(const fs::path& p, error_code* ec) {
  if (ec) ec->clear();
  if (p.empty()) return false;
  if (fs::is_directory(fs::status(p))) return true;  // status errors throw in both forms
  // A name with an extension is taken as a file, whose folder is wanted.
  return CreateFolder(p.has_extension() ? p.parent_path() : p, ec);
}

bool EnsureParentFolder(const fs::path& p, error_code* ec) {
  if (ec) ec->clear();
  if (p.empty()) return false;
  // The parent is a folder whatever its name looks like (a folder may be called "v1.2").
  const fs::path folder = p.parent_path();
  if (folder.empty() || fs::is_directory(fs::status(folder))) return true;
  return CreateFolder(folder, ec);
}

// The wildcard as a regular expression over the file name: '*' and '?' are the only special
// characters, everything else stands for itself.
boost::wregex WildcardExpression(const std::wstring& pattern) {
  static constexpr std::wstring_view kRegexSpecial = L"\\^$.|?*+()[]{}";
  std::wstring expression;
  expression.reserve(pattern.size() * 2);
  for (const wchar_t c : pattern) {
    if (c == L'*') {
      expression += L".*";
    } else if (c == L'?') {
      expression += L'.';
    } else {
      if (kRegexSpecial.find(c) != std::wstring_view::npos) expression += L'\\';
      expression += c;
    }
  }
  return boost::wregex(expression, boost::regex::perl);
}

std::vector<fs::path> MatchingFiles(const std::wstring& folderText, const std::wstring& pattern) {
  std::vector<fs::path> files;
  if (folderText.empty()) return files;
  const fs::path folder = ToPath(folderText);
  error_code ec;
  const fs::file_status folderStatus = fs::status(folder, ec);
  if (ec || !fs::exists(folderStatus)) return files;
  const boost::wregex expression = WildcardExpression(pattern);
  for (const fs::directory_entry& entry : fs::directory_iterator(folder)) {
    error_code statusError;
    if (!fs::is_regular_file(entry.status(statusError)) || statusError) continue;
    // '.' matches a line break too: a file name may hold one.
    if (boost::regex_match(u8s2wcs(entry.path().filename().native()), expression,
                           boost::match_default)) {
      files.push_back(entry.path());
    }
  }
  return files;
}

}  // namespace

fs::path GetAppPath() {
  error_code ec;
  fs::path p = boost::dll::program_location(ec);
  return ec ? fs::path() : p;
}

fs::path GetAppFolder() {
  return GetAppPath().parent_path();
}

bool EnsureFolderExist(const fs::path& p) {
  return EnsureFolder(p, nullptr);
}
bool EnsureFolderExist(const fs::path& p, error_code& ec) {
  return EnsureFolder(p, &ec);
}
bool EnsurePathFolderExist(const fs::path& p) {
  return EnsureParentFolder(p, nullptr);
}
bool EnsurePathFolderExist(const fs::path& p, error_code& ec) {
  return EnsureParentFolder(p, &ec);
}

std::vector<std::wstring> GetFiles(std::wstring folder, std::wstring pattern) {
  std::vector<std::wstring> result;
  for (const fs::path& file : MatchingFiles(folder, pattern)) result.push_back(ToWide(file));
  return result;
}

std::vector<std::wstring> RemoveFiles(std::wstring folder, std::wstring pattern) {
  std::vector<std::wstring> removed;
  for (const fs::path& file : MatchingFiles(folder, pattern)) {
    error_code ec;
    fs::remove(file, ec);
    if (!ec) removed.push_back(ToWide(file));
  }
  return removed;
}

bool RemoveFile(const fs::path& p) {
  return fs::remove(p);
}
bool RemoveFile(const fs::path& p, error_code& ec) {
  return fs::remove(p, ec);
}

void CopyFileW(const fs::path& from, const fs::path& to) {
  if (from == to) return;
  fs::copy_file(from, to, fs::copy_options::none);
}

void MoveFileW(const fs::path& from, const fs::path& to) {
  error_code ec;
  if (from == to || fs::is_directory(from, ec)) return;
  EnsureParentFolder(to, nullptr);
  fs::rename(from, to, ec);
  if (!ec) return;
  // Another file system: copy, and remove the original only when the copy is complete.
  fs::copy_file(from, to, fs::copy_options::none);
  error_code fromError, toError;
  const auto fromSize = fs::file_size(from, fromError);
  const auto toSize = fs::file_size(to, toError);
  if (!fromError && !toError && fromSize == toSize) fs::remove(from, ec);
}

fs::path AbsolutePath(const fs::path& base, const fs::path& p) {
  if (p.has_root_directory() || p.has_root_name()) return p;
  return (base / p).lexically_normal();
}

namespace {

// The elements of p as the path iterator yields them, without "." (and the empty element a
// trailing separator may give).
std::vector<fs::path> Elements(const fs::path& p) {
  std::vector<fs::path> elements;
  for (const fs::path& element : p) {
    if (element.empty() || element == ".") continue;
    elements.push_back(element);
  }
  return elements;
}

}  // namespace

std::vector<std::wstring> SplitPath(const fs::path& p) {
  std::vector<std::wstring> result;
  for (const fs::path& element : Elements(p)) result.push_back(ToWide(element));
  return result;
}

fs::path RelativePath(const fs::path& base, const fs::path& p) {
  const std::vector<fs::path> a = Elements(base);
  const std::vector<fs::path> b = Elements(p);
  const size_t n = std::min(a.size(), b.size());
  size_t k = 0;
  while (k < n && a[k].native() == b[k].native()) ++k;
  if (n == 0 || k == 0) return p;
  fs::path result;
  for (size_t i = k; i < a.size(); ++i) result /= "../";
  if (result.empty()) result = "./";
  for (size_t i = k; i < b.size(); ++i) result /= b[i];
  return result;
}

fs::path UniquePath(const fs::path& p) {
  // Anything under the name, a dangling link included, makes it taken: a file created there
  // would land wherever the link points.
  auto isFree = [](const fs::path& candidate) {
    error_code ec;
    const fs::file_status st = fs::symlink_status(candidate, ec);
    return ec || !fs::exists(st);
  };
  if (isFree(p)) return p;
  // The name is built from the native bytes of stem and extension, so no character is lost to a
  // code-page conversion.
  const fs::path folder = p.parent_path();
  const std::string stem = p.stem().native();
  const std::string extension = p.extension().native();
  for (unsigned long long n = 1;; ++n) {
    fs::path candidate = folder / (stem + "(" + std::to_string(n) + ")" + extension);
    if (isFree(candidate)) return candidate;
  }
}

std::wstring Basename(std::wstring p) {
  const size_t slash = p.rfind(L'/');
  if (slash != std::wstring::npos) p.erase(0, slash + 1);
  const size_t dot = p.rfind(L'.');
  if (dot != std::wstring::npos) p.erase(dot);
  return p;
}

bool IsLegalFileName(const std::wstring& name) {
  return name.find_first_of(kIllegalFileNameChars.data(), 0, kIllegalFileNameChars.size()) ==
         std::wstring::npos;
}

std::wstring ReplaceIllegalFileName(const std::wstring& name, const std::wstring& replacement) {
  std::wstring result;
  result.reserve(name.size());
  for (const wchar_t c : name) {
    if (kIllegalFileNameChars.find(c) != std::wstring_view::npos) {
      result += replacement;
    } else {
      result += c;
    }
  }
  return result;
}

void ReplaceIllegalFileName(fs::path& p, const std::wstring& replacement) {
  // The illegal characters are ASCII, so replacing bytes of the UTF-8 text is exact and keeps any
  // other byte of the name as it is.
  const std::string narrowReplacement = wcs2u8s(replacement);
  std::string result;
  for (const char c : p.native()) {
    if (kIllegalFileNameChars.find(static_cast<unsigned char>(c)) != std::wstring_view::npos) {
      result += narrowReplacement;
    } else {
      result += c;
    }
  }
  p = fs::path(result);
}

}  // namespace Quarn
