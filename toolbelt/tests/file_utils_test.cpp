/*
 * Tests the file helpers from quarn/file_utils.h against real folders. Each FileTest gets a fresh
 * mkdtemp folder under the system temporary folder and removes it in TearDown, ignoring errors.
 * The cases cover wildcard listing and removal, removing, copying and moving, choosing a free
 * name, creating folders, path text, the running program's path, and special folders derived from
 * HOME and the XDG variables. Paths cross the helpers as wide text, so Names converts them back to
 * UTF-8 before comparing.
 */
#include "quarn/file_utils.h"

#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cstdlib>
#include <fstream>
#include <optional>
#include <string>
#include <vector>

#include <boost/filesystem/operations.hpp>
#include <gtest/gtest.h>

#include "quarn/codepage.h"

namespace {

using namespace Quarn;
namespace bfs = boost::filesystem;

// mkdtemp fills in the XXXXXX in place, hence the mutable string; an empty path reports failure,
// which FileTest::SetUp asserts against.
bfs::path MakeTempFolder(const std::string& parent) {
  std::string pattern = parent + "/toolbelt-files-XXXXXX";
  if (!mkdtemp(pattern.data())) return {};
  return bfs::path(pattern);
}

// The stream is a temporary, so the file is flushed and closed before the call returns.
void WriteFile(const bfs::path& p, const std::string& content) {
  std::ofstream(p.native(), std::ios::binary) << content;
}

std::string ReadFile(const bfs::path& p) {
  std::ifstream in(p.native(), std::ios::binary);
  return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

// A fresh folder per test, removed afterwards.
class FileTest : public ::testing::Test {
 protected:
  void SetUp() override {
    root_ = MakeTempFolder(bfs::temp_directory_path().native());
    ASSERT_FALSE(root_.empty());
  }
  void TearDown() override {
    boost::system::error_code ec;
    bfs::remove_all(root_, ec);
  }

  bfs::path root_;
};

// Names of the listed paths, sorted, after checking that each lies directly in folder.
std::vector<std::string> Names(const std::vector<std::wstring>& paths, const bfs::path& folder) {
  std::vector<std::string> names;
  for (const auto& p : paths) {
    const bfs::path path(wcs2u8s(p));
    EXPECT_EQ(path.parent_path(), folder) << path;
    names.push_back(path.filename().native());
  }
  // Sorting makes the result independent of the order the folder is listed in.
  std::sort(names.begin(), names.end());
  return names;
}

// The names probe the matcher: '*' covers a leading dot, brackets and parentheses are literal,
// case counts, and backslash, newline and non-ASCII names survive intact. Folders, the sub
// folder's file, the dangling link and an empty pattern never match, while a link to a file does.
TEST_F(FileTest, GetFilesMatchesWildcardAgainstNameOnly) {
  for (const char* name :
       {"a.csv", "datacsv", "b.csv.bak", "A.CSV", "x(1).csv", "x1.csv", "[ab].csv", "a",
        ".hidden.csv", "back\\slash.csv", "new\nline.csv", "\xE4\xB8\xAD.csv"}) {
    WriteFile(root_ / name, "x");
  }
  bfs::create_directory(root_ / "dir.csv");
  bfs::create_directory(root_ / "sub");
  WriteFile(root_ / "sub" / "c.csv", "x");
  bfs::create_symlink("a.csv", root_ / "link.csv");
  bfs::create_symlink("missing", root_ / "dangling.csv");

  struct Case {
    std::wstring pattern;
    std::vector<std::string> expected;
  };
  const std::vector<Case> cases = {
      {L"*.csv",
       {".hidden.csv", "[ab].csv", "a.csv", "back\\slash.csv", "link.csv", "new\nline.csv",
        "x(1).csv", "x1.csv", "\xE4\xB8\xAD.csv"}},
      {L"?.csv", {"a.csv", "\xE4\xB8\xAD.csv"}},  // '?' is one character, not one byte
      {L"x(1).csv", {"x(1).csv"}},
      {L"[ab].csv", {"[ab].csv"}},
      {L"data.csv", {}},
      {L"*csv",
       {".hidden.csv", "[ab].csv", "a.csv", "back\\slash.csv", "datacsv", "link.csv",
        "new\nline.csv", "x(1).csv", "x1.csv", "\xE4\xB8\xAD.csv"}},
      {L"a.*", {"a.csv"}},
      {L"*.CSV", {"A.CSV"}},
      {L"back\\slash.*", {"back\\slash.csv"}},
      {L"*.csv.*", {"b.csv.bak"}},
      {L"a", {"a"}},
      {L"", {}},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(Names(GetFiles(u8s2wcs(root_.native()), c.pattern), root_), c.expected)
        << wcs2u8s(c.pattern);
  }
  // A folder given with a trailing separator lists the same full paths.
  EXPECT_EQ(GetFiles(u8s2wcs(root_.native() + "/"), L"a.csv"),
            std::vector<std::wstring>{u8s2wcs((root_ / "a.csv").native())});
}

// A missing folder and an empty folder name both list nothing instead of throwing.
TEST_F(FileTest, GetFilesOfMissingOrEmptyFolderIsEmpty) {
  EXPECT_TRUE(GetFiles(u8s2wcs((root_ / "missing").native()), L"*").empty());
  EXPECT_TRUE(GetFiles(L"", L"*").empty());
  EXPECT_TRUE(GetFiles(u8s2wcs(root_.native()), L"*").empty());
}

// A plain file, or a folder without read permission, must throw, unlike a missing folder. Root
// ignores permission bits, so that half is skipped for it, and permissions are restored so
// TearDown can remove the folder.
TEST_F(FileTest, GetFilesThrowsWhenFolderCannotBeRead) {
  WriteFile(root_ / "plain", "x");
  EXPECT_THROW(GetFiles(u8s2wcs((root_ / "plain").native()), L"*"), bfs::filesystem_error);
  if (geteuid() == 0) GTEST_SKIP() << "permissions do not stop root";
  bfs::create_directory(root_ / "locked");
  bfs::permissions(root_ / "locked", bfs::perms::no_perms);
  EXPECT_THROW(GetFiles(u8s2wcs((root_ / "locked").native()), L"*"), bfs::filesystem_error);
  bfs::permissions(root_ / "locked", bfs::perms::owner_all);
}

// Only matching regular files are removed and returned; the sub.csv folder matches the pattern but
// stays.
TEST_F(FileTest, RemoveFilesRemovesOnlyMatchingFiles) {
  for (const char* name : {"a.csv", "b.csv", "datacsv", "a.csv.bak", "keep.txt"})
    WriteFile(root_ / name, "x");
  bfs::create_directory(root_ / "sub.csv");
  const auto removed = RemoveFiles(u8s2wcs(root_.native()), L"*.csv");
  EXPECT_EQ(Names(removed, root_), (std::vector<std::string>{"a.csv", "b.csv"}));
  for (const char* name : {"datacsv", "a.csv.bak", "keep.txt", "sub.csv"}) {
    EXPECT_TRUE(bfs::exists(root_ / name)) << name;
  }
  EXPECT_FALSE(bfs::exists(root_ / "a.csv"));
}

// A missing file returns false without being an error, so ec stays clear. A non-empty folder
// throws in the plain form and sets ec in the other.
TEST_F(FileTest, RemoveFile) {
  WriteFile(root_ / "f.txt", "x");
  EXPECT_TRUE(RemoveFile(root_ / "f.txt"));
  EXPECT_FALSE(RemoveFile(root_ / "f.txt"));
  boost::system::error_code ec;
  EXPECT_FALSE(RemoveFile(root_ / "f.txt", ec));
  EXPECT_FALSE(ec);
  bfs::create_directory(root_ / "full");
  WriteFile(root_ / "full" / "x", "x");
  EXPECT_THROW(RemoveFile(root_ / "full"), bfs::filesystem_error);
  EXPECT_FALSE(RemoveFile(root_ / "full", ec));
  EXPECT_TRUE(ec);
}

// Copying onto an existing file throws and leaves it intact, but copying a file onto itself
// neither throws nor changes it.
TEST_F(FileTest, CopyFileRefusesToOverwrite) {
  WriteFile(root_ / "a.txt", "first");
  WriteFile(root_ / "b.txt", "second");
  CopyFileW(root_ / "a.txt", root_ / "c.txt");
  EXPECT_EQ(ReadFile(root_ / "c.txt"), "first");
  EXPECT_THROW(CopyFileW(root_ / "a.txt", root_ / "b.txt"), bfs::filesystem_error);
  EXPECT_EQ(ReadFile(root_ / "b.txt"), "second");
  EXPECT_NO_THROW(CopyFileW(root_ / "a.txt", root_ / "a.txt"));
  EXPECT_EQ(ReadFile(root_ / "a.txt"), "first");
  EXPECT_THROW(CopyFileW(root_ / "missing", root_ / "d.txt"), bfs::filesystem_error);
}

TEST_F(FileTest, MoveFileCreatesTargetFolder) {
  WriteFile(root_ / "a.txt", "data");
  // The new folders' names look like file names; they are folders all the same.
  const bfs::path target = root_ / "v1.2" / "sub.d" / "b.txt";
  MoveFileW(root_ / "a.txt", target);
  EXPECT_FALSE(bfs::exists(root_ / "a.txt"));
  EXPECT_EQ(ReadFile(target), "data");
}

// Moving a file onto itself keeps it, and a folder source stays in place with no target made, both
// without throwing.
TEST_F(FileTest, MoveFileOfItselfOrOfFolderDoesNothing) {
  WriteFile(root_ / "a.txt", "data");
  MoveFileW(root_ / "a.txt", root_ / "a.txt");
  EXPECT_EQ(ReadFile(root_ / "a.txt"), "data");
  bfs::create_directory(root_ / "dir");
  MoveFileW(root_ / "dir", root_ / "moved");
  EXPECT_TRUE(bfs::is_directory(root_ / "dir"));
  EXPECT_FALSE(bfs::exists(root_ / "moved"));
}

TEST_F(FileTest, MoveFileAcrossFileSystems) {
  struct stat tmpStat {
  }, shmStat{};
  // Equal st_dev values mean one file system, where the move would not cross file systems, so the
  // test is skipped.
  if (stat("/dev/shm", &shmStat) != 0 || stat(root_.c_str(), &tmpStat) != 0 ||
      tmpStat.st_dev == shmStat.st_dev) {
    GTEST_SKIP() << "/dev/shm is not a separate file system here";
  }
  const bfs::path other = MakeTempFolder("/dev/shm");
  ASSERT_FALSE(other.empty());
  const std::string content(300000, 'k');
  WriteFile(root_ / "a.bin", content);
  MoveFileW(root_ / "a.bin", other / "new" / "a.bin");
  EXPECT_FALSE(bfs::exists(root_ / "a.bin"));
  EXPECT_EQ(ReadFile(other / "new" / "a.bin"), content);

  // An existing target on the other file system: the copy fails and the source stays.
  WriteFile(other / "taken.bin", "old");
  WriteFile(root_ / "b.bin", "new");
  // The failed move must keep both files, so a failed copy never costs the source.
  EXPECT_THROW(MoveFileW(root_ / "b.bin", other / "taken.bin"), bfs::filesystem_error);
  EXPECT_EQ(ReadFile(root_ / "b.bin"), "new");
  EXPECT_EQ(ReadFile(other / "taken.bin"), "old");
  // The other folder lies outside root_, so TearDown would not remove it.
  bfs::remove_all(other);
}

// A free name comes back as is. A taken one gets (n) before its last extension, n counting from 1
// until a name is free, so after f.txt and f(1).txt the answer is f(2).txt. A name without an
// extension gets (n) appended.
TEST_F(FileTest, UniquePathProposesFirstFreeName) {
  EXPECT_EQ(UniquePath(root_ / "f.txt"), root_ / "f.txt");
  WriteFile(root_ / "f.txt", "x");
  EXPECT_EQ(UniquePath(root_ / "f.txt"), root_ / "f(1).txt");
  WriteFile(root_ / "f(1).txt", "x");
  EXPECT_EQ(UniquePath(root_ / "f.txt"), root_ / "f(2).txt");
  // A dangling link takes its name: a file created there would land elsewhere.
  bfs::create_symlink(root_ / "nowhere", root_ / "f(2).txt");
  EXPECT_EQ(UniquePath(root_ / "f.txt"), root_ / "f(3).txt");
  bfs::create_directory(root_ / "report");
  EXPECT_EQ(UniquePath(root_ / "report"), root_ / "report(1)");
  // Names that are not valid UTF-8 keep every byte.
  WriteFile(root_ / "\xFF\xFE.txt", "x");
  EXPECT_EQ(UniquePath(root_ / "\xFF\xFE.txt"), root_ / "\xFF\xFE(1).txt");
  WriteFile(root_ / "\xE4\xB8\xAD.tar.gz", "x");
  EXPECT_EQ(UniquePath(root_ / "\xE4\xB8\xAD.tar.gz"), root_ / "\xE4\xB8\xAD.tar(1).gz");
}

// A last part with an extension is taken as a file, so only its parent is made. With a plain file
// in the way the throwing form throws and the error_code form returns false and sets ec. An empty
// path returns false in both forms.
TEST_F(FileTest, EnsureFolderExist) {
  boost::system::error_code ec;
  EXPECT_TRUE(EnsureFolderExist(root_ / "new" / "deeper"));
  EXPECT_TRUE(bfs::is_directory(root_ / "new" / "deeper"));
  // A name with an extension is a file: only its folder is made.
  EXPECT_TRUE(EnsureFolderExist(root_ / "logs" / "file.txt"));
  EXPECT_TRUE(bfs::is_directory(root_ / "logs"));
  EXPECT_FALSE(bfs::exists(root_ / "logs" / "file.txt"));
  EXPECT_TRUE(EnsureFolderExist(root_ / "logs" / "file.txt", ec));
  EXPECT_FALSE(EnsureFolderExist(bfs::path()));
  EXPECT_FALSE(EnsureFolderExist(bfs::path(), ec));

  // A plain file in the way: the throwing form throws, the other reports it.
  WriteFile(root_ / "README", "x");
  EXPECT_THROW(EnsureFolderExist(root_ / "README" / "sub"), bfs::filesystem_error);
  EXPECT_FALSE(EnsureFolderExist(root_ / "README" / "sub", ec));
  EXPECT_TRUE(ec);
}

// The last part is always taken as a file, extension or not, so for a/b/noext only a/b is made; a
// bare name's folder is the current one, which exists.
TEST_F(FileTest, EnsurePathFolderExist) {
  boost::system::error_code ec;
  EXPECT_TRUE(EnsurePathFolderExist(root_ / "v1.2" / "data.csv"));
  EXPECT_TRUE(bfs::is_directory(root_ / "v1.2"));
  EXPECT_FALSE(bfs::exists(root_ / "v1.2" / "data.csv"));
  EXPECT_TRUE(EnsurePathFolderExist(root_ / "a" / "b" / "noext", ec));
  EXPECT_TRUE(bfs::is_directory(root_ / "a" / "b"));
  EXPECT_TRUE(EnsurePathFolderExist("bare-name.txt"));  // the current folder
  EXPECT_FALSE(EnsurePathFolderExist(bfs::path()));
}

// Relative parts are joined to base and normalised, '.' and '..' included, and an absolute p
// ignores base.
TEST(PathText, AbsolutePath) {
  EXPECT_EQ(AbsolutePath("/data", "sub/x.csv"), bfs::path("/data/sub/x.csv"));
  EXPECT_EQ(AbsolutePath("/data", "../y.csv"), bfs::path("/y.csv"));
  EXPECT_EQ(AbsolutePath("/data", "/z"), bfs::path("/z"));
  EXPECT_EQ(AbsolutePath("/data/a", "./b/../c"), bfs::path("/data/a/c"));
  EXPECT_EQ(AbsolutePath("/data", "a\\b"),
            bfs::path("/data/a\\b"));  // a backslash is a name character
}

// Splits on '/' only, drops '.' and a trailing separator, and keeps the root as its own part.
TEST(PathText, SplitPath) {
  EXPECT_EQ(SplitPath("/a/b/c.txt"), (std::vector<std::wstring>{L"/", L"a", L"b", L"c.txt"}));
  EXPECT_EQ(SplitPath("a/./b/"), (std::vector<std::wstring>{L"a", L"b"}));
  EXPECT_EQ(SplitPath("a\\b"), (std::vector<std::wstring>{L"a\\b"}));
  EXPECT_TRUE(SplitPath("").empty());
}

// A p under base starts with "./", and every base part p does not share adds "../". A relative p
// against an absolute base shares nothing and comes back as is, as does any p with an empty base.
TEST(PathText, RelativePath) {
  struct Case {
    const char* base;
    const char* p;
    const char* expected;
  };
  const std::vector<Case> cases = {
      {"/a/b", "/a/c/d.txt", "../c/d.txt"},
      {"/a", "/a", "./"},
      {"/a/b", "/a/b/c/d", "./c/d"},
      {"/a/b/c", "/a", "../../"},
      {"/a", "/b", "../b"},
      {"/a", "b/c", "b/c"},  // nothing in common: p as it is
      {"", "/a", "/a"},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(RelativePath(c.base, c.p), bfs::path(c.expected)) << c.base << " -> " << c.p;
  }
}

// Only the last extension is cut, and a dot in a folder name does not count, so "/d.e/name" stays
// "name".
TEST(PathText, Basename) {
  EXPECT_EQ(Basename(L"/d/archive.tar.gz"), L"archive.tar");
  EXPECT_EQ(Basename(L"readme"), L"readme");
  EXPECT_EQ(Basename(L"C:\\d\\x.txt"), L"C:\\d\\x");  // backslashes do not separate
  EXPECT_EQ(Basename(L"/d.e/name"), L"name");
  EXPECT_EQ(Basename(L""), L"");
}

// Empty names and quotes pass; '?', ':', '/', '\', '*', '<', '>' and '|' do not.
TEST(PathText, LegalFileNames) {
  for (const wchar_t* name : {L"report 1.csv", L"", L"say \"hi\"", L"\u4E2D.txt"}) {
    EXPECT_TRUE(IsLegalFileName(name)) << wcs2u8s(name);
  }
  for (const wchar_t* name : {L"a?b", L"a:b", L"a/b", L"a\\b", L"*", L"<a>", L"a|b"}) {
    EXPECT_FALSE(IsLegalFileName(name)) << wcs2u8s(name);
  }
}

// The replacement is literal, so "$&" and "\1" are not back-references and an empty one deletes.
// The path form rewrites in place and keeps bytes that are not valid UTF-8.
TEST(PathText, ReplaceIllegalFileNameIsLiteral) {
  EXPECT_EQ(ReplaceIllegalFileName(L"a*b?c", L"_"), L"a_b_c");
  EXPECT_EQ(ReplaceIllegalFileName(L"a:b", L"$&"), L"a$&b");
  EXPECT_EQ(ReplaceIllegalFileName(L"a/b", L"\\1"), L"a\\1b");
  EXPECT_EQ(ReplaceIllegalFileName(L"<>", L""), L"");
  EXPECT_EQ(ReplaceIllegalFileName(L"\u4E2D|x", L"\u00E9"), L"\u4E2D\u00E9x");
  bfs::path p("a|b");
  ReplaceIllegalFileName(p, L"_");
  EXPECT_EQ(p, bfs::path("a_b"));
  bfs::path bytes("\xFF:\xFE");
  ReplaceIllegalFileName(bytes, L"-");
  EXPECT_EQ(bytes, bfs::path("\xFF-\xFE"));
}

TEST(AppPath, IsTheRunningTestProgram) {
  const bfs::path app = GetAppPath();
  EXPECT_TRUE(app.is_absolute());
  EXPECT_EQ(app.filename(), "toolbelt_tests");
  EXPECT_TRUE(bfs::is_regular_file(app));
  EXPECT_EQ(GetAppFolder(), app.parent_path());
}

// Points HOME and the XDG variables at a temporary folder and restores them afterwards.
class SpecialFolderTest : public FileTest {
 protected:
  // Old values, or their absence, are saved before unsetting so TearDown restores them exactly.
  // Only HOME is set again, so XDG paths fall back to defaults under it.
  void SetUp() override {
    FileTest::SetUp();
    for (const char* name : kVariables) {
      const char* value = std::getenv(name);
      saved_.emplace_back(name, value ? std::optional<std::string>(value) : std::nullopt);
      unsetenv(name);
    }
    setenv("HOME", root_.c_str(), 1);
  }
  void TearDown() override {
    for (const auto& [name, value] : saved_) {
      if (value) {
        setenv(name.c_str(), value->c_str(), 1);
      } else {
        unsetenv(name.c_str());
      }
    }
    FileTest::TearDown();
  }

  static constexpr const char* kVariables[] = {"HOME", "XDG_DATA_HOME", "XDG_CONFIG_HOME"};
  // nullopt marks a variable that was unset, so TearDown unsets it rather than setting it empty.
  std::vector<std::pair<std::string, std::optional<std::string>>> saved_;
};

// With only HOME set, both application-data ids map to ~/.local/share, which is created with
// owner-only permissions. Documents and Desktop sit directly under HOME, and an id without a
// mapping gives an empty path.
TEST_F(SpecialFolderTest, DefaultsUnderHomeAreCreated) {
  const bfs::path data = GetSpecialFolder(CSIDL_APPDATA);
  EXPECT_EQ(data, root_ / ".local" / "share");
  EXPECT_TRUE(bfs::is_directory(data));
  EXPECT_EQ(bfs::status(data).permissions() & bfs::perms::all_all, bfs::perms::owner_all);
  EXPECT_EQ(GetSpecialFolder(CSIDL_LOCAL_APPDATA | CSIDL_FLAG_CREATE), data);
  EXPECT_EQ(GetSpecialFolder(CSIDL_PERSONAL), root_ / "Documents");
  EXPECT_EQ(GetSpecialFolder(CSIDL_DESKTOPDIRECTORY), root_ / "Desktop");
  EXPECT_EQ(GetSpecialFolder(CSIDL_DESKTOP), root_ / "Desktop");
  EXPECT_TRUE(bfs::is_directory(root_ / "Desktop"));
  EXPECT_TRUE(GetSpecialFolder(0x0027).empty());  // a folder this system does not offer
}

// XDG_DATA_HOME replaces ~/.local/share. In user-dirs.dirs, $HOME is expanded and escaped quotes
// are unescaped, and the named folder is created.
TEST_F(SpecialFolderTest, FollowsXdgVariablesAndUserDirectories) {
  setenv("XDG_DATA_HOME", (root_ / "data").c_str(), 1);
  setenv("XDG_CONFIG_HOME", (root_ / "conf").c_str(), 1);
  bfs::create_directory(root_ / "conf");
  WriteFile(root_ / "conf" / "user-dirs.dirs",
            "# written by xdg-user-dirs-update\n"
            "XDG_DESKTOP_DIR=\"$HOME/Schreibtisch\"\n"
            "XDG_DOCUMENTS_DIR=\"" +
                (root_ / "Eigene \\\"Dateien\\\"").native() + "\"\n");
  EXPECT_EQ(GetSpecialFolder(CSIDL_APPDATA), root_ / "data");
  EXPECT_EQ(GetSpecialFolder(CSIDL_DESKTOP), root_ / "Schreibtisch");
  EXPECT_EQ(GetSpecialFolder(CSIDL_PERSONAL), root_ / "Eigene \"Dateien\"");
  EXPECT_TRUE(bfs::is_directory(root_ / "Eigene \"Dateien\""));

  // Relative values are not valid and are ignored.
  setenv("XDG_DATA_HOME", "relative/data", 1);
  EXPECT_EQ(GetSpecialFolder(CSIDL_APPDATA), root_ / ".local" / "share");
}

// A file blocking the folder's path gives an empty path instead of an exception.
TEST_F(SpecialFolderTest, FolderThatCannotBeCreatedGivesEmptyPath) {
  WriteFile(root_ / "file", "x");
  setenv("XDG_DATA_HOME", (root_ / "file" / "data").c_str(), 1);
  EXPECT_TRUE(GetSpecialFolder(CSIDL_APPDATA).empty());
}

}  // namespace
