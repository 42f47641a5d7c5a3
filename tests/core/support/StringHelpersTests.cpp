// SPDX-FileCopyrightText: 2026 The Nimbrel developers
// SPDX-License-Identifier: Apache-2.0

#include <gtest/gtest.h>

#include <atomic>
#include <cstdlib>
#include <ctime>
#include <string>
#include <thread>
#include <vector>

#include "tolvane/support/StringHelpers.h"
#include "support/ScopedLocale.h"

namespace {

using namespace tolvane;
using nimbrel::test::ScopedLocale;
using std::chrono::seconds;
using std::chrono::system_clock;

// Whole seconds from the epoch, negative for times before it, as in the 1678 case.
std::int64_t epochSeconds(TimePoint t) { return std::chrono::duration_cast<seconds>(t.time_since_epoch()).count(); }

TEST(FormatDate, ParsesOnlyTheWholeServicePattern) {
  struct Case {
    const char* text;
    std::optional<std::int64_t> utcSeconds;
  };
  const Case cases[] = {
      {"2021-03-04 05:06:07", 1614834367},
      {"1999-12-31 23:59:59", 946684799},
      {"2024-02-29 12:00:00", 1709208000},  // leap day
      {"", std::nullopt},
      {"2021-03-04", std::nullopt},            // date without time
      {"2021-03-04T05:06:07", std::nullopt},   // "T" between date and time
      {"2021-03-04 05:06:07Z", std::nullopt},  // trailing text
      {"2021-03-04 05:06", std::nullopt},
      {" 2021-03-04 05:06:07", std::nullopt},
      {"2021-03-04  05:06:07", std::nullopt},
      {"2021-3-4 5:6:7", std::nullopt},
      {"2021-02-30 10:00:00", std::nullopt},  // no such day
      {"2021-03-04 24:00:00", std::nullopt},
      {"2021-13-04 05:06:07", std::nullopt},
      {"04.03.2021 05:06:07", std::nullopt},
      {"\xff\xfe", std::nullopt},
      // A time point holds about 1678 to 2262; a date outside is unparsable, never wrapped round.
      {"0021-03-04 05:06:07", std::nullopt},
      {"1021-03-04 05:06:07", std::nullopt},
      {"1677-03-04 05:06:07", std::nullopt},
      {"1678-01-01 00:00:00", -9214560000},
      {"2262-03-04 05:06:07", 9220021567},
      {"2262-12-31 23:59:59", std::nullopt},
      {"4048-03-04 05:06:07", std::nullopt},
      {"99999-03-04 05:06:07", std::nullopt},
  };
  for (const auto& c : cases) {
    // The zone is passed by name. The expected values below are seconds since the epoch with that
    // zone applied.
    const auto parsed = formatDate(c.text, std::string("UTC"));
    // ASSERT, because the value is dereferenced only when a parse was expected.
    ASSERT_EQ(parsed.has_value(), c.utcSeconds.has_value()) << c.text;
    if (parsed) {
      EXPECT_EQ(epochSeconds(*parsed), *c.utcSeconds) << c.text;
    }
  }
}

TEST(FormatDate, UsesTheTimeZone) {
  // Berlin is one hour ahead of UTC in winter, so the same wall-clock time falls 3600 s earlier.
  const auto berlin = formatDate("2021-03-04 05:06:07", std::string("Europe/Berlin"));
  ASSERT_TRUE(berlin);
  EXPECT_EQ(epochSeconds(*berlin), 1614834367 - 3600);
  // Summer time in the same zone.
  const auto summer = formatDate("2021-07-04 05:06:07", std::string("Europe/Berlin"));
  ASSERT_TRUE(summer);
  EXPECT_EQ(epochSeconds(*summer), 1625375167 - 7200);
  EXPECT_FALSE(formatDate("2021-03-04 05:06:07", std::string("No/SuchZone")));
  // The formats are kept between calls: a zone refused, or another zone, leaves the others as they were.
  EXPECT_EQ(epochSeconds(*formatDate("2021-03-04 05:06:07", std::string("Europe/Berlin"))), 1614834367 - 3600);
  EXPECT_EQ(epochSeconds(*formatDate("2021-03-04 05:06:07", std::string("UTC"))), 1614834367);
}

// Even-numbered threads parse in Berlin and odd-numbered ones in UTC, with the seconds digit
// cycling 0-9. For example, t = 0, i = 13 reads "05:06:03" in Berlin and expects 1614834363 -
// 3600.
TEST(FormatDate, ReadsTheSameOnEveryThread) {
  std::vector<std::thread> threads;
  // Atomic, because all four threads count their mismatches into it at once.
  std::atomic<int> wrong = 0;
  for (int t = 0; t < 4; ++t) {
    threads.emplace_back([&wrong, t] {
      for (int i = 0; i < 50; ++i) {
        const auto parsed =
            formatDate("2021-03-04 05:06:0" + std::to_string(i % 10), std::string(t % 2 ? "UTC" : "Europe/Berlin"));
        const std::int64_t expected = 1614834360 + i % 10 - (t % 2 ? 0 : 3600);
        if (!parsed || epochSeconds(*parsed) != expected) ++wrong;
      }
    });
  }
  for (auto& thread : threads) thread.join();
  EXPECT_EQ(wrong, 0);
}

// The service's dates are Gregorian whatever calendar and digits the user's locale prefers.
TEST(FormatDate, ReadsGregorianDatesInEveryLocale) {
  for (const char* locale : {"en_US", "de_DE", "th_TH", "ar_SA", "fa_IR", "ar_EG", "ja_JP@calendar=japanese",
                             "he_IL@calendar=hebrew", "zh_CN@calendar=chinese", "hi_IN@numbers=deva"}) {
    // The locale applies only for one pass of the loop and is restored when scoped is destroyed.
    ScopedLocale scoped(locale);
    const auto parsed = formatDate("2021-03-04 05:06:07", std::string("UTC"));
    ASSERT_TRUE(parsed) << locale;
    EXPECT_EQ(epochSeconds(*parsed), 1614834367) << locale;
    // February 30 must be refused in every locale, not read as a valid day in some other calendar.
    EXPECT_FALSE(formatDate("2021-02-30 05:06:07", std::string("UTC"))) << locale;  // no such Gregorian day
  }
}

TEST(FormatDate, DefaultsToTheDevicesTimeZone) {
  // tm_year counts from 1900 and tm_mon from 0, so 2 is March. A tm_isdst of -1 lets mktime decide
  // daylight saving for the device's zone, just as formatDate without a zone must.
  std::tm local{};
  local.tm_year = 2021 - 1900;
  local.tm_mon = 2;
  local.tm_mday = 4;
  local.tm_hour = 5;
  local.tm_min = 6;
  local.tm_sec = 7;
  local.tm_isdst = -1;
  const std::time_t expected = std::mktime(&local);
  const auto parsed = formatDate("2021-03-04 05:06:07");
  ASSERT_TRUE(parsed);
  EXPECT_EQ(epochSeconds(*parsed), static_cast<std::int64_t>(expected));
}

TEST(FormattedPhoneNumber, FillsTheMaskWithDigits) {
  struct Case {
    std::string text;
    char32_t code;
    const char* mask;
    const char* expected;
  };
  // The mask is filled in place, one digit per upper-case X, and the output stops after the last X
  // filled. The code is put in front when the digits do not already start with it. For example,
  // "916..." becomes 7916..., but "12" with code 1 stays 12. Digits are copied as written, as the
  // Arabic-Indic case shows, and text with no digits is left unchanged.
  const Case cases[] = {
      {"916 123 45 67", U'7', "+X (XXX) XXX-XX-XX", "+7 (916) 123-45-67"},
      {"7 916", U'7', "+X (XXX) XXX-XX-XX", "+7 (916"},  // digits end before the bracket
      {"+7 (916) 123-45-67", U'7', "+X (XXX) XXX-XX-XX", "+7 (916) 123-45-67"},
      {"79161234567999", U'7', "+X (XXX) XXX-XX-XX", "+7 (916) 123-45-67"},  // extra digits dropped
      {"no digits", U'7', "+X (XXX) XXX-XX-XX", "no digits"},                // unchanged
      {"", U'7', "+X (XXX)", ""},
      {"123", U'7', "", ""},
      {"\xD9\xA9\xD9\xA1", U'7', "XXX", "7\xD9\xA9\xD9\xA1"},  // Arabic-Indic digits count as digits
      {"12", U'1', "x-X-X", "x-1-2"},                          // only upper-case X takes a digit
  };
  for (const auto& c : cases) {
    std::string text = c.text;
    formattedPhoneNumber(text, c.code, c.mask);
    EXPECT_EQ(text, c.expected) << c.text << " / " << c.mask;
  }
}

TEST(FormatCurrency, GroupsWithSpacesInTheLocalesStyle) {
  {
    ScopedLocale locale("en_US");
    // Groups are always separated by spaces, but the decimal separator follows the locale: "."
    // here and "," under de_DE.
    EXPECT_EQ(formatCurrency("1500000.5"), "1 500 000.5");
    EXPECT_EQ(formatCurrency("999"), "999");
    EXPECT_EQ(formatCurrency("-1234"), "-1 234");
    EXPECT_EQ(formatCurrency("+1234"), "1 234");
    EXPECT_EQ(formatCurrency("1e6"), "1 000 000");
    EXPECT_EQ(formatCurrency("0.12345"), "0.123");  // the decimal style keeps three fraction digits
  }
  {
    ScopedLocale locale("de_DE");
    EXPECT_EQ(formatCurrency("1500000.5"), "1 500 000,5");
  }
  // These run under whatever locale the process has. Any leading or trailing space, stray letter,
  // comma or doubled sign yields an empty string.
  for (const char* notANumber : {"", "abc", "12abc", "1,5", " 12", "12 ", "--1"}) {
    EXPECT_EQ(formatCurrency(notANumber), "") << notANumber;
  }
}

TEST(FormatMetersValue, DropsOnlyAZeroFraction) {
  // A zero fraction is dropped only when the whole text is a number. "007.0" becomes 7 and
  // "12.0.5" becomes 12. Anything else, including "12.", ".0", a trailing letter and the 20-digit
  // value, comes back exactly as written.
  const std::pair<const char*, const char*> cases[] = {
      {"12.0", "12"},     {"12.00", "12"},
      {"007.0", "7"},     {"-3.0", "-3"},
      {"12.0.5", "12"},   {"12.5", "12.5"},
      {"12", "12"},       {"a.0", "a.0"},
      {"12.", "12."},     {".0", ".0"},
      {"", ""},           {"12.0x", "12.0x"},
      {"1 2.0", "1 2.0"}, {"99999999999999999999.0", "99999999999999999999.0"},
  };
  for (const auto& [text, expected] : cases) EXPECT_EQ(formatMetersValue(text), expected) << text;
}

TEST(UnitTexts, AreTheCyrillicMeterWithSuperscripts) {
  EXPECT_EQ(getSquareMeter(), "\xD0\xBC\xC2\xB2");
  EXPECT_EQ(getCubicMeter(), "\xD0\xBC\xC2\xB3");
}

TEST(Validators, PasswordAndLoginNumber) {
  // Every valid password has at least six characters, at least one lower-case letter and at least
  // one digit. Upper-case letters alone, five characters or a newline fail it, but a space is
  // accepted.
  const std::pair<const char*, bool> passwords[] = {
      {"abc123", true}, {"a1b2c3d4", true}, {"ABC123", false},   {"abcdef", false}, {"123456", false},
      {"ab12c", false}, {"", false},        {"abc\n123", false}, {"Ab1 xyz", true}, {"пароль1a", true},
  };
  for (const auto& [text, valid] : passwords) EXPECT_EQ(validatePassword(text), valid) << text;

  // A login number is valid when the text holds exactly 11 digits, whatever other characters
  // surround them.
  const std::pair<const char*, bool> numbers[] = {
      {"79161234567", true},     {"+7 (916) 123-45-67", true},
      {"8-916-123-45-67", true}, {"7916123456", false},
      {"791612345678", false},   {"", false},
      {"no digits", false},      {"phone: 7 916 123 45 67 !", true},
  };
  for (const auto& [text, valid] : numbers) EXPECT_EQ(validateLoginPhoneNumber(text), valid) << text;

  // The result holds only the digits, and a leading 7 is dropped. For example, "77" gives "7",
  // while a leading 8 is kept.
  const std::pair<const char*, const char*> logins[] = {
      {"+7 (916) 123-45-67", "9161234567"}, {"8 916 123 45 67", "89161234567"}, {"77", "7"}, {"", ""}, {"abc", ""},
  };
  for (const auto& [text, expected] : logins) EXPECT_EQ(getLoginPhoneNumbers(text), expected) << text;
}

}  // namespace
