// SPDX-FileCopyrightText: 2026 The Nimbrel developers
// SPDX-License-Identifier: Apache-2.0

#include "tolvane/support/PollSchedule.h"

#include <algorithm>
#include <ctime>
#include <string>

namespace tolvane {

namespace {
// Upper bound on every delay parseRetryAfter returns, whether the header gave seconds or a date.
constexpr std::chrono::seconds kLongestRetryAfter = std::chrono::hours(24);
}

// Clamping the interval to at least one Duration unit, and the ceiling to at least the interval,
// keeps the doubling in failed() positive and stops its cap from falling below the interval.
PollSchedule::PollSchedule(Duration interval, Duration longest)
    : interval_(std::max(interval, Duration(1))),
      longest_(std::max(longest, interval_)),
      delay_(interval_),
      backoff_(interval_) {}

void PollSchedule::succeeded() {
  backoff_ = interval_;
  delay_ = interval_;
}

void PollSchedule::failed(std::optional<Duration> retryAfter) {
  // The doubling is capped at longest_. With a 30 s interval and a 300 s ceiling, failures give
  // 60, 120, 240, 300, 300; succeeded() resets to the interval.
  backoff_ = std::min(backoff_ * 2, longest_);
  // The server may ask for a longer wait, never for a shorter one than the back-off.
  delay_ = retryAfter ? std::max(*retryAfter, backoff_) : backoff_;
}

std::optional<std::chrono::seconds> parseRetryAfter(std::string_view value, std::chrono::system_clock::time_point now) {
  while (!value.empty() && (value.front() == ' ' || value.front() == '\t')) value.remove_prefix(1);
  while (!value.empty() && (value.back() == ' ' || value.back() == '\t')) value.remove_suffix(1);
  if (value.empty() || value.size() > 64) return std::nullopt;
  if (value.find_first_not_of("0123456789") == std::string_view::npos) {
    // Ten or more digits exceed the cap anyway, and returning here keeps stol from overflowing.
    if (value.size() > 9) return kLongestRetryAfter;
    return std::min(std::chrono::seconds(std::stol(std::string(value))), kLongestRetryAfter);
  }
  // IMF-fixdate, e.g. "Wed, 21 Oct 2015 07:28:00 GMT".
  std::tm date{};
  const std::string text(value);
  const char* end = strptime(text.c_str(), "%a, %d %b %Y %H:%M:%S GMT", &date);
  if (!end || *end != '\0') return std::nullopt;
  // timegm reads the parsed fields as UTC, matching the literal GMT in the format.
  const auto at = std::chrono::system_clock::from_time_t(timegm(&date));
  // A date at or before now gives no value rather than a zero wait.
  if (at <= now) return std::nullopt;
  return std::min(std::chrono::duration_cast<std::chrono::seconds>(at - now), kLongestRetryAfter);
}

}  // namespace tolvane
