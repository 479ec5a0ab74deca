// The connection history file: creation, the write order, where reading stops.
#include "core/history.h"

#include <gtest/gtest.h>

#include "test_support.h"

namespace {

using kmx::app::HistoryEntry;
using kmx::app::HistoryList;
using kmx::apptest::ReadText;
using kmx::apptest::WriteText;

// On a first start in a private home, PrepareHistoryFile returns the home's history file path and
// seeds that file with one default entry.
TEST(History, FirstStartCreatesTheFoldersAndTheDefaultLine) {
  kmx::apptest::PrivateHome home;
  const auto file = kmx::app::PrepareHistoryFile();
  EXPECT_EQ(file, home.historyFile());
  EXPECT_EQ(ReadText(file), "1 1 9 0 8 1\n");

  // A second start leaves what is there.
  WriteText(file, "3 5 10 1 8 1\n");
  // A later call returns the same path and does not reseed, so the result can be used on every
  // start.
  EXPECT_EQ(kmx::app::PrepareHistoryFile(), file);
  EXPECT_EQ(ReadText(file), "3 5 10 1 8 1\n");
}

TEST(History, NoFolderNoPathAndReadsAndWritesFailQuietly) {
  // An empty folder path gives an empty file path. Reading or writing with an empty path returns
  // false, and reading a missing file also returns false and adds nothing to the list.
  EXPECT_TRUE(kmx::app::PrepareHistoryFile(std::filesystem::path()).empty());
  HistoryList list;
  EXPECT_FALSE(kmx::app::ReadHistory({}, list));
  EXPECT_FALSE(kmx::app::WriteHistory({}, {1, 1, 9, 0, 8, 1}, list));
  kmx::apptest::PrivateHome home;
  EXPECT_FALSE(kmx::app::ReadHistory(home.root() / "missing.txt", list));
  EXPECT_TRUE(list.empty());
}

// One write scenario: name labels the instantiated test, before is the file's text, entry is
// written, and after is the exact text expected afterwards.
struct WriteCase {
  const char* name;
  std::string before;
  HistoryEntry entry;
  std::string after;
};

class HistoryWrite : public ::testing::TestWithParam<WriteCase> {};

// The file is read first, so the list WriteHistory gets holds the existing entries. WriteHistory
// then puts the new entry first, drops every earlier copy of it and keeps the rest in order.
TEST_P(HistoryWrite, PutsTheEntryOnTopAndKeepsTheOthersInOrder) {
  kmx::apptest::PrivateHome home;
  const auto file = home.root() / "History.txt";
  WriteText(file, GetParam().before);
  HistoryList list;
  ASSERT_TRUE(kmx::app::ReadHistory(file, list));
  ASSERT_TRUE(kmx::app::WriteHistory(file, GetParam().entry, list));
  EXPECT_EQ(ReadText(file), GetParam().after);
}

// For example, ReconnectMovesToTop turns the order (3…, 1…, 7…) into (1…, 3…, 7…). In
// RestAfterABadLineIsDropped, reading stops at "noise", so 4 4 9 0 8 1 is lost from the rewrite.
INSTANTIATE_TEST_SUITE_P(
    Cases, HistoryWrite,
    ::testing::Values(
        WriteCase{"NewEntry", "1 1 9 0 8 1\n", {3, 5, 10, 1, 8, 1}, "3 5 10 1 8 1\n1 1 9 0 8 1\n"},
        WriteCase{"ReconnectMovesToTop",
                  "3 5 10 1 8 1\n1 1 9 0 8 1\n7 2 13 0 8 2\n",
                  {1, 1, 9, 0, 8, 1},
                  "1 1 9 0 8 1\n3 5 10 1 8 1\n7 2 13 0 8 2\n"},
        WriteCase{"SameEntryTwiceEndsOnce",
                  "1 1 9 0 8 1\n3 5 10 1 8 1\n1 1 9 0 8 1\n",
                  {1, 1, 9, 0, 8, 1},
                  "1 1 9 0 8 1\n3 5 10 1 8 1\n"},
        WriteCase{
            "OneFieldDiffers", "1 1 9 0 8 1\n", {1, 1, 9, 0, 8, 2}, "1 1 9 0 8 2\n1 1 9 0 8 1\n"},
        WriteCase{"RestAfterABadLineIsDropped",
                  "1 1 9 0 8 1\nnoise\n4 4 9 0 8 1\n",
                  {2, 2, 9, 0, 8, 1},
                  "2 2 9 0 8 1\n1 1 9 0 8 1\n"},
        WriteCase{"EmptyFile", "", {2, 2, 9, 0, 8, 1}, "2 2 9 0 8 1\n"}),
    [](const auto& info) { return std::string(info.param.name); });

// text is written to the file, and entries are what reading must append after the seeded entry.
struct ReadCase {
  const char* name;
  std::string text;
  HistoryList entries;
};

class HistoryRead : public ::testing::TestWithParam<ReadCase> {};

TEST_P(HistoryRead, StopsAtTheFirstLineThatIsNotSixNumbers) {
  kmx::apptest::PrivateHome home;
  const auto file = home.root() / "History.txt";
  WriteText(file, GetParam().text);
  HistoryList list{{9, 9, 9, 9, 9, 9}};  // reading appends
  EXPECT_TRUE(kmx::app::ReadHistory(file, list));
  // The expected list is the seed followed by the parsed entries, so a read that clears the list
  // fails this check.
  HistoryList expected{{9, 9, 9, 9, 9, 9}};
  expected.insert(expected.end(), GetParam().entries.begin(), GetParam().entries.end());
  EXPECT_EQ(list, expected);
}

// A line counts only as six unsigned 32-bit numbers separated by spaces or tabs, with an optional
// CR before the LF. The first other line ends reading, which still returns true. 4294967295 fits;
// 4294967296 ends reading, and FiveNumbers loses the valid line after it.
INSTANTIATE_TEST_SUITE_P(
    Cases, HistoryRead,
    ::testing::Values(
        ReadCase{
            "TwoLines", "3 5 10 1 8 1\n1 1 9 0 8 1\n", {{3, 5, 10, 1, 8, 1}, {1, 1, 9, 0, 8, 1}}},
        ReadCase{"CrLfAndTabs",
                 "3\t5 10 1 8 1\r\n1 1 9 0 8 1\r\n",
                 {{3, 5, 10, 1, 8, 1}, {1, 1, 9, 0, 8, 1}}},
        ReadCase{"NoLastLineEnd", "3 5 10 1 8 1", {{3, 5, 10, 1, 8, 1}}},
        ReadCase{"EmptyLineInTheMiddle", "3 5 10 1 8 1\n\n1 1 9 0 8 1\n", {{3, 5, 10, 1, 8, 1}}},
        ReadCase{"WordInTheMiddle", "3 5 10 1 8 1\nCOM1\n1 1 9 0 8 1\n", {{3, 5, 10, 1, 8, 1}}},
        ReadCase{"FiveNumbers", "3 5 10 1 8\n1 1 9 0 8 1\n", {}},
        ReadCase{"SevenNumbers", "3 5 10 1 8 1 7\n", {}},
        ReadCase{"NumberGluedToAWord", "3 5 10 1 8 1x\n", {}},
        ReadCase{"Negative", "-3 5 10 1 8 1\n", {}},
        ReadCase{"TooLargeFor32Bits", "4294967296 5 10 1 8 1\n", {}},
        ReadCase{"LargestValue", "4294967295 5 10 1 8 1\n", {{4294967295u, 5, 10, 1, 8, 1}}},
        ReadCase{"Empty", "", {}}),
    [](const auto& info) { return std::string(info.param.name); });

// WriteHistoryList writes the list as given, one line per entry, and an empty list leaves an empty
// file.
TEST(History, RewritingTheListKeepsItsOrderAndAnEmptyListEmptiesTheFile) {
  kmx::apptest::PrivateHome home;
  const auto file = home.root() / "History.txt";
  ASSERT_TRUE(kmx::app::WriteHistoryList(file, {{2, 2, 9, 0, 8, 1}, {1, 1, 9, 0, 8, 1}}));
  EXPECT_EQ(ReadText(file), "2 2 9 0 8 1\n1 1 9 0 8 1\n");
  ASSERT_TRUE(kmx::app::WriteHistoryList(file, {}));
  EXPECT_EQ(ReadText(file), "");
}

TEST(History, AFailedRewriteLeavesTheOldFile) {
  kmx::apptest::PrivateHome home;
  const auto folder = home.root() / "locked";
  const auto file = folder / "History.txt";
  WriteText(file, "1 1 9 0 8 1\n");
  // With the folder left read and execute only, the rewrite cannot create or replace files in it.
  std::filesystem::permissions(
      folder, std::filesystem::perms::owner_read | std::filesystem::perms::owner_exec);
  // Where the process's rights ignore modes, the write would succeed and the check would mean
  // nothing, so the test is skipped.
  if (::access(folder.c_str(), W_OK) == 0) GTEST_SKIP() << "running with rights that ignore modes";
  EXPECT_FALSE(kmx::app::WriteHistory(file, {3, 5, 10, 1, 8, 1}, {}));
  std::filesystem::permissions(folder, std::filesystem::perms::owner_all);
  // The failed write returned false and the file still holds its earlier single line.
  EXPECT_EQ(ReadText(file), "1 1 9 0 8 1\n");
}

}  // namespace
