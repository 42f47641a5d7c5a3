// SPDX-FileCopyrightText: 2026 The Nimbrel developers
// SPDX-License-Identifier: Apache-2.0

#pragma once

// Shared checks of the scraper fuzz targets: every record must be well formed.
#include <cstdlib>

#include "tolvane/sources/ParcerProtocol.h"

namespace nimbrel::fuzz {

inline void checkNumbers(const tolvane::TelefonDataList& list, tolvane::ServerType type) {
  for (const auto& data : list) {
    if (!data || data->serverType != type || data->number.empty() || data->country.empty()) std::abort();
    for (char c : data->country) {
      if (c < '0' || c > '9') std::abort();
    }
  }
}

}  // namespace nimbrel::fuzz
