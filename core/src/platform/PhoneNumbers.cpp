#include "tolvane/platform/PhoneNumbers.h"

#include <phonenumbers/phonenumber.pb.h>
#include <phonenumbers/phonenumberutil.h>
#include <unicode/locid.h>

#include <algorithm>
#include <cctype>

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
  PhoneNumber number;
  const bool parsed = util().Parse(input, defaultRegion, &number) == PhoneNumberUtil::NO_PARSING_ERROR;
  // Calling code first, no "+" (as some sources list numbers): read as international when that
  // is a valid number and the text is no valid number of the default region, or when it starts
  // with the default region's own calling code (national numbers are written with a trunk
  // prefix or without the code, so 4915123456789 in Germany is +49 1512 3456789).
  const bool digits = digitsOnly(text) && text.front() != '0';
  const std::string ownCode = std::to_string(util().GetCountryCodeForRegion(defaultRegion));
  const bool startsWithOwnCode = digits && ownCode != "0" && text.substr(0, ownCode.size()) == ownCode;
  auto international = [&]() -> std::optional<ParsedPhoneNumber> {
    PhoneNumber candidate;
    if (util().Parse("+" + input, "ZZ", &candidate) == PhoneNumberUtil::NO_PARSING_ERROR && isValid(candidate)) {
      return toParsed(candidate);
    }
    return std::nullopt;
  };
  if (startsWithOwnCode) {
    if (auto found = international()) return found;
  }
  if (parsed && isValid(number)) return toParsed(number);
  if (digits && !startsWithOwnCode) {
    if (auto found = international()) return found;
  }
  // Without validation any parseable number will do.
  if (parsed && ignoreType) return toParsed(number);
  return std::nullopt;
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
