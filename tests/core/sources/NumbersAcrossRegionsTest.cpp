// SPDX-FileCopyrightText: 2026 The Nimbrel developers
// SPDX-License-Identifier: Apache-2.0

// A number that a source gives with its calling code reads the same on every device: the same
// record country, the same international text, whatever region the user's locale names.
#include <gtest/gtest.h>

#include <optional>
#include <ostream>
#include <string>
#include <vector>

#include "tolvane/Configuration.h"
#include "tolvane/platform/PhoneNumbers.h"
#include "tolvane/sources/ReceiveSmsNumbers.h"
#include "tolvane/sources/TelefonData.h"
#include "sources/Sim7Parcer.h"
#include "sources/SmsOnlineParcer.h"
#include "support/ScopedLocale.h"
#include "NumberPool.h"

namespace tolvane {
namespace {

using nimbrel::test::ScopedLocale;
using platform::ParsedPhoneNumber;
using platform::PhoneNumbers;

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

// How a number reads on a device: its calling code, its international text and its flag.
struct Reading {
  std::uint32_t country = 0;
  std::string international;
  std::string region;
  bool operator==(const Reading&) const = default;
};

std::ostream& operator<<(std::ostream& out, const Reading& r) {
  return out << r.country << " " << r.international << " " << r.region;
}

std::optional<Reading> readingOf(const PhoneNumbers& phones, const std::optional<ParsedPhoneNumber>& parsed) {
  if (!parsed) return std::nullopt;
  return Reading{parsed->countryCode, phones.formatInternational(*parsed), phones.regionCode(*parsed)};
}

// What every device must show for a record, as it reads on an en_US device.
std::vector<std::optional<Reading>> recordReadings(const TelefonDataList& records) {
  ScopedLocale locale("en_US");
  PhoneNumbers phones;
  std::vector<std::optional<Reading>> out;
  for (const auto& record : records) {
    out.push_back(readingOf(phones, phones.parseRecordNumber(record->number, record->country, "US")));
  }
  return out;
}

// Every record a source or the fixed list gives, as the numbers list and the messages screen
// read them: the record's number with its country.
struct RecordSet {
  const char* name;
  TelefonDataList (*make)();
};

TelefonDataList fixedRecords() {
  TelefonDataList out;
  for (const auto& fixed : kReceiveSmsNumbers) {
    out.push_back(
        TelefonData::make(std::string(fixed.digits), std::string(fixed.country), "", {}, ServerType::receiveSms));
  }
  return out;
}

// The API source gives the full number with "+" and the country apart.
TelefonDataList apiRecords() {
  TelefonDataList out;
  for (const auto& n : nimbrel::sim::numberPool()) {
    out.push_back(
        TelefonData::make("+" + n.digits, std::to_string(n.callingCode), n.digits, {}, ServerType::onlineSim));
  }
  return out;
}

TEST(NumbersAcrossRegions, SourceNumbersReadTheSameInEveryRegion) {
  const auto asDigits = [](const Listed& n) { return std::string(n.digits); };
  const auto asShown = [](const Listed& n) { return std::string(n.international); };
  // The numbers the simulator's sites list, beside the table above.
  std::vector<std::string> poolDigits;
  for (const auto& n : nimbrel::sim::numberPool()) poolDigits.push_back(n.digits);
  std::vector<std::optional<Reading>> poolReference;
  {
    ScopedLocale locale("en_US");
    PhoneNumbers phones;
    for (const auto& digits : poolDigits) poolReference.push_back(readingOf(phones, phones.parse(digits, "US")));
  }
  const RecordSet recordSets[] = {{"fixed", fixedRecords}, {"api", apiRecords}};
  std::vector<std::vector<std::optional<Reading>>> recordReference;
  for (const auto& set : recordSets) recordReference.push_back(recordReadings(set.make()));

  const auto regions = PhoneNumbers::supportedRegions();
  ASSERT_GT(regions.size(), 200u);
  for (const auto& region : regions) {
    ScopedLocale locale(("en_" + region).c_str());
    ASSERT_EQ(PhoneNumbers::currentRegion(), region);
    PhoneNumbers phones;

    // What the scrapers read from a listing's link text: calling code first, or with "+".
    for (const auto& n : kListed) {
      const auto reading = readingOf(phones, phones.parseCallingCodeFirst(n.digits, region));
      ASSERT_TRUE(reading) << region << " " << n.digits;
      EXPECT_EQ(std::to_string(reading->country), n.country) << region << " " << n.digits;
      EXPECT_EQ(reading->international, n.international) << region << " " << n.digits;
      EXPECT_EQ(readingOf(phones, phones.parseCallingCodeFirst(n.international, region)), reading) << region;
    }
    for (std::size_t i = 0; i < poolDigits.size(); ++i) {
      ASSERT_TRUE(poolReference[i]) << poolDigits[i];
      EXPECT_EQ(readingOf(phones, phones.parseCallingCodeFirst(poolDigits[i], region)), poolReference[i])
          << region << " " << poolDigits[i];
    }

    // The records of the two sources whose country comes from the number itself: country,
    // number and how the cell, the title and the copy read it.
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
      ASSERT_EQ(source.records.size(), std::size(kListed)) << region << " " << source.source;
      for (std::size_t i = 0; i < std::size(kListed); ++i) {
        const auto& record = *source.records[i];
        const auto& n = kListed[i];
        EXPECT_EQ(record.number, source.digitsAsNumber ? n.digits : n.international) << source.source;
        EXPECT_EQ(record.country, n.country) << region << " " << source.source << " " << n.digits;
        const auto shown = readingOf(phones, phones.parseRecordNumber(record.number, record.country, region));
        ASSERT_TRUE(shown) << region << " " << source.source << " " << n.digits;
        EXPECT_EQ(shown->international, n.international) << region << " " << source.source;
      }
    }

    // The fixed list and the API source's records: the record's country decides.
    for (std::size_t s = 0; s < std::size(recordSets); ++s) {
      const auto records = recordSets[s].make();
      for (std::size_t i = 0; i < records.size(); ++i) {
        const auto& record = *records[i];
        ASSERT_TRUE(recordReference[s][i]) << recordSets[s].name << " " << record.number;
        EXPECT_EQ(std::to_string(recordReference[s][i]->country), record.country) << record.number;
        EXPECT_EQ(readingOf(phones, phones.parseRecordNumber(record.number, record.country, region)),
                  recordReference[s][i])
            << region << " " << recordSets[s].name << " " << record.number;
      }
    }
  }
}

// A record's country decides how its number reads, also where the digits alone would read
// otherwise; without a usable country the device region does.
TEST(NumbersAcrossRegions, ARecordsCountryDecidesItsNumber) {
  struct Case {
    const char* number;
    const char* country;
    const char* region;
    const char* international;  // empty: no number
  };
  const Case cases[] = {
      {"33612345678", "33", "LU", "+33 6 12 34 56 78"},     // not the Luxembourg national number
      {"12015550123", "1", "CN", "+1 201-555-0123"},        // not a Chinese number
      {"9161234567", "7", "DE", "+7 916 123-45-67"},        // national digits of the record's country
      {"+79161234567", "7", "IT", "+7 916 123-45-67"},      // with "+"
      {"+7 916 123-45-67", "7", "BR", "+7 916 123-45-67"},  // formatted
      {"015112345678", "49", "US", "+49 1511 2345678"},     // with the country's trunk prefix
      {"2015550123", "", "US", "+1 201-555-0123"},          // no country: the region reads it
      {"2015550123", "abc", "US", "+1 201-555-0123"},
      {"2015550123", "999", "US", "+1 201-555-0123"},  // no such calling code
      {"", "1", "US", ""},
      {"no number", "1", "US", ""},
  };
  PhoneNumbers phones;
  for (const auto& c : cases) {
    const auto parsed = phones.parseRecordNumber(c.number, c.country, c.region);
    EXPECT_EQ(parsed ? phones.formatInternational(*parsed) : std::string(), c.international)
        << c.number << " / " << c.country << " in " << c.region;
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
