#include "quarn/version_info.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <random>
#include <string>
#include <vector>

namespace {

using namespace Quarn;
namespace fs = std::filesystem;

std::wstring Wide(const char* path) {
  return fs::path(path).wstring();
}

// The locale environment for one scope: LC_ALL as given, LC_MESSAGES and LANG unset.
class UserLocale {
 public:
  explicit UserLocale(const char* locale) {
    for (auto& [name, value, had] : saved_) {
      const char* old = std::getenv(name);
      had = old != nullptr;
      if (had) value = old;
      unsetenv(name);
    }
    setenv("LC_ALL", locale, 1);
  }
  ~UserLocale() {
    for (const auto& [name, value, had] : saved_) {
      if (had)
        setenv(name, value.c_str(), 1);
      else
        unsetenv(name);
    }
  }

 private:
  struct Saved {
    const char* name;
    std::string value;
    bool had;
  };
  Saved saved_[3] = {{"LC_ALL", "", false}, {"LC_MESSAGES", "", false}, {"LANG", "", false}};
};

TEST(VersionNumber, TextForms) {
  struct Case {
    VersionNumber version;
    bool full;
    const wchar_t* text;
  };
  const Case cases[] = {
      {{1, 2, 0, 0}, false, L"1.2"},     {{1, 2, 3, 0}, false, L"1.2.3"},
      {{1, 0, 0, 4}, false, L"1.0.0.4"}, {{1, 2, 0, 0}, true, L"1.2.0.0"},
      {{0, 0, 0, 0}, false, L"0.0"},     {{65535, 0, 0, 65535}, false, L"65535.0.0.65535"},
  };
  for (const auto& c : cases) EXPECT_EQ(ToString(c.version, c.full), c.text);
  EXPECT_EQ(VersionNumber().GetString(), L"version unknown");
  EXPECT_EQ(VersionNumber(3, 1, 0, 0).GetString(), L"3.1");
}

TEST(VersionNumber, Parsing) {
  struct Case {
    const wchar_t* text;
    VersionNumber expected;
  };
  const Case cases[] = {
      {L"1.2,3..4.5", {1, 2, 3, 4}},
      {L"7", {7, 0, 0, 0}},
      {L"", {0, 0, 0, 0}},
      {L"..,", {0, 0, 0, 0}},
      {L"70000.1", {70000 & 0xFFFF, 1, 0, 0}},  // the low 16 bits
      {L" 2 , 10 ", {2, 10, 0, 0}},
  };
  for (const auto& c : cases) EXPECT_EQ(ParseVersionString(c.text), c.expected) << c.text;
}

TEST(VersionNumber, OrderAndParts) {
  const VersionNumber a(1, 2, 3, 4);
  EXPECT_TRUE(a < VersionNumber(1, 3, 0, 0));
  EXPECT_TRUE(a > VersionNumber(1, 2, 3, 3));
  EXPECT_FALSE(a < VersionNumber(1, 2, 3, 4));
  EXPECT_FALSE(a > VersionNumber(1, 2, 3, 4));
  EXPECT_TRUE(a == VersionNumber(1, 2, 3, 4));
  EXPECT_TRUE(a != VersionNumber(1, 2, 3, 5));

  VersionNumber b;
  b[2] = 9;
  b.SetAt(0, 4);
  EXPECT_EQ(b.GetAt(2), 9);
  EXPECT_EQ(b, VersionNumber(4, 0, 9, 0));
  b.Assign(5, 6, 7, 8);
  EXPECT_EQ(b, VersionNumber(5, 6, 7, 8));
  b.Reset();
  EXPECT_EQ(b, VersionNumber());
}

void ExpectEmpty(const FileVersion& v) {
  EXPECT_EQ(v.GetFileVersion(), VersionNumber());
  EXPECT_EQ(v.GetProductVersion(), VersionNumber());
  EXPECT_EQ(v.GetFileType(), 0u);
  EXPECT_EQ(v.GetFileFlagsMask(), 0u);
  for (const std::wstring* text :
       {&v.GetCompanyName(), &v.GetFileDescription(), &v.GetFileVersionText(), &v.GetInternalName(),
        &v.GetLegalCopyright(), &v.GetOriginalFileName(), &v.GetProductName(),
        &v.GetProductVersionText(), &v.GetComments(), &v.GetLegalTradeMarks(), &v.GetPrivateBuild(),
        &v.GetSpecialBuild()}) {
    EXPECT_TRUE(text->empty()) << std::string(text->begin(), text->end());
  }
}

TEST(FileVersion, ReadsTheRecordTheBuildWrote) {
  FileVersion v;
  ASSERT_TRUE(v.OpenFile(Wide(TOOLBELT_PROBE_FILE)));
  EXPECT_EQ(v.GetFileVersion(), VersionNumber(2, 5, 17, 3));
  EXPECT_EQ(v.GetProductVersion(), VersionNumber(2, 5, 17, 3));
  EXPECT_EQ(v.GetFileType(), 2u);  // a shared library
  EXPECT_EQ(v.GetFileFlagsMask(), 0x3Fu);
  EXPECT_EQ(v.GetFileDescription(), L"Version record probe");
  EXPECT_EQ(v.GetFileVersionText(), L"2.5.17.3");
  EXPECT_EQ(v.GetProductVersionText(), L"2.5.17.3");
  EXPECT_EQ(v.GetInternalName(), L"toolbelt_version_probe");
  EXPECT_EQ(v.GetOriginalFileName(), fs::path(TOOLBELT_PROBE_FILE).filename().wstring());
  EXPECT_EQ(v.GetComments(), L"Grüße, \"quoted\" and back\\slash");
  EXPECT_FALSE(v.GetCompanyName().empty());
  EXPECT_FALSE(v.GetProductName().empty());
  EXPECT_TRUE(v.GetLegalCopyright().empty());  // not given
  EXPECT_EQ(v.GetFileDate(), boost::gregorian::date(1601, 1, 1));

  // The library itself carries the project's version.
  const FileVersion library(Wide(TOOLBELT_LIBRARY_FILE));
  EXPECT_EQ(library.GetInternalName(), L"toolbelt");
  EXPECT_EQ(library.GetFileVersion(), ParseVersionString(library.GetFileVersionText()));
  EXPECT_GT(library.GetFileVersion(), VersionNumber());
}

TEST(FileVersion, FilesWithoutARecord) {
  const fs::path dir = fs::temp_directory_path() / ("toolbelt_version_" + std::to_string(getpid()));
  fs::create_directories(dir);
  std::ofstream(dir / "text.txt") << "no ELF file";
  std::ofstream(dir / "tiny") << "\x7F"
                                 "ELF";
  const std::vector<fs::path> paths = {dir / "text.txt", dir / "tiny", dir / "missing", dir,
                                       fs::read_symlink("/proc/self/exe")};
  for (const auto& path : paths) {
    FileVersion v(Wide(TOOLBELT_PROBE_FILE));
    EXPECT_FALSE(v.OpenFile(path.wstring())) << path;
    ExpectEmpty(v);
  }
  fs::remove_all(dir);
}

TEST(FileVersion, ChoosesTheUsersLanguage) {
  struct Case {
    const char* locale;
    const wchar_t* description;
  };
  const Case cases[] = {
      {"de_CH.UTF-8", L"de-CH"},  // exact language
      {"de_AT.UTF-8", L"de-DE"},  // same primary language, first in the list
      {"de_DE", L"de-DE"},
      {"fr_CA.UTF-8@euro", L"fr-FR"},
      {"C.UTF-8", L"en-US"},      // C is English (US)
      {"ja_JP.UTF-8", L"en-US"},  // no match: English
      {"", L"en-US"},
  };
  for (const auto& c : cases) {
    UserLocale locale(c.locale);
    const FileVersion v(Wide(TOOLBELT_LANGUAGES_FILE));
    EXPECT_EQ(v.GetFileDescription(), c.description) << c.locale;
  }
  UserLocale german("de_DE.UTF-8");
  const FileVersion v(Wide(TOOLBELT_LANGUAGES_FILE));
  EXPECT_EQ(v.GetCompanyName(), L"Grüße GmbH");
  EXPECT_TRUE(v.GetSpecialBuild().empty());  // only in the English table
  EXPECT_EQ(v.GetFileVersion(), VersionNumber(3, 1, 4, 2));
  EXPECT_EQ(v.GetProductVersion(), VersionNumber(7, 6, 9, 8));
  EXPECT_EQ(v.GetFileFlags(), 1u);
  EXPECT_EQ(v.GetFileOS(), 4u);
  EXPECT_EQ(v.GetFileSubType(), 5u);
  EXPECT_EQ(v.GetFileDate(), boost::gregorian::date(2020, 1, 1));
}

TEST(FileVersion, OnlyListedTranslationsCount) {
  for (const char* locale : {"de_DE.UTF-8", "ja_JP.UTF-8"}) {
    UserLocale user(locale);
    const FileVersion v(Wide(TOOLBELT_ENGLISH_FILE));
    EXPECT_EQ(v.GetFileDescription(), L"English only") << locale;
    EXPECT_EQ(v.GetFileVersion(), VersionNumber());  // this record has no fixed information
  }
}

TEST(FileVersion, ModulesAndLibrariesThatReportTheirVersion) {
  FileVersion module(ModuleHandle{reinterpret_cast<const void*>(&ParseVersionString)});
  EXPECT_EQ(module.GetInternalName(), L"toolbelt");
  FileVersion program;
  EXPECT_FALSE(program.OpenModule(ModuleHandle{}));  // this test program has no record

  // Only the product version text changes; an ELF file without a record changes nothing.
  FileVersion v(Wide(TOOLBELT_LANGUAGES_FILE));
  ASSERT_TRUE(v.OpenDllVersion(Wide(TOOLBELT_PROBE_FILE)));
  EXPECT_EQ(v.GetProductVersionText(), L"2.5.17.3");
  EXPECT_EQ(v.GetFileVersion(), VersionNumber(3, 1, 4, 2));
  EXPECT_FALSE(v.OpenDllVersion(fs::read_symlink("/proc/self/exe").wstring()));
  EXPECT_EQ(v.GetProductVersionText(), L"2.5.17.3");
  // Not an ELF file at all: read as a file, which resets.
  EXPECT_FALSE(v.OpenDllVersion(L"/proc/self/status"));
  ExpectEmpty(v);
}

TEST(FileVersion, FixedInformationAndDates) {
  VS_FIXEDFILEINFO fixed;
  fixed.dwFileVersionMS = 0x00010002;
  fixed.dwFileVersionLS = 0x00030004;
  FileVersion v(fixed);
  EXPECT_EQ(v.GetFileVersion(), VersionNumber(1, 2, 3, 4));
  EXPECT_EQ(v.GetFileDate(), boost::gregorian::date(1601, 1, 1));

  fixed.dwFileDateMS = 0xFFFFFFFF;  // beyond 9999-12-31
  v = fixed;
  EXPECT_TRUE(v.GetFileDate().is_not_a_date());
  fixed.dwFileDateMS = 0x01D5C036;
  fixed.dwFileDateLS = 0x69050000u + 863999999u;  // the last tick of 2020-01-01
  EXPECT_TRUE(v.OpenVersion(fixed));
  EXPECT_EQ(v.GetFileDate(), boost::gregorian::date(2020, 1, 1));

  FileVersion copy = v;
  EXPECT_EQ(copy.GetFileVersion(), VersionNumber(1, 2, 3, 4));
  copy.ResetContext();
  ExpectEmpty(copy);
}

// Damaged copies of a real library: every truncation point of its headers and random byte
// changes. Reading them must stay inside the file (the sanitizer build checks) and never crash.
TEST(FileVersion, DamagedFilesAreReadSafely) {
  std::ifstream in(TOOLBELT_PROBE_FILE, std::ios::binary);
  const std::vector<char> good((std::istreambuf_iterator<char>(in)),
                               std::istreambuf_iterator<char>());
  ASSERT_GT(good.size(), 64u);
  const fs::path path =
      fs::temp_directory_path() / ("toolbelt_damaged_" + std::to_string(getpid()));
  auto check = [&](const std::vector<char>& bytes) {
    std::ofstream(path, std::ios::binary | std::ios::trunc)
        .write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
    FileVersion v;
    if (!v.OpenFile(path.wstring())) ExpectEmpty(v);
  };
  for (std::size_t cut = 0; cut < 128; ++cut)
    check({good.begin(), good.begin() + static_cast<long>(cut)});
  for (std::size_t cut = good.size() - 1024; cut < good.size(); cut += 7) {
    check({good.begin(), good.begin() + static_cast<long>(cut)});
  }
  std::mt19937 rng(5);
  for (int round = 0; round < 300; ++round) {
    auto bytes = good;
    for (int k = 0; k < 4; ++k) {
      // Mostly the ELF header and the section table at the end, where the offsets live.
      const std::size_t at = (rng() % 2) ? rng() % 64 : bytes.size() - 1 - rng() % 2048;
      bytes[at] = static_cast<char>(rng());
    }
    check(bytes);
  }
  fs::remove(path);
}

}  // namespace
