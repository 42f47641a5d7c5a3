// SPDX-FileCopyrightText: 2026 The Nimbrel developers
// SPDX-License-Identifier: Apache-2.0

#pragma once

#include <QLocale>
#include <QString>

namespace nimbrel::platform {

// The text of a localisation key in the current language; the key itself when no language has
// a text for it.
QString localized(const char* key);

// Loads the texts for the locale's language over the English ones (which fill any gap).
// Returns the language that was loaded on top ("en" when only English was).
QString installTranslations(const QLocale& locale = QLocale::system());

}  // namespace nimbrel::platform
