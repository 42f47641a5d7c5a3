// SPDX-FileCopyrightText: 2026 The Nimbrel developers
// SPDX-License-Identifier: Apache-2.0

#pragma once

#include <chrono>
#include <optional>
#include <string>
#include <string_view>

// ICU-backed text services, the parts of the platform's Foundation that the text helpers use.
namespace tolvane::platform {

// Parses `text` with an ICU date pattern, non-lenient, in the default locale but always with
// the Gregorian calendar and ASCII digits, and in the time zone `timeZoneId` (the default time
// zone when absent). The whole text must match.
std::optional<std::chrono::system_clock::time_point> parseDate(std::string_view text, std::string_view pattern,
                                                               const std::optional<std::string>& timeZoneId = {});

// The characters of `text` in the Unicode decimal-digit category (Nd), in order, as UTF-8.
// Invalid UTF-8 sequences are skipped.
std::string decimalDigits(std::string_view text);

// Number of code points of valid UTF-8 text.
std::size_t codePointCount(std::string_view text);

// True when the ICU regular expression matches the entire text. A pattern that does not
// compile, or text that is not UTF-8, never matches.
bool matchesWholeText(std::string_view pattern, std::string_view text);

// `value` in the default locale's decimal style, grouping on and `groupingSeparator` between
// the groups. No value when ICU cannot format it.
std::optional<std::string> formatDecimalGrouped(double value, std::string_view groupingSeparator);

}  // namespace tolvane::platform
