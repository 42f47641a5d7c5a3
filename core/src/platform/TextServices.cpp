// SPDX-FileCopyrightText: 2026 The Nimbrel developers
// SPDX-License-Identifier: Apache-2.0

#include "TextServices.h"

#include <memory>
#include <string>
#include <vector>

#include <unicode/decimfmt.h>
#include <unicode/dcfmtsym.h>
#include <unicode/locid.h>
#include <unicode/numfmt.h>
#include <unicode/parsepos.h>
#include <unicode/regex.h>
#include <unicode/smpdtfmt.h>
#include <unicode/timezone.h>
#include <unicode/uchar.h>
#include <unicode/unistr.h>
#include <unicode/utf8.h>

#include "tolvane/platform/Utf8.h"

namespace tolvane::platform {

namespace {

icu::UnicodeString fromUtf8(std::string_view text) {
  return icu::UnicodeString::fromUTF8(icu::StringPiece(text.data(), static_cast<int32_t>(text.size())));
}

std::string toUtf8(const icu::UnicodeString& text) {
  std::string out;
  text.toUTF8String(out);
  return out;
}

}  // namespace

namespace {

// A date format for a pattern in the user's locale with machine digits and calendar, and with a
// time zone where one is named; null when ICU refuses any of it (an unknown zone included).
std::unique_ptr<icu::SimpleDateFormat> makeDateFormat(std::string_view pattern,
                                                      const std::optional<std::string>& timeZoneId) {
  UErrorCode status = U_ZERO_ERROR;
  // The texts are machine dates: Gregorian years in ASCII digits whatever the user's calendar
  // (Buddhist, Islamic, Persian) and digits; the rest of the locale stays the user's.
  icu::Locale locale = icu::Locale::getDefault();
  locale.setKeywordValue("calendar", "gregorian", status);
  locale.setKeywordValue("numbers", "latn", status);
  if (U_FAILURE(status)) return nullptr;
  auto format = std::make_unique<icu::SimpleDateFormat>(fromUtf8(pattern), locale, status);
  if (U_FAILURE(status)) return nullptr;
  format->setLenient(false);
  // Non-lenient still lets ICU skip whitespace and accept partial literals; the whole text has
  // to match the pattern as written.
  format->setBooleanAttribute(UDAT_PARSE_ALLOW_WHITESPACE, false, status);
  format->setBooleanAttribute(UDAT_PARSE_ALLOW_NUMERIC, false, status);
  format->setBooleanAttribute(UDAT_PARSE_PARTIAL_LITERAL_MATCH, false, status);
  format->setBooleanAttribute(UDAT_PARSE_MULTIPLE_PATTERNS_FOR_MATCH, false, status);
  if (U_FAILURE(status)) return nullptr;
  if (timeZoneId) {
    std::unique_ptr<icu::TimeZone> zone(icu::TimeZone::createTimeZone(fromUtf8(*timeZoneId)));
    // An unknown identifier gives the "Etc/Unknown" zone; refuse rather than guess.
    icu::UnicodeString id;
    if (!zone || zone->getID(id) == icu::UnicodeString(u"Etc/Unknown")) return nullptr;
    format->adoptTimeZone(zone.release());
  }
  return format;
}

// The formats this thread made, by locale, pattern and zone: making one (locale data, the zone's
// rules) costs far more than a parse, and a page dates every message with the same pattern. ICU's
// formats are not to be shared between threads; each thread keeps its own few.
const icu::SimpleDateFormat* dateFormat(std::string_view pattern, const std::optional<std::string>& timeZoneId) {
  struct Made {
    std::string key;
    std::unique_ptr<icu::SimpleDateFormat> format;  // null: ICU refused it
  };
  thread_local std::vector<Made> made;
  constexpr std::size_t kMostKept = 8;
  std::string key = std::string(icu::Locale::getDefault().getName()) + '\n' + std::string(pattern) + '\n' +
                    (timeZoneId ? "z" + *timeZoneId : std::string());
  for (const auto& entry : made) {
    if (entry.key == key) return entry.format.get();
  }
  if (made.size() >= kMostKept) made.erase(made.begin());
  made.push_back({std::move(key), makeDateFormat(pattern, timeZoneId)});
  return made.back().format.get();
}

}  // namespace

std::optional<std::chrono::system_clock::time_point> parseDate(std::string_view text, std::string_view pattern,
                                                               const std::optional<std::string>& timeZoneId) {
  if (text.empty() || !isValidUtf8(text)) return std::nullopt;
  const icu::SimpleDateFormat* format = dateFormat(pattern, timeZoneId);
  if (!format) return std::nullopt;
  const icu::UnicodeString input = fromUtf8(text);
  icu::ParsePosition position(0);
  const UDate date = format->parse(input, position);
  if (position.getErrorIndex() != -1 || position.getIndex() != input.length()) return std::nullopt;
  // A time point counts nanoseconds in 64 bits: about 1678 to 2262. A date outside that cannot
  // be represented and is taken as unparsable (the check comes before any conversion overflows).
  using Duration = std::chrono::system_clock::duration;
  constexpr double kLatest =
      static_cast<double>(std::chrono::duration_cast<std::chrono::milliseconds>(Duration::max()).count() - 1);
  constexpr double kEarliest =
      static_cast<double>(std::chrono::duration_cast<std::chrono::milliseconds>(Duration::min()).count() + 1);
  if (!(date >= kEarliest && date <= kLatest)) return std::nullopt;
  const auto millis = std::chrono::milliseconds(static_cast<long long>(date));
  return std::chrono::system_clock::time_point(std::chrono::duration_cast<std::chrono::system_clock::duration>(millis));
}

std::string decimalDigits(std::string_view text) {
  std::string out;
  const auto* bytes = reinterpret_cast<const uint8_t*>(text.data());
  const auto length = static_cast<int32_t>(text.size());
  int32_t i = 0;
  while (i < length) {
    const int32_t start = i;
    UChar32 c;
    U8_NEXT(bytes, i, length, c);
    if (c >= 0 && u_charType(c) == U_DECIMAL_DIGIT_NUMBER) out.append(text.substr(start, i - start));
  }
  return out;
}

std::size_t codePointCount(std::string_view text) {
  std::size_t count = 0;
  for (unsigned char c : text) count += (c & 0xC0) != 0x80;
  return count;
}

bool matchesWholeText(std::string_view pattern, std::string_view text) {
  if (!isValidUtf8(text)) return false;
  UErrorCode status = U_ZERO_ERROR;
  UParseError parseError;
  std::unique_ptr<icu::RegexPattern> compiled(icu::RegexPattern::compile(fromUtf8(pattern), 0, parseError, status));
  if (U_FAILURE(status) || !compiled) return false;
  const icu::UnicodeString input = fromUtf8(text);
  std::unique_ptr<icu::RegexMatcher> matcher(compiled->matcher(input, status));
  if (U_FAILURE(status) || !matcher) return false;
  const bool matched = matcher->matches(status);
  return U_SUCCESS(status) && matched;
}

std::optional<std::string> formatDecimalGrouped(double value, std::string_view groupingSeparator) {
  UErrorCode status = U_ZERO_ERROR;
  std::unique_ptr<icu::NumberFormat> format(
      icu::NumberFormat::createInstance(icu::Locale::getDefault(), UNUM_DECIMAL, status));
  if (U_FAILURE(status) || !format) return std::nullopt;
  auto* decimal = dynamic_cast<icu::DecimalFormat*>(format.get());
  if (!decimal) return std::nullopt;
  icu::DecimalFormatSymbols symbols(*decimal->getDecimalFormatSymbols());
  symbols.setSymbol(icu::DecimalFormatSymbols::kGroupingSeparatorSymbol, fromUtf8(groupingSeparator));
  symbols.setSymbol(icu::DecimalFormatSymbols::kMonetaryGroupingSeparatorSymbol, fromUtf8(groupingSeparator));
  decimal->setDecimalFormatSymbols(symbols);
  decimal->setGroupingUsed(true);
  icu::UnicodeString out;
  decimal->format(value, out);
  return toUtf8(out);
}

}  // namespace tolvane::platform
