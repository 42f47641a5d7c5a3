// SPDX-FileCopyrightText: 2026 The Nimbrel developers
// SPDX-License-Identifier: Apache-2.0

#include "GeneratedNumbers.h"

#include <phonenumbers/phonenumber.pb.h>
#include <phonenumbers/phonenumberutil.h>

#include <algorithm>
#include <string>

namespace nimbrel::sim {

namespace {

using i18n::phonenumbers::PhoneNumber;
using i18n::phonenumbers::PhoneNumberUtil;

// One country to draw numbers from: its example mobile number and the next candidate.
struct Country {
  std::string region;
  PhoneNumber example;
  std::string national;  // the example's national significant number
  std::string name;      // as the sites show it
  std::uint64_t tried = 0;
  std::uint64_t space = 0;  // candidates there are: 10^digits counted
  bool exhausted = false;
};

constexpr std::size_t kCountedDigits = 5;

}  // namespace

std::vector<SimNumber> generatedNumbers(const std::vector<SimNumber>& countries, std::size_t count,
                                        std::uint64_t salt) {
  const PhoneNumberUtil& util = *PhoneNumberUtil::GetInstance();
  std::vector<Country> drawn;
  for (const SimNumber& number : countries) {
    PhoneNumber parsed;
    if (util.Parse("+" + number.digits, "ZZ", &parsed) != PhoneNumberUtil::NO_PARSING_ERROR) continue;
    std::string region;
    util.GetRegionCodeForNumber(parsed, &region);
    if (std::any_of(drawn.begin(), drawn.end(), [&](const Country& c) { return c.region == region; })) continue;
    Country country;
    country.region = region;
    if (!util.GetExampleNumberForType(region, PhoneNumberUtil::MOBILE, &country.example)) continue;
    util.GetNationalSignificantNumber(country.example, &country.national);
    // The leading digits stay: they name the network, which is what makes a number valid.
    const std::size_t counted = std::min(kCountedDigits, country.national.size() > 3 ? country.national.size() - 3 : 0);
    if (counted == 0) continue;
    country.space = 1;
    for (std::size_t i = 0; i < counted; ++i) country.space *= 10;
    country.name = number.countryName;
    drawn.push_back(std::move(country));
  }

  std::vector<SimNumber> out;
  out.reserve(count);
  std::size_t turn = 0;
  while (out.size() < count) {
    // The next country that still has candidates; none left ends the list.
    std::size_t looked = 0;
    while (looked < drawn.size() && drawn[turn % drawn.size()].exhausted) {
      ++turn;
      ++looked;
    }
    if (looked == drawn.size()) break;
    Country& country = drawn[turn++ % drawn.size()];
    const std::size_t counted = std::to_string(country.space).size() - 1;  // "1" and a zero per counted digit
    while (country.tried < country.space) {
      const std::uint64_t value = (salt * 7919 + country.tried++) % country.space;
      std::string tail = std::to_string(value);
      tail.insert(0, counted - tail.size(), '0');
      const std::string national = country.national.substr(0, country.national.size() - counted) + tail;
      PhoneNumber candidate;
      if (util.Parse("+" + std::to_string(country.example.country_code()) + national, "ZZ", &candidate) !=
              PhoneNumberUtil::NO_PARSING_ERROR ||
          !util.IsValidNumber(candidate)) {
        continue;
      }
      std::string display;
      util.Format(candidate, PhoneNumberUtil::INTERNATIONAL, &display);
      std::string e164;
      util.Format(candidate, PhoneNumberUtil::E164, &e164);
      out.push_back({e164.substr(1), display, static_cast<int>(candidate.country_code()), country.name});
      break;
    }
    if (country.tried >= country.space) country.exhausted = true;
  }
  return out;
}

}  // namespace nimbrel::sim
