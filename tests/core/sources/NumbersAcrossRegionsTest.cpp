// SPDX-FileCopyrightText: 2026 The Nimbrel developers
// SPDX-License-Identifier: Apache-2.0

// A number that a source gives with its calling code reads the same on every device: the same
// record country, the same international text, whatever region the user's locale names.
#include <gtest/gtest.h>

#include "tolvane/Configuration.h"
#include "tolvane/platform/PhoneNumbers.h"
#include "tolvane/sources/ReceiveSmsNumbers.h"
#include "sources/Sim7Parcer.h"
#include "sources/SmsOnlineParcer.h"
#include "support/ScopedLocale.h"

namespace tolvane {
namespace {

using nimbrel::test::ScopedLocale;
using platform::PhoneNumbers;

struct Region {
  const char* locale;
  const char* region;
};
constexpr Region kRegions[] = {
    {"en_US", "US"}, {"de_DE", "DE"}, {"ru_RU", "RU"}, {"en_GB", "GB"}, {"hi_IN", "IN"}, {"en_AU", "AU"},
};

// Numbers as the sources list them: digits, calling code first.
struct Listed {
  const char* digits;
  const char* country;
  const char* international;
};
constexpr Listed kListed[] = {
    {"4369912345678", "43", "+43 699 12345678"}, {"447400555001", "44", "+44 7400 555001"},
    {"420601123456", "420", "+420 601 123 456"}, {"46701234567", "46", "+46 70 123 45 67"},
    {"358401234567", "358", "+358 40 1234567"},  {"61412345678", "61", "+61 412 345 678"},
    {"4915771234567", "49", "+49 1577 1234567"}, {"79031112233", "7", "+7 903 111-22-33"},
    {"77012345678", "7", "+7 701 234 5678"},     {"14155550101", "1", "+1 415-555-0101"},
    {"919876543210", "91", "+91 98765 43210"},   {"380931234567", "380", "+380 93 123 4567"},
    {"33623456789", "33", "+33 6 23 45 67 89"},  {"393123456789", "39", "+39 312 345 6789"},
    {"34612345678", "34", "+34 612 34 56 78"},   {"972501234567", "972", "+972 50-123-4567"},
};

std::string smsOnlineListing() {
  std::string page = "<ul>";
  for (const auto& n : kListed) {
    page +=
        "<li><a class=\"numbersNavigation\" href=\"" + std::string(config::kSmsOnlineUrl) + n.digits + "\">x</a></li>";
  }
  return page + "</ul>";
}

// `display` gives the link text of a number: the site shows it as digits or in its own format.
std::string sim7Listing(std::string (*display)(const Listed&)) {
  std::string page;
  for (const auto& n : kListed) {
    page += "<a class=\"npn nol\" href=\"" + std::string(config::kSim7SiteAddress) + "free-phone-number/" + n.digits +
            "\">" + display(n) + "</a><span class=\"t-m-r\" data-time=\"1\">2 hours ago</span>";
  }
  return page;
}

TelefonDataList numbersOf(ParcerProtocol&& parcer, const std::string& page) {
  TelefonDataList out;
  parcer.parce(page, [&](TelefonDataList list) { out = std::move(list); });
  return out;
}

TEST(NumbersAcrossRegions, SourceNumbersReadTheSameInEveryRegion) {
  const auto asDigits = [](const Listed& n) { return std::string(n.digits); };
  const auto asShown = [](const Listed& n) { return std::string(n.international); };
  for (const auto& region : kRegions) {
    ScopedLocale locale(region.locale);
    ASSERT_EQ(PhoneNumbers::currentRegion(), region.region);
    PhoneNumbers phones;

    // The wrapper, as the list cell, the messages title and the copy action use it.
    for (const auto& n : kListed) {
      const auto parsed = phones.parse(n.digits);
      ASSERT_TRUE(parsed) << region.region << " " << n.digits;
      EXPECT_EQ(std::to_string(parsed->countryCode), n.country) << region.region << " " << n.digits;
      EXPECT_EQ(phones.formatInternational(*parsed), n.international) << region.region << " " << n.digits;
      EXPECT_EQ(phones.formatInternational(n.digits, region.region), n.international) << region.region;
      // The flag: the region that owns the number.
      EXPECT_EQ(phones.regionCode(*parsed), phones.regionCode(*phones.parse(n.digits, "US"))) << region.region;
    }

    // The records of the two sources whose country comes from the number itself.
    const struct {
      const char* source;
      TelefonDataList records;
      bool digitsAsNumber;
    } sources[] = {
        {"smsOnline", numbersOf(SmsOnlineParcer(), smsOnlineListing()), true},
        {"sim7 digits", numbersOf(Sim7Parcer(), sim7Listing(asDigits)), true},
        {"sim7 shown", numbersOf(Sim7Parcer(), sim7Listing(asShown)), false},
    };
    for (const auto& source : sources) {
      ASSERT_EQ(source.records.size(), std::size(kListed)) << region.region << " " << source.source;
      for (std::size_t i = 0; i < std::size(kListed); ++i) {
        const auto& record = *source.records[i];
        const auto& n = kListed[i];
        EXPECT_EQ(record.number, source.digitsAsNumber ? n.digits : n.international) << source.source;
        EXPECT_EQ(record.country, n.country) << region.region << " " << source.source << " " << n.digits;
        EXPECT_EQ(phones.formatInternational(record.number, region.region), n.international)
            << region.region << " " << source.source;
      }
    }

    // The fixed list: its calling codes are given; the numbers must agree with them.
    for (const auto& fixed : kReceiveSmsNumbers) {
      const auto parsed = phones.parse(fixed.digits, region.region, true);
      ASSERT_TRUE(parsed) << region.region << " " << fixed.digits;
      EXPECT_EQ(std::to_string(parsed->countryCode), fixed.country) << region.region << " " << fixed.digits;
      EXPECT_EQ(phones.formatInternational(*parsed), *phones.formatInternational(fixed.digits, "US"))
          << region.region << " " << fixed.digits;
    }
  }
}

// What a source gives in national form still reads in the device region.
TEST(NumbersAcrossRegions, NationalFormsReadInTheDeviceRegion) {
  struct Case {
    const char* text;
    const char* region;
    const char* international;  // empty: no valid number
  };
  const Case cases[] = {
      {"2015550123", "US", "+1 201-555-0123"},     // the US writes national numbers without a prefix
      {"84951234567", "RU", "+7 495 123-45-67"},   // with the trunk prefix 8
      {"9161234567", "RU", "+7 916 123-45-67"},    // without it, where the digits are nothing else
      {"015112345678", "DE", "+49 1511 2345678"},  // trunk prefix 0
      {"07400555001", "GB", "+44 7400 555001"},
      {"0412345678", "AU", "+61 412 345 678"},
      {"9876543210", "IN", "+91 98765 43210"},
      {"4915123456789", "DE", "+49 1512 3456789"},  // the region's own calling code first
      {"2015550123", "DE", "+20 15 550123"},        // no trunk prefix: not a German national number
      {"+49 1511 2345678", "US", "+49 1511 2345678"},
  };
  PhoneNumbers phones;
  for (const auto& c : cases) {
    const auto parsed = phones.parse(c.text, c.region);
    ASSERT_TRUE(parsed) << c.text << " in " << c.region;
    EXPECT_EQ(phones.formatInternational(*parsed), c.international) << c.text << " in " << c.region;
  }
}

}  // namespace
}  // namespace tolvane
