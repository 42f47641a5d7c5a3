// SPDX-FileCopyrightText: 2026 The Nimbrel developers
// SPDX-License-Identifier: Apache-2.0

#pragma once

#include "tolvane/Export.h"

#include <chrono>
#include <optional>
#include <string_view>

namespace tolvane {

// When to ask a remote service again while waiting for something new: every `interval` while
// it answers; after a failure twice as long each time, up to `longest`; after an answer that says
// when to come back (429 or 503 with Retry-After), no sooner than that. A Retry-After never
// shortens the back-off ("Retry-After: 0" on every failure still backs off).
class TOLVANE_EXPORT PollSchedule {
 public:
  using Duration = std::chrono::milliseconds;

  explicit PollSchedule(Duration interval, Duration longest = std::chrono::minutes(2));

  Duration nextDelay() const { return delay_; }
  void succeeded();
  void failed(std::optional<Duration> retryAfter = std::nullopt);

 private:
  Duration interval_;
  Duration longest_;
  Duration delay_;
  Duration backoff_;
};

// The delay of a Retry-After header: whole seconds ("120"), or an HTTP date after `now`. No value
// for anything else or for a past date; values beyond a day are taken as a day.
TOLVANE_EXPORT std::optional<std::chrono::seconds> parseRetryAfter(std::string_view value,
                                                                   std::chrono::system_clock::time_point now);

}  // namespace tolvane
