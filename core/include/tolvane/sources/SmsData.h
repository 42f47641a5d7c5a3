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
  // When the source says the message arrived, where it says so to the second (the API source).
  std::optional<std::chrono::system_clock::time_point> receivedAt = std::nullopt;
};

}  // namespace tolvane
