// SPDX-FileCopyrightText: 2026 The Nimbrel developers
// SPDX-License-Identifier: Apache-2.0

// Any bytes as a mail date, and through the other text helpers.
#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

#include "tolvane/support/StringHelpers.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const std::string_view text(reinterpret_cast<const char*>(data), size);
  (void)tolvane::formatDate(text);
  (void)tolvane::formatDate(text, std::string("UTC"));
  if (size < 1024) {
    std::string masked(text);
    tolvane::formattedPhoneNumber(masked, U'7', "+X (XXX) XXX-XX-XX");
    std::string reversed(text.rbegin(), text.rend());
    tolvane::formattedPhoneNumber(reversed, U'1', text);
    (void)tolvane::formatCurrency(text);
    (void)tolvane::formatMetersValue(text);
    (void)tolvane::validatePassword(text);
    (void)tolvane::validateLoginPhoneNumber(text);
    (void)tolvane::getLoginPhoneNumbers(text);
  }
  return 0;
}
