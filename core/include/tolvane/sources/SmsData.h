// SPDX-FileCopyrightText: 2026 The Nimbrel developers
// SPDX-License-Identifier: Apache-2.0

#pragma once

#include "tolvane/Export.h"

#include <string>

namespace tolvane {

// One received SMS, as its source shows it.
struct TOLVANE_EXPORT SmsData {
  std::string sender;
  std::string text;
};

}  // namespace tolvane
