// SPDX-FileCopyrightText: 2026 The Nimbrel developers
// SPDX-License-Identifier: Apache-2.0

// The phone-number wrapper: parsing with a default region, validation, calling-code-first
// digits, formatting and region lookups.
#include <gtest/gtest.h>

#include <cstdlib>

#include <unicode/locid.h>

#include "tolvane/platform/PhoneNumbers.h"

namespace tolvane::platform {
namespace {

// Each case is parsed with a default region. Code 0 means parse must return nothing; otherwise the
// calling code and the international format are checked.
TEST(PhoneNumbers, ParseWithADefaultRegion) {
  struct Case {
    const char* text;
    const char* region;
    bool ignoreType;
    std::uint32_t code;  // 0: no number
    const char* international;
  };
  const Case cases[] = {
      {"+44 7400 123456", "US", false, 44, "+44 7400 123456"},
      {"07400 123456", "GB", false, 44, "+44 7400 123456"},
      {"(201) 555-0123", "US", false, 1, "+1 201-555-0123"},
      // Calling code first, no "+": international when not a number of the default region.
      {"79161234567", "US", false, 7, "+7 916 123-45-67"},
      {"4915123456789", "US", false, 49, "+49 1512 3456789"},
      {"4915123456789", "DE", false, 49, "+49 1512 3456789"},
      {"447400123456", "GB", false, 44, "+44 7400 123456"},
      // A valid number of the default region stays one.
      {"2015550123", "US", false, 1, "+1 201-555-0123"},
      {"+44 7700 900123", "US", false, 0, ""},  // reserved range: parses, but not valid
      {"+44 7700 900123", "US", true, 44, "+44 7700 900123"},
      {"Coming soon", "US", false, 0, ""},
      {"", "US", false, 0, ""},
      {"0", "US", true, 0, ""},
      {"+", "US", true, 0, ""},
  };
  PhoneNumbers phones;
  for (const auto& c : cases) {
    // ignoreType is what separates the two +44 7700 900123 cases: false rejects the number, true
    // accepts it with code 44.
    const auto parsed = phones.parse(c.text, c.region, c.ignoreType);
    if (c.code == 0) {
      EXPECT_FALSE(parsed) << c.text;
      continue;
    }
    ASSERT_TRUE(parsed) << c.text;
    EXPECT_EQ(parsed->countryCode, c.code) << c.text;
    EXPECT_EQ(phones.formatInternational(*parsed), c.international) << c.text;
  }
  // The overload taking text and a region gives the same text as parsing and then formatting.
  EXPECT_EQ(phones.formatInternational("79161234567", "US"), "+7 916 123-45-67");
  // A 10000-digit string yields nothing even with ignoreType set.
  EXPECT_FALSE(phones.parse(std::string(10000, '1'), "US", true));
}

TEST(PhoneNumbers, Regions) {
  PhoneNumbers phones;
  EXPECT_EQ(phones.mainRegion(44), "GB");
  EXPECT_EQ(phones.mainRegion(1), "US");
  EXPECT_EQ(phones.mainRegion(7), "RU");
  // An unknown calling code gives "ZZ"; an unknown region gives calling code 0.
  EXPECT_EQ(phones.mainRegion(999), "ZZ");
  EXPECT_EQ(phones.callingCode("DE"), 49u);
  EXPECT_EQ(phones.callingCode("XX"), 0u);
  // regionCode follows the number itself, not the code's main region: these give GG and KZ where
  // mainRegion gives GB and RU.
  EXPECT_EQ(phones.regionCode(*phones.parse("+447911123456", "US")), "GG");
  EXPECT_EQ(phones.regionCode(*phones.parse("+77012345678", "US")), "KZ");
}

TEST(PhoneNumbers, DeviceRegionFollowsTheLocale) {
  // ICU's default locale is process-wide, so it is saved and restored at the end.
  const icu::Locale saved = icu::Locale::getDefault();
  UErrorCode status = U_ZERO_ERROR;
  icu::Locale::setDefault(icu::Locale("de_AT"), status);
  EXPECT_EQ(PhoneNumbers::currentRegion(), "AT");
  icu::Locale::setDefault(icu::Locale("en"), status);
  // A locale without a region, and one whose region is 419, both fall back to "US".
  EXPECT_EQ(PhoneNumbers::currentRegion(), "US");
  icu::Locale::setDefault(icu::Locale("es_419"), status);
  EXPECT_EQ(PhoneNumbers::currentRegion(), "US");
  icu::Locale::setDefault(saved, status);
}

}  // namespace
}  // namespace tolvane::platform
