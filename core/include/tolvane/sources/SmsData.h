// SPDX-FileCopyrightText: 2026 The Nimbrel developers
// SPDX-License-Identifier: Apache-2.0

#pragma once

#include "tolvane/Export.h"

#include <chrono>
#include <optional>
#include <string>

namespace tolvane {

// One received SMS, as its source shows it.
struct TOLVANE_EXPORT SmsData {
  std::string sender;
  std::string text;
  // The verification code as the source found it in the message as the page had it, before the
  // cleaning of `text` (which may join lines into one word); the inner value is empty when the
  // message holds none. Left unset by a record made elsewhere: its code is then looked for in
  // `text`. `verificationCode(sms)` answers either way.
  std::optional<std::optional<std::string>> pageCode = std::nullopt;
  // When the source says the message arrived. The API source says so to the second. The pages
  // give an age in whole units ("7 minutes ago"): then it is the time the page was read less that
  // age, and the message may have arrived up to `receivedWithin` (one unit) before it.
  std::optional<std::chrono::system_clock::time_point> receivedAt = std::nullopt;
  std::chrono::seconds receivedWithin{0};
};

}  // namespace tolvane
