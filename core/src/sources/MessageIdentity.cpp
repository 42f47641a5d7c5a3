// SPDX-FileCopyrightText: 2026 The Nimbrel developers
// SPDX-License-Identifier: Apache-2.0

#include "tolvane/sources/MessageIdentity.h"

#include <cstdint>
#include <unordered_map>

namespace tolvane {

namespace {

// The length of the white space that starts `text` at `at`, 0 when there is none. UTF-8 of
// U+0085, U+00A0, U+1680, U+2000-U+200A, U+2028, U+2029, U+202F, U+205F and U+3000.
std::size_t spaceAt(std::string_view text, std::size_t at) {
  const auto byte = [&](std::size_t i) { return static_cast<std::uint8_t>(text[i]); };
  const std::size_t left = text.size() - at;
  const std::uint8_t c = byte(at);
  if (c == ' ' || (c >= '\t' && c <= '\r')) return 1;
  if (c == 0xC2 && left >= 2 && (byte(at + 1) == 0x85 || byte(at + 1) == 0xA0)) return 2;
  if (left < 3) return 0;
  const std::uint8_t c1 = byte(at + 1), c2 = byte(at + 2);
  if (c == 0xE1 && c1 == 0x9A && c2 == 0x80) return 3;
  if (c == 0xE2 && c1 == 0x80 && (c2 <= 0x8A || c2 == 0xA8 || c2 == 0xA9 || c2 == 0xAF)) return 3;
  if (c == 0xE2 && c1 == 0x81 && c2 == 0x9F) return 3;
  if (c == 0xE3 && c1 == 0x80 && c2 == 0x80) return 3;
  return 0;
}

}  // namespace

std::string normalisedWhitespace(std::string_view text) {
  std::string out;
  out.reserve(text.size());
  bool pendingSpace = false;
  for (std::size_t at = 0; at < text.size();) {
    if (const std::size_t space = spaceAt(text, at)) {
      pendingSpace = !out.empty();
      at += space;
      continue;
    }
    if (pendingSpace) out += ' ';
    pendingSpace = false;
    out += text[at++];
  }
  return out;
}

std::vector<std::string> numberedIdentities(const std::vector<std::string>& bases) {
  std::vector<std::string> out(bases.size());
  std::unordered_map<std::string, std::size_t> seen;
  for (std::size_t i = bases.size(); i-- > 0;) {
    const std::size_t n = seen[bases[i]]++;
    // Digits after the last '#': no two pairs of base and number give the same identity.
    out[i] = bases[i] + '#' + std::to_string(n);
  }
  return out;
}

std::vector<std::string> messageIdentities(const std::vector<SmsData>& messages) {
  std::vector<std::string> bases;
  bases.reserve(messages.size());
  for (const auto& sms : messages) {
    // The sender's length first, so that no sender and text run into another pair.
    const std::string sender = normalisedWhitespace(sms.sender);
    bases.push_back(std::to_string(sender.size()) + ':' + sender + normalisedWhitespace(sms.text));
  }
  return numberedIdentities(bases);
}

std::vector<std::string> messageIdentities(const std::vector<EmailsData::EmailData>& messages) {
  std::vector<std::string> bases;
  bases.reserve(messages.size());
  for (const auto& mail : messages) bases.push_back(std::to_string(mail.id));
  return numberedIdentities(bases);
}

}  // namespace tolvane
