// SPDX-FileCopyrightText: 2026 The Nimbrel developers
// SPDX-License-Identifier: Apache-2.0

#pragma once

#include "tolvane/Export.h"

#include <array>
#include <string_view>

namespace tolvane {

// The fixed numbers of the receiveSms site, in the order the source delivers them: full
// international numbers as digits, calling code first.
struct TOLVANE_EXPORT ReceiveSmsNumber {
  std::string_view country;
  std::string_view digits;
};

inline constexpr std::array<ReceiveSmsNumber, 24> kReceiveSmsNumbers = {{
    {"7", "79161234567"},    {"7", "79035551234"},    {"49", "4915123456789"}, {"49", "4917612345678"},
    {"1", "12015550123"},    {"1", "12025550147"},    {"1", "13105550182"},    {"1", "14155550164"},
    {"44", "447400123456"},  {"44", "447400987654"},  {"44", "447912345678"},  {"48", "48512345678"},
    {"48", "48601234567"},   {"380", "380501234567"}, {"380", "380671234567"}, {"43", "4366412345678"},
    {"43", "4367612345678"}, {"1", "16175550190"},    {"972", "972502345678"}, {"91", "918123456789"},
    {"91", "919876543210"},  {"31", "31612345678"},   {"31", "31687654321"},   {"33", "33612345678"},
}};

}  // namespace tolvane
