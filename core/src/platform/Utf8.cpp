// SPDX-FileCopyrightText: 2026 The Nimbrel developers
// SPDX-License-Identifier: Apache-2.0

#include "tolvane/platform/Utf8.h"

#include <unicode/utf8.h>

#include <algorithm>
#include <cstdint>

namespace tolvane::platform {

bool isValidUtf8(std::string_view bytes) {
  // ICU's strict decoder: overlong forms, surrogates and code points past U+10FFFF are errors.
  // Its offsets are 32-bit, so a huge text is walked in windows that end on a character boundary.
  const auto* p = reinterpret_cast<const std::uint8_t*>(bytes.data());
  std::size_t left = bytes.size();
  constexpr std::size_t kWindow = std::size_t{1} << 30;
  while (left > 0) {
    const auto length = static_cast<std::int32_t>(std::min(left, kWindow));
    std::int32_t i = 0;
    while (i < length) {
      // Near a window's end, a sequence that would cross it is left for the next window.
      if (length < static_cast<std::int32_t>(left) && i >= length - 4) break;
      UChar32 c;
      U8_NEXT(p, i, length, c);
      if (c < 0) return false;
    }
    p += i;
    left -= static_cast<std::size_t>(i);
  }
  return true;
}

void appendUtf8(std::string& out, char32_t cp) {
  if (cp < 0x80) {
    out += static_cast<char>(cp);
  } else if (cp < 0x800) {
    out += static_cast<char>(0xC0 | (cp >> 6));
    out += static_cast<char>(0x80 | (cp & 0x3F));
  } else if (cp < 0x10000) {
    out += static_cast<char>(0xE0 | (cp >> 12));
    out += static_cast<char>(0x80 | ((cp >> 6) & 0x3F));
    out += static_cast<char>(0x80 | (cp & 0x3F));
  } else {
    out += static_cast<char>(0xF0 | (cp >> 18));
    out += static_cast<char>(0x80 | ((cp >> 12) & 0x3F));
    out += static_cast<char>(0x80 | ((cp >> 6) & 0x3F));
    out += static_cast<char>(0x80 | (cp & 0x3F));
  }
}

}  // namespace tolvane::platform
