// SPDX-FileCopyrightText: 2026 The Nimbrel developers
// SPDX-License-Identifier: Apache-2.0

#include "tolvane/platform/PhoneNumbers.h"

#include <phonenumbers/phonenumber.pb.h>
#include <phonenumbers/phonenumberutil.h>
#include <unicode/locid.h>

#include <algorithm>
#include <cctype>
#include <set>
#include <string>
#include <vector>

namespace tolvane::platform {

namespace {

using i18n::phonenumbers::PhoneNumber;
using i18n::phonenumbers::PhoneNumberUtil;

PhoneNumberUtil& util() { return *PhoneNumberUtil::GetInstance(); }

// libphonenumber gives up on absurdly long input anyway; bound the work before it starts.
constexpr std::size_t kMaxInput = PhoneNumbers::kMaxInputLength;

// A number is valid exactly when it has a known type for its region; one type lookup answers
// both (each lookup matches the number against the region's patterns, the costly part).
bool isValid(const PhoneNumber& number) { return util().GetNumberType(number) != PhoneNumberUtil::UNKNOWN; }

ParsedPhoneNumber toParsed(const PhoneNumber& number) {
  ParsedPhoneNumber out;
  out.countryCode = static_cast<std::uint32_t>(number.country_code());
  util().GetNationalSignificantNumber(number, &out.nationalNumber);
  return out;
}

PhoneNumber toNumber(const ParsedPhoneNumber& parsed) {
  PhoneNumber number;
  number.set_country_code(static_cast<int>(parsed.countryCode));
  // Leading zeros of the national number (Italian fixed lines) are kept by parsing again.
  PhoneNumber reparsed;
  if (util().Parse("+" + std::to_string(parsed.countryCode) + parsed.nationalNumber, "ZZ", &reparsed) ==
      PhoneNumberUtil::NO_PARSING_ERROR) {
    return reparsed;
  }
  std::uint64_t national = 0;
  for (char c : parsed.nationalNumber) national = national * 10 + static_cast<std::uint64_t>(c - '0');
  number.set_national_number(national);
  return number;
}

bool digitsOnly(std::string_view text) {
  return !text.empty() && std::all_of(text.begin(), text.end(), [](char c) { return c >= '0' && c <= '9'; });
}

bool startsWithCallingCodeOf(std::string_view digits, const std::string& region) {
  const int code = util().GetCountryCodeForRegion(region);
  if (code == 0) return false;
  const std::string prefix = std::to_string(code);
  return digits.substr(0, prefix.size()) == prefix;
}

// The digits of the number as the region writes it at home ("04369912345678" for a German
// reading of 4369912345678).
std::string nationalDigits(const PhoneNumber& number) {
  std::string formatted;
  util().Format(number, PhoneNumberUtil::NATIONAL, &formatted);
  std::string digits;
  for (char c : formatted) {
    if (c >= '0' && c <= '9') digits += c;
  }
  return digits;
}

}  // namespace

PhoneNumbers::PhoneNumbers() { (void)util(); }

std::string PhoneNumbers::currentRegion() {
  const char* country = icu::Locale::getDefault().getCountry();
  std::string region = country ? country : "";
  // Only two-letter regions are regions libphonenumber knows ("419" and the like are not).
  if (region.size() != 2 || !std::isalpha(static_cast<unsigned char>(region[0]))) return "US";
  return region;
}

std::optional<ParsedPhoneNumber> PhoneNumbers::parse(std::string_view text, const std::string& defaultRegion,
                                                     bool ignoreType) const {
  if (text.empty() || text.size() > kMaxInput) return std::nullopt;
  const std::string input(text);
  PhoneNumber national;
  const bool parsed = util().Parse(input, defaultRegion, &national) == PhoneNumberUtil::NO_PARSING_ERROR;
  const bool nationalValid = parsed && isValid(national);

  // Digits with the calling code first and no "+" (as most sources list their numbers). The
  // same digits can often be read as a national number of the device region too (German
  // numbering accepts almost any 13 digits), so that reading must not decide what a number is
  // on one device and not on another. The international reading wins unless the text is
  // exactly how the region writes that national number: with its trunk prefix where the region
  // uses one (0 in Germany, 8 in Russia), and never beginning with the region's own calling code.
  // A text with a leading 0 is left to the region (trunk or international prefix).
  if (digitsOnly(text) && text.front() != '0') {
    PhoneNumber international;
    const bool internationalParsed =
        util().Parse("+" + input, "ZZ", &international) == PhoneNumberUtil::NO_PARSING_ERROR;
    const bool writtenNationally =
        nationalValid && !startsWithCallingCodeOf(text, defaultRegion) && nationalDigits(national) == text;
    if (!writtenNationally) {
      if (internationalParsed && isValid(international)) return toParsed(international);
      if (!nationalValid && ignoreType && internationalParsed && util().IsPossibleNumber(international)) {
        return toParsed(international);
      }
    }
  }
  if (nationalValid) return toParsed(national);
  // Without validation any parseable number will do.
  if (parsed && ignoreType) return toParsed(national);
  return std::nullopt;
}

namespace {

// The digits of a number text made of digits and the usual separators (space, -, ., /, brackets);
// none for anything else.
std::optional<std::string> separatedDigits(std::string_view text) {
  std::string digits;
  for (char c : text) {
    if (c >= '0' && c <= '9') {
      digits += c;
    } else if (c != ' ' && c != '-' && c != '.' && c != '/' && c != '(' && c != ')') {
      return std::nullopt;
    }
  }
  if (digits.empty()) return std::nullopt;
  return digits;
}

std::optional<PhoneNumber> international(const std::string& digits) {
  PhoneNumber number;
  if (util().Parse("+" + digits, "ZZ", &number) != PhoneNumberUtil::NO_PARSING_ERROR) return std::nullopt;
  return number;
}

}  // namespace

std::optional<ParsedPhoneNumber> PhoneNumbers::parseCallingCodeFirst(std::string_view text,
                                                                     const std::string& defaultRegion) const {
  if (text.empty() || text.size() > kMaxInput) return std::nullopt;
  if (text.front() == '+') {
    PhoneNumber number;
    if (util().Parse(std::string(text), "ZZ", &number) == PhoneNumberUtil::NO_PARSING_ERROR && isValid(number)) {
      return toParsed(number);
    }
  } else if (const auto digits = separatedDigits(text); digits && digits->front() != '0') {
    if (const auto number = international(*digits); number && isValid(*number)) return toParsed(*number);
  }
  return parse(text, defaultRegion);
}

std::optional<ParsedPhoneNumber> PhoneNumbers::parseRecordNumber(std::string_view number, std::string_view country,
                                                                 const std::string& defaultRegion) const {
  const bool usableCountry = number.size() <= kMaxInput && digitsOnly(country) && country.size() <= 3 &&
                             mainRegion(static_cast<std::uint32_t>(std::stoul(std::string(country)))) != "ZZ";
  const auto digits =
      number.empty() || number.front() != '+' ? separatedDigits(number) : separatedDigits(number.substr(1));
  if (!usableCountry || !digits) return parse(number, defaultRegion, true);
  const std::uint32_t code = static_cast<std::uint32_t>(std::stoul(std::string(country)));
  // The readings in the record's country, best first: the number as written with its calling
  // code, then as a national number of the country (trunk prefix and all).
  std::vector<PhoneNumber> readings;
  if (number.front() == '+' || std::string_view(*digits).substr(0, country.size()) == country) {
    if (auto reading = international(*digits)) readings.push_back(*reading);
  }
  PhoneNumber national;
  if (util().Parse(*digits, mainRegion(code), &national) == PhoneNumberUtil::NO_PARSING_ERROR) {
    readings.push_back(national);
  }
  if (auto reading = international(std::string(country) + *digits)) readings.push_back(*reading);
  const auto inCountry = [&](const PhoneNumber& reading) {
    return static_cast<std::uint32_t>(reading.country_code()) == code;
  };
  for (const auto& reading : readings) {
    if (inCountry(reading) && isValid(reading)) return toParsed(reading);
  }
  for (const auto& reading : readings) {
    if (inCountry(reading) && util().IsPossibleNumber(reading)) return toParsed(reading);
  }
  return parse(number, defaultRegion, true);
}

std::optional<std::string> PhoneNumbers::formatInternational(std::string_view text,
                                                             const std::string& defaultRegion) const {
  auto parsed = parse(text, defaultRegion, true);
  if (!parsed) return std::nullopt;
  return formatInternational(*parsed);
}

std::string PhoneNumbers::formatInternational(const ParsedPhoneNumber& number) const {
  std::string out;
  util().Format(toNumber(number), PhoneNumberUtil::INTERNATIONAL, &out);
  return out;
}

std::vector<std::string> PhoneNumbers::supportedRegions() {
  std::set<std::string> regions;
  util().GetSupportedRegions(&regions);
  return {regions.begin(), regions.end()};
}

std::string PhoneNumbers::regionCode(const ParsedPhoneNumber& number) const {
  std::string region;
  util().GetRegionCodeForNumber(toNumber(number), &region);
  return region.empty() ? "ZZ" : region;
}

std::string PhoneNumbers::mainRegion(std::uint32_t callingCode) const {
  std::string region;
  util().GetRegionCodeForCountryCode(static_cast<int>(callingCode), &region);
  return region.empty() ? "ZZ" : region;
}

std::uint32_t PhoneNumbers::callingCode(const std::string& region) const {
  return static_cast<std::uint32_t>(util().GetCountryCodeForRegion(region));
}

}  // namespace tolvane::platform
