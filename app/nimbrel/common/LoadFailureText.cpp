// SPDX-FileCopyrightText: 2026 The Nimbrel developers
// SPDX-License-Identifier: Apache-2.0

#include "nimbrel/common/LoadFailureText.h"

#include <QStringList>

#include "nimbrel/platform/Localization.h"

namespace nimbrel {

QString loadFailureCause(const tolvane::LoadError& error) {
  // Transport failures, and any kind the cases do not name, fall through to the unreachable text
  // after the switch.
  switch (error.kind) {
    case tolvane::LoadErrorKind::transport:
      break;
    case tolvane::LoadErrorKind::timeout:
      return platform::localized("failureTimeout");
    case tolvane::LoadErrorKind::status:
      // The status code fills the text's placeholder, for example 503.
      return platform::localized("failureStatus").arg(error.statusCode);
    case tolvane::LoadErrorKind::undecodable:
    // An undecodable answer and an empty one share one text.
    case tolvane::LoadErrorKind::empty:
      return platform::localized("failureUnreadable");
    case tolvane::LoadErrorKind::storage:
      return platform::localized("failureStorage");
  }
  return platform::localized("failureUnreachable");
}

QString loadFailureText(const QString& headline, const std::vector<tolvane::LoadError>& errors) {
  // Once three different causes are gathered the loop stops, so later errors are not examined.
  constexpr int kMostCauses = 3;
  QStringList lines;
  if (!headline.isEmpty()) lines << headline;
  QStringList causes;
  for (const auto& error : errors) {
    const QString cause = loadFailureCause(error);
    // Errors with the same cause give one line: two timeouts and a 503 give two lines.
    if (!causes.contains(cause)) causes << cause;
    if (causes.size() == kMostCauses) break;
  }
  // The retry hint always comes last, even when errors is empty and no cause is listed.
  lines << causes << platform::localized("pullToRetry");
  return lines.join(QLatin1Char('\n'));
}

}  // namespace nimbrel
