// SPDX-FileCopyrightText: 2026 The Nimbrel developers
// SPDX-License-Identifier: Apache-2.0

#pragma once

#include <chrono>
#include <cstddef>
#include <optional>
#include <string_view>

namespace tolvane {

struct SmsData;

// How long ago a page says a message arrived, in the whole units the page counts in: "7 minutes
// ago" is an age of 7 minutes in minutes, so the message arrived between 7 and 8 minutes before
// the page was made.
struct RelativeAge {
  std::chrono::seconds age{0};
  std::chrono::seconds unit{1};

  bool operator==(const RelativeAge&) const = default;
};

// The longest age text that is read; anything longer is no age.
inline constexpr std::size_t kMaxAgeTextBytes = 64;

// The age a page's text gives: "7 minutes ago", "1 minute ago", "7 min ago", "2h ago",
// "an hour ago", "3 days ago", "30 seconds ago", "just now", "yesterday" (letters in any case,
// words apart by spaces, tabs, line feeds or no-break spaces). The whole text must be the age;
// any other form, or a count of more than six digits, gives none.
std::optional<RelativeAge> readRelativeAge(std::string_view text);

// The age of a count of whole minutes, as a page writes it in an attribute ("7"); at most six
// digits.
std::optional<RelativeAge> readMinutes(std::string_view digits);

// Dates `sms` by an age read from a page at `readAt`: it arrived at `readAt` less the age, or
// up to one unit before that.
void dateByAge(SmsData& sms, const RelativeAge& age, std::chrono::system_clock::time_point readAt);

}  // namespace tolvane
