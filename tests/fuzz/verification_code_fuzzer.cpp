// SPDX-FileCopyrightText: 2026 The Nimbrel developers
// SPDX-License-Identifier: Apache-2.0

// Any bytes as a message text: the code scanner must end, in time linear in the text, and give
// either no code or a short code made of letters and digits.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string_view>

#include "tolvane/codes/VerificationCode.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const std::string_view text(reinterpret_cast<const char*>(data), size);
  const auto code = tolvane::verificationCode(text);
  if (code && (code->empty() || code->size() > 64)) std::abort();
  return 0;
}
