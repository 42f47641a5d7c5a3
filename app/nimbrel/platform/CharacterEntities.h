// SPDX-FileCopyrightText: 2026 The Nimbrel developers
// SPDX-License-Identifier: Apache-2.0

#pragma once

#include <QString>

namespace nimbrel::platform {

// The text with its character references resolved for showing: "&amp;", "&quot;", "&lt;",
// "&gt;", "&apos;", "&nbsp;" and numeric ones ("&#39;", "&#x1F600;"). Anything else, a reference
// without its ";" or one for an invalid code point stays as it is. Markup is not read. Linear
// in the length of the text.
QString resolveCharacterEntities(const QString& text);

}  // namespace nimbrel::platform
