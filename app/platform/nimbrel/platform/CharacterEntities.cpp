// SPDX-FileCopyrightText: 2026 The Nimbrel developers
// SPDX-License-Identifier: Apache-2.0

#include "nimbrel/platform/CharacterEntities.h"

#include "tolvane/support/StringHelpers.h"

namespace nimbrel::platform {

QString resolveCharacterEntities(const QString& text) {
  // Text without an ampersand can hold no character reference, so it comes back unchanged and
  // skips the round trip through std::string.
  if (!text.contains(QLatin1Char('&'))) return text;
  return QString::fromStdString(tolvane::decodeHtmlCharacterReferences(text.toStdString()));
}

}  // namespace nimbrel::platform
