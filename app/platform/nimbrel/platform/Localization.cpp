// SPDX-FileCopyrightText: 2026 The Nimbrel developers
// SPDX-License-Identifier: Apache-2.0

#include "nimbrel/platform/Localization.h"

#include <QCoreApplication>
#include <QTranslator>
#include <memory>
#include <vector>

namespace nimbrel::platform {

QString localized(const char* key) {
  // A null key yields an empty string instead of reaching qtTrId.
  if (key == nullptr) return {};
  return qtTrId(key);
}

QString installTranslations(const QLocale& locale) {
  // Owns the translators installed by the previous call, so each call replaces them instead of
  // stacking more.
  static std::vector<std::unique_ptr<QTranslator>> installed;
  for (auto& t : installed) QCoreApplication::removeTranslator(t.get());
  installed.clear();
  auto load = [](const QString& language) {
    auto translator = std::make_unique<QTranslator>();
    if (!translator->load(QStringLiteral(":/i18n/nimbrel_%1.qm").arg(language))) return false;
    QCoreApplication::installTranslator(translator.get());
    installed.push_back(std::move(translator));
    return true;
  };
  // English goes in first. Qt searches the translator installed last first, so the locale's
  // language overrides English and English fills its gaps.
  load(QStringLiteral("en"));
  const QString language = QLocale::languageToCode(locale.language());
  // When the locale's language has no loadable file, only English stays installed and "en" is
  // reported.
  if (language != QLatin1String("en") && load(language)) return language;
  return QStringLiteral("en");
}

}  // namespace nimbrel::platform
