/*
 * Tests a loader that maps numeric ids to wide strings, with per-object tables read from files by
 * Init and one process-wide default table registered from text or from a file. The fixture writes
 * each table into the test temporary folder, then empties the default table before and after every
 * test so that no test sees another's strings. Lookups come from the loaded table when there is
 * one and from the default table otherwise. Copies of a loaded object keep its table after the
 * original releases it or is destroyed.
 */
#include "quarn/i18n.h"

#include <unistd.h>

#include <cstdio>
#include <fstream>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "quarn/codepage.h"

namespace {

using namespace Quarn;

// String-table files in a temporary folder; the default table is emptied before and after.
class I18NTest : public ::testing::Test {
 protected:
  // Registering empty text must succeed, so an empty table is legal, and it clears any default
  // left by an earlier test.
  void SetUp() override { ASSERT_TRUE(I18N::RegisterDefaultTableText("")); }
  void TearDown() override {
    I18N::RegisterDefaultTableText("");
    for (const auto& file : files_) std::remove(file.c_str());
  }

  std::wstring WriteTable(const std::string& text) {
    // The process id and the count of files already written keep paths apart between parallel test
    // processes and between tables in one test.
    const std::string path = ::testing::TempDir() + "strings_" + std::to_string(getpid()) + "_" +
                             std::to_string(files_.size()) + ".txt";
    // Binary mode passes CR LF endings and bytes that are not UTF-8 through unchanged; the
    // temporary stream is closed at the end of the statement, before any Init reads the file.
    std::ofstream(path, std::ios::binary) << text;
    files_.push_back(path);
    // Init and RegisterDefaultTable take wide paths, so the UTF-8 path is widened.
    return u8s2wcs(path);
  }

  // Every file written, deleted in TearDown.
  std::vector<std::string> files_;
};

TEST_F(I18NTest, ReadsStringsFromTableFile) {
  const std::wstring path = WriteTable(
      "\xEF\xBB\xBF# German strings\r\n"
      "\r\n"
      "57344=KMX Utility\r\n"
      "100=Gr\xC3\xB6\xC3\x9F"
      "e = Wert\n"
      "101=eins\\nzwei\\tdrei \\\\ C:\\Temp\n"
      "0=null\n"
      "65535=last");
  I18N i18n;
  ASSERT_TRUE(i18n.Init(1031, path));
  EXPECT_EQ(i18n.GetLangID(), 1031);
  EXPECT_EQ(i18n.GetLangStr(57344), L"KMX Utility");
  EXPECT_EQ(i18n.GetLangStr(100), L"Gr\u00F6\u00DFe = Wert");  // only the first '=' separates
  EXPECT_EQ(i18n.GetLangStr(101), L"eins\nzwei\tdrei \\ C:\\Temp");
  EXPECT_EQ(i18n.GetLangStr(0), L"null");
  EXPECT_EQ(i18n.GetLangStr(65535), L"last");
  EXPECT_EQ(i18n.GetLangStr(102), L"");
  // 65636 truncated to 16 bits would be 100, which has an entry; the empty result shows the id is
  // not wrapped.
  EXPECT_EQ(i18n.GetLangStr(65536 + 100), L"");
}

TEST_F(I18NTest, RejectsFilesThatAreNotStringTables) {
  const std::vector<std::pair<const char*, std::string>> cases = {
      {"line without '='", "1=one\nplain text\n"},
      {"missing id", "=text\n"},
      {"id with a sign", "+1=text\n"},
      {"id with blanks", " 1=text\n"},
      {"id out of range", "65536=text\n"},
      {"id given twice", "1=one\n1=uno\n"},
      {"not UTF-8", "1=caf\xE9\n"},
      {"binary module", std::string("\x7F"
                                    "ELF\x02\x01\x01\0\0\0",
                                    10)},
  };
  for (const auto& [name, text] : cases) {
    I18N i18n;
    EXPECT_FALSE(i18n.Init(2052, WriteTable(text))) << name;
    // A failed Init still keeps the requested language id.
    EXPECT_EQ(i18n.GetLangID(), 2052) << name;
    EXPECT_FALSE(I18N::RegisterDefaultTableText(text)) << name;
  }
}

TEST_F(I18NTest, DefaultTableServesWhileNoLanguageTableIsLoaded) {
  ASSERT_TRUE(I18N::RegisterDefaultTableText("1=Open\n2=Close\n"));
  const std::wstring chinese = WriteTable("1=\xE6\x89\x93\xE5\xBC\x80\n");
  I18N i18n;
  EXPECT_EQ(i18n.GetLangStr(1), L"Open");

  // A missing file: false, the id stays, strings still come from the default table.
  EXPECT_FALSE(i18n.Init(2052, L"/nonexistent/strings.txt"));
  EXPECT_EQ(i18n.GetLangID(), 2052);
  EXPECT_EQ(i18n.GetLangStr(1), L"Open");

  // A loaded table replaces the default one completely.
  ASSERT_TRUE(i18n.Init(2052, chinese));
  EXPECT_EQ(i18n.GetLangStr(1), L"\u6253\u5F00");
  EXPECT_EQ(i18n.GetLangStr(2), L"");

  // Init without a table releases the loaded one.
  EXPECT_TRUE(i18n.Init(1028));
  EXPECT_EQ(i18n.GetLangID(), 1028);
  EXPECT_EQ(i18n.GetLangStr(1), L"Open");

  ASSERT_TRUE(i18n.Init(2052, chinese));
  // Release drops only the table; the language id stays.
  i18n.Release();
  EXPECT_EQ(i18n.GetLangID(), 2052);
  EXPECT_EQ(i18n.GetLangStr(1), L"Open");
}

TEST_F(I18NTest, DefaultTableFromFile) {
  EXPECT_FALSE(I18N::RegisterDefaultTable(L"/nonexistent/strings.txt"));
  ASSERT_TRUE(I18N::RegisterDefaultTable(WriteTable("57344=KMX Utility\n")));
  EXPECT_EQ(I18N::Instance().GetLangStr(57344), L"KMX Utility");
  // A failed registration keeps the table registered before.
  EXPECT_FALSE(I18N::RegisterDefaultTableText("bad"));
  EXPECT_EQ(I18N::Instance().GetLangStr(57344), L"KMX Utility");
}

TEST_F(I18NTest, CopiesShareTheLoadedTableSafely) {
  const std::wstring path = WriteTable("7=seven\n");
  auto first = std::make_unique<I18N>();
  ASSERT_TRUE(first->Init(1033, path));
  I18N second;
  second = *first;
  I18N third(*first);
  first->Release();
  // Release on the original leaves the copies' table in place.
  EXPECT_EQ(first->GetLangStr(7), L"");
  EXPECT_EQ(second.GetLangStr(7), L"seven");
  first.reset();  // destroying the original leaves the copies' table intact
  EXPECT_EQ(second.GetLangStr(7), L"seven");
  EXPECT_EQ(third.GetLangStr(7), L"seven");
}

TEST(I18N, StartsInEnglishWithoutTable) {
  I18N i18n;
  EXPECT_EQ(i18n.GetLangID(), 1033);
}

TEST(I18N, LegalLanguageIds) {
  for (const unsigned short id : {1033, 1028, 2052}) EXPECT_TRUE(IsLegalLangID(id)) << id;
  // Init above accepted 1031 although this check rejects it, so Init does not refuse ids this
  // function calls illegal.
  for (const unsigned short id : {0, 1031, 2057, 65535}) EXPECT_FALSE(IsLegalLangID(id)) << id;
}

}  // namespace
