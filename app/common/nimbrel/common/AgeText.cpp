// SPDX-FileCopyrightText: 2026 The Nimbrel developers
// SPDX-License-Identifier: Apache-2.0

#include "nimbrel/common/AgeText.h"

#include <QLocale>

#include "nimbrel/platform/Localization.h"

namespace nimbrel {

// Minutes are truncated toward zero, so 59 seconds gives 0 minutes. A negative age also stays
// below 1, and both read as just now.
QString ageText(std::chrono::system_clock::duration age) {
  using namespace std::chrono;
  const auto minutesAgo = duration_cast<minutes>(age).count();
  if (minutesAgo < 1) return platform::localized("age_just_now");
  const QLocale locale;
  if (minutesAgo < 60) return platform::localized("age_minutes").arg(locale.toString(qlonglong(minutesAgo)));
  // Hours and days are whole units rounded down: 1500 minutes is 25 hours, which shows as 1 day.
  const auto hoursAgo = minutesAgo / 60;
  if (hoursAgo < 24) return platform::localized("age_hours").arg(locale.toString(qlonglong(hoursAgo)));
  return platform::localized("age_days").arg(locale.toString(qlonglong(hoursAgo / 24)));
}

}  // namespace nimbrel
