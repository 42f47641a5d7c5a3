// SPDX-FileCopyrightText: 2026 The Nimbrel developers
// SPDX-License-Identifier: Apache-2.0

#include "MessageText.h"

#include "tolvane/codes/VerificationCode.h"
#include "tolvane/support/StringHelpers.h"

namespace tolvane::codes {

std::string_view boundedPrefix(std::string_view text, std::size_t limit) {
  if (text.size() <= limit) return text;
  // Steps back over UTF-8 continuation bytes so the cut falls on a character start; text[limit]
  // exists because size exceeds limit.
  std::size_t end = limit;
  while (end > 0 && (static_cast<unsigned char>(text[end]) & 0xC0) == 0x80) --end;
  constexpr std::size_t kLongestWord = 256;
  // Looks back at most 256 bytes for whitespace, e.g. limit 10 on "code 482913 x" finds the space
  // at 4 and gives "code ".
  for (std::size_t i = end; i > 0 && end - i < kLongestWord; --i) {
    const char c = text[i - 1];
    if (c == ' ' || c == '\n' || c == '\t' || c == '\r') return text.substr(0, i);
  }
  // With no whitespace within reach, the character-boundary cut stands.
  return text.substr(0, end);
}

std::string mailBodyText(const EmailsData::EmailData& mail) {
  std::string body(boundedPrefix(mail.message, kCodeMarkupBytes));
  // Only a body containing '<' is converted; when conversion yields nothing, the raw prefix is
  // returned.
  if (body.find('<') != std::string::npos) {
    if (auto styled = convertHtmlToNSAttributedString(body)) body = styled->plainText();
  }
  return body;
}

}  // namespace tolvane::codes
