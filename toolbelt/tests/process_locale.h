#pragma once
// Runs a test once in the classic locale and once with the whole process (C runtime and C++
// global locale) in a German locale, where the decimal separator is a comma and thousands are
// grouped with points. Texts and numbers must come out the same in both.
#include <gtest/gtest.h>

#include <clocale>
#include <cstdio>
#include <locale>
#include <stdexcept>
#include <string>

class ProcessLocaleTest : public ::testing::TestWithParam<const char*> {
 protected:
  void SetUp() override {
    const std::string name = GetParam();
    if (name == "C") {
      return;
    }
    try {
      std::locale::global(std::locale(name));
    } catch (const std::runtime_error&) {
      GTEST_SKIP() << "locale " << name << " is not installed here (scripts/setup.sh generates it)";
    }
    char probe[16];
    std::snprintf(probe, sizeof probe, "%.1f", 1.5);
    ASSERT_STREQ(probe, "1,5") << "the process did not switch to a comma-decimal locale";
  }
  void TearDown() override { std::locale::global(std::locale::classic()); }
};

inline std::string ProcessLocaleName(const ::testing::TestParamInfo<const char*>& info) {
  return std::string(info.param) == "C" ? "Classic" : "German";
}

#define INSTANTIATE_IN_BOTH_LOCALES(fixture)                                        \
  INSTANTIATE_TEST_SUITE_P(Locales, fixture, ::testing::Values("C", "de_DE.UTF-8"), \
                           ProcessLocaleName)
