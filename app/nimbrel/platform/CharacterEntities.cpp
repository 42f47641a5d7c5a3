// SPDX-FileCopyrightText: 2026 The Nimbrel developers
// SPDX-License-Identifier: Apache-2.0

#include "nimbrel/platform/CharacterEntities.h"

#include <array>
#include <utility>

namespace nimbrel::platform {

namespace {

constexpr qsizetype kLongestReference = 10;  // "&#x10FFFF;" and every name below fit

// The code point of the reference between '&' and ';', or 0 when it is none this knows.
char32_t codePointOf(QStringView name) {
  static constexpr std::array<std::pair<const char*, char32_t>, 6> kNamed = {{
      {"amp", U'&'},
      {"lt", U'<'},
      {"gt", U'>'},
      {"quot", U'"'},
      {"apos", U'\''},
      {"nbsp", U'\u00A0'},
  }};
  if (name.size() >= 2 && name[0] == QLatin1Char('#')) {
    const bool hex = name[1] == QLatin1Char('x') || name[1] == QLatin1Char('X');
    const QStringView digits = name.mid(hex ? 2 : 1);
    if (digits.isEmpty()) return 0;
    bool ok = false;
    const uint value = digits.toUInt(&ok, hex ? 16 : 10);
    // No surrogates, nothing past Unicode, no control characters but the usual white space.
    if (!ok || value == 0 || value > 0x10FFFF || (value >= 0xD800 && value <= 0xDFFF)) return 0;
    if (value < 0x20 && value != '\t' && value != '\n' && value != '\r') return 0;
    return static_cast<char32_t>(value);
  }
  for (const auto& [entity, codePoint] : kNamed) {
    if (name == QLatin1String(entity)) return codePoint;
  }
  return 0;
}

}  // namespace

QString resolveCharacterEntities(const QString& text) {
  if (!text.contains(QLatin1Char('&'))) return text;
  QString out;
  out.reserve(text.size());
  qsizetype i = 0;
  while (i < text.size()) {
    if (text[i] != QLatin1Char('&')) {
      out += text[i++];
      continue;
    }
    // Only a short look ahead for the ';', so the whole walk stays linear.
    qsizetype end = -1;
    for (qsizetype j = i + 1; j < text.size() && j - i <= kLongestReference; ++j) {
      if (text[j] == QLatin1Char(';')) {
        end = j;
        break;
      }
    }
    if (end > i + 1) {
      if (const char32_t codePoint = codePointOf(QStringView(text).mid(i + 1, end - i - 1))) {
        out += QString::fromUcs4(&codePoint, 1);
        i = end + 1;
        continue;
      }
    }
    out += text[i++];
  }
  return out;
}

}  // namespace nimbrel::platform
