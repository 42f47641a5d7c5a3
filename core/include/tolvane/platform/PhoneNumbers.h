// SPDX-FileCopyrightText: 2026 The Nimbrel developers
// SPDX-License-Identifier: Apache-2.0

#pragma once

#include "tolvane/Export.h"

#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace tolvane::platform {

// A parsed phone number: what the screens and sources need from it.
struct TOLVANE_EXPORT ParsedPhoneNumber {
  std::uint32_t countryCode = 0;
  std::string nationalNumber;  // digits
};

// The phone-number component over libphonenumber. Instances are cheap and independent; each
// scraper owns one, as each screen may.
class TOLVANE_EXPORT PhoneNumbers {
 public:
  // Longer text is never a number (libphonenumber gives up on it too); callers may stop
  // building a candidate there.
  static constexpr std::size_t kMaxInputLength = 250;

  PhoneNumbers();

  // The device's region: the country of the user's locale (ICU default locale, which follows
  // LC_ALL / LC_MESSAGES / LANG); "US" when the locale names none.
  static std::string currentRegion();

  // Parses `text` with `defaultRegion` for numbers written without their calling code. With
  // `ignoreType` false the number must also be valid (valid numbers are those of a known type);
  // with true a number that is not valid is still accepted when nothing valid was found.
  // Digits written with their calling code first but without "+" (4369912345678, as most
  // sources list them) read the same in every region: as international, unless they are
  // exactly how the region writes one of its own numbers at home (with its trunk prefix where
  // it has one: 84951234567 in Russia, 2015550123 in the US).
  std::optional<ParsedPhoneNumber> parse(std::string_view text, const std::string& defaultRegion,
                                         bool ignoreType = false) const;
  std::optional<ParsedPhoneNumber> parse(std::string_view text) const { return parse(text, currentRegion()); }

  // A number a source gives with its calling code: digits written calling-code-first ("33612345678"
  // as a listing's link has it) or with "+". Read the same in every region: the device's region
  // only decides a text in national form (a leading 0), or one whose international reading is
  // not a valid number.
  std::optional<ParsedPhoneNumber> parseCallingCodeFirst(std::string_view text, const std::string& defaultRegion) const;

  // A record's number with the record's country (a calling code, "33"): read in that country,
  // whether the number repeats the calling code or not, and the same in every region. Without a
  // usable country, as parse(number, region, true) reads it.
  std::optional<ParsedPhoneNumber> parseRecordNumber(std::string_view number, std::string_view country,
                                                     const std::string& defaultRegion) const;

  // "+44 7400 123456"; no value when the text does not parse.
  std::optional<std::string> formatInternational(std::string_view text, const std::string& defaultRegion) const;
  std::string formatInternational(const ParsedPhoneNumber& number) const;

  // Every region the phone-number library knows ("AD" ... "ZW").
  static std::vector<std::string> supportedRegions();

  // The region that owns a parsed number ("ZZ" when none does).
  std::string regionCode(const ParsedPhoneNumber& number) const;
  // The main region of a calling code ("GB" for 44, "US" for 1); "ZZ" for unknown codes.
  std::string mainRegion(std::uint32_t callingCode) const;
  // The calling code of a region (44 for "GB"); 0 for unknown regions.
  std::uint32_t callingCode(const std::string& region) const;
};

}  // namespace tolvane::platform
