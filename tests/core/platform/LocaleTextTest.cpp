// SPDX-FileCopyrightText: 2026 The Nimbrel developers
// SPDX-License-Identifier: Apache-2.0

// Region names and the order of texts in the user's language.
#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "tolvane/platform/LocaleText.h"
#include "support/ScopedLocale.h"

namespace tolvane::platform {
namespace {

using nimbrel::test::ScopedLocale;

TEST(LocaleText, RegionNamesInTheUsersLanguage) {
  const struct {
    const char* locale;
    const char* region;
    const char* name;  // empty: none
  } cases[] = {
      {"en_US", "GB", "United Kingdom"},
      {"de_DE", "GB", "Vereinigtes K\xC3\xB6nigreich"},
      {"de_DE", "AT", "\xC3\x96sterreich"},
      {"ru_RU", "DE", "\xD0\x93\xD0\xB5\xD1\x80\xD0\xBC\xD0\xB0\xD0\xBD\xD0\xB8\xD1\x8F"},
      {"en_US", "419", "Latin America"},
      {"en_US", "ZZ", ""},  // unknown region
      {"en_US", "QQ", ""},  // no name: ICU would echo the code
      {"en_US", "", ""},
      {"en_US", "G\xFF", ""},
      {"en_US", "GBR", ""},
      {"en_US", "G-", ""},
  };
  for (const auto& c : cases) {
    ScopedLocale locale(c.locale);
    EXPECT_EQ(regionDisplayName(c.region), c.name) << c.locale << " " << c.region;
  }
}

TEST(LocaleText, CollationFollowsTheLanguage) {
  const struct {
    const char* locale;
    std::vector<std::string> sorted;
  } cases[] = {
      // German sorts umlauts with their base letter; code units would put them after "Z".
      {"de_DE",
       {"\xC3\x84gypten", "Deutschland", "\xC3\x96sterreich", "Schweden", "Vereinigtes K\xC3\xB6nigreich", "Zypern"}},
      // Swedish sorts them after "Z".
      {"sv_SE",
       {"Deutschland", "Schweden", "Vereinigtes K\xC3\xB6nigreich", "Zypern", "\xC3\x84gypten", "\xC3\x96sterreich"}},
      // Case and accents differ only after the letters do.
      {"en_US", {"cote", "C\xC3\xB4te", "Cuba", "\xC3\xA9tat", "Zambia"}},
  };
  for (const auto& c : cases) {
    ScopedLocale locale(c.locale);
    const Collation collation;
    std::vector<std::string> texts = c.sorted;
    std::reverse(texts.begin(), texts.end());
    std::sort(texts.begin(), texts.end(),
              [&](const std::string& a, const std::string& b) { return collation.less(a, b); });
    EXPECT_EQ(texts, c.sorted) << c.locale;
    EXPECT_EQ(collation.compare("Zypern", "Zypern"), 0);
  }
}

// Bytes that are not UTF-8 still get a strict order (after every text), so a sort stays valid.
TEST(LocaleText, CollationOrdersBytesThatAreNotText) {
  const Collation collation;
  EXPECT_LT(collation.compare("Zypern", "\xFF"), 0);
  EXPECT_GT(collation.compare("\xFF", "Zypern"), 0);
  EXPECT_LT(collation.compare("\xFE", "\xFF"), 0);
  EXPECT_EQ(collation.compare("\xFF", "\xFF"), 0);
  EXPECT_EQ(collation.compare("", ""), 0);
  EXPECT_LT(collation.compare("", "a"), 0);
}

}  // namespace
}  // namespace tolvane::platform
