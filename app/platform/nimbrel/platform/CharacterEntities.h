// SPDX-FileCopyrightText: 2026 The Nimbrel developers
// SPDX-License-Identifier: Apache-2.0

#pragma once

#include <QString>

namespace nimbrel::platform {

// The text with its character references resolved for showing, as a browser shows them in text:
// every named one ("&amp;", "&euro;", "&eacute;", "&hellip;"), numeric ones ("&#39;",
// "&#x1F600;") and the legacy names a browser also takes without ";". A reference to an invalid
// code point shows as U+FFFD, as in a browser; anything that is no reference stays. Markup is
// not read. Linear in the length of the text.
QString resolveCharacterEntities(const QString& text);

}  // namespace nimbrel::platform
