// SPDX-FileCopyrightText: 2026 The Nimbrel developers
// SPDX-License-Identifier: Apache-2.0

#include "nimbrel/common/LoadFailureText.h"

#include <QStringList>
#include <algorithm>
#include <cctype>

#include "nimbrel/platform/Localization.h"

namespace nimbrel {

namespace {

bool containsIgnoringCase(std::string_view text, std::string_view part) {
  const auto found = std::search(text.begin(), text.end(), part.begin(), part.end(), [](char a, char b) {
    // Going through unsigned char keeps tolower defined for bytes above 127.
    return std::tolower(static_cast<unsigned char>(a)) == std::tolower(static_cast<unsigned char>(b));
  });
  return found != text.end();
}

// A transport failure as the transfer library words it: "Operation timed out after 30001
// milliseconds", "Connection timed out after ...", "Resolving timed out after ...", or the
// limit on an answer's size ("response larger than 33554432 bytes").
LoadFailureKind transportKind(std::string_view cause) {
  // "timed out" is checked first; any wording matching neither phrase counts as no connection.
  if (containsIgnoringCase(cause, "timed out")) return LoadFailureKind::timeout;
  if (containsIgnoringCase(cause, "response larger than")) return LoadFailureKind::tooLarge;
  return LoadFailureKind::noConnection;
}

LoadFailureKind statusKind(long statusCode) {
  // Only 429 means wait; every other code is a plain status failure.
  return statusCode == 429 ? LoadFailureKind::wait : LoadFailureKind::status;
}

}  // namespace

LoadFailureKind loadFailureKind(const tolvane::LoadError& error) {
  switch (error.kind) {
    case tolvane::LoadErrorKind::transport:
      return transportKind(error.cause);
    case tolvane::LoadErrorKind::timeout:
      return LoadFailureKind::timeout;
    case tolvane::LoadErrorKind::status:
      // A 503 that names its wait is a service asking to be left alone for a while too.
      if (error.statusCode == 503 && error.retryAfter) return LoadFailureKind::wait;
      return statusKind(error.statusCode);
    case tolvane::LoadErrorKind::undecodable:
    case tolvane::LoadErrorKind::empty:
      return LoadFailureKind::unreadable;
    case tolvane::LoadErrorKind::storage:
      return LoadFailureKind::storage;
  }
  // This is reached only for a kind value outside the listed cases.
  return LoadFailureKind::noConnection;
}

LoadFailureKind loadFailureKind(std::string_view kindName, std::string_view cause, long statusCode) {
  using tolvane::LoadErrorKind;
  // The kind is matched by name against each known kind, and an unknown name is judged by the
  // cause as a transport failure.
  for (LoadErrorKind kind : {LoadErrorKind::transport, LoadErrorKind::status, LoadErrorKind::undecodable,
                             LoadErrorKind::empty, LoadErrorKind::timeout, LoadErrorKind::storage}) {
    if (kindName == tolvane::kindName(kind)) {
      // The rebuilt error has no Retry-After, so a 503 from this path reads as a status failure,
      // not a wait.
      return loadFailureKind(tolvane::LoadError{{}, {}, std::string(cause), kind, statusCode});
    }
  }
  return transportKind(cause);
}

QString loadFailureCause(const tolvane::LoadError& error) {
  switch (loadFailureKind(error)) {
    case LoadFailureKind::noConnection:
      // No connection drops out of the switch to the unreachable text below.
      break;
    case LoadFailureKind::timeout:
      return platform::localized("failureTimeout");
    case LoadFailureKind::tooLarge:
      return platform::localized("failureTooLarge");
    case LoadFailureKind::wait:
      // A wait names its length only when the Retry-After count is positive; otherwise the service
      // simply reads as busy.
      if (error.retryAfter && error.retryAfter->count() > 0) {
        return platform::localized("failureWait").arg(static_cast<qlonglong>(error.retryAfter->count()));
      }
      return platform::localized("failureBusy");
    case LoadFailureKind::status:
      return platform::localized("failureStatus").arg(error.statusCode);
    case LoadFailureKind::unreadable:
      return platform::localized("failureUnreadable");
    case LoadFailureKind::storage:
      return platform::localized("failureStorage");
  }
  return platform::localized("failureUnreachable");
}

QString loadFailureText(const QString& headline, const std::vector<tolvane::LoadError>& errors) {
  // At most three distinct causes are kept, in first-seen order: five timeouts and a 500 give two
  // lines.
  constexpr int kMostCauses = 3;
  QStringList lines;
  // Without a headline, the causes come first.
  if (!headline.isEmpty()) lines << headline;
  QStringList causes;
  for (const auto& error : errors) {
    const QString cause = loadFailureCause(error);
    if (!causes.contains(cause)) causes << cause;
    if (causes.size() == kMostCauses) break;
  }
  // The pull-to-retry hint always ends the text, so with no errors it follows the headline alone.
  lines << causes << platform::localized("pullToRetry");
  return lines.join(QLatin1Char('\n'));
}

QString messagesFailureText(const std::vector<tolvane::LoadError>& errors) {
  // No errors give an empty text, which LoadFailureLine reads as not failed.
  if (errors.empty()) return {};
  // The partly-unavailable headline appears only when every error names an item.
  const bool listed =
      std::none_of(errors.begin(), errors.end(), [](const tolvane::LoadError& error) { return error.item.empty(); });
  return loadFailureText(listed ? platform::localized("messagesPartlyUnavailable") : QString(), errors);
}

QString loadFailureDetail(const std::vector<tolvane::LoadError>& errors) {
  // At most five distinct describe() lines are kept, each cut to 200 characters. Duplicates are
  // removed after cutting, so lines that differ only past 200 characters count once.
  constexpr int kMostLines = 5;
  constexpr int kLongestLine = 200;
  QStringList lines;
  for (const auto& error : errors) {
    const QString line = QString::fromStdString(error.describe()).left(kLongestLine);
    if (!lines.contains(line)) lines << line;
    if (lines.size() == kMostLines) break;
  }
  return lines.join(QLatin1Char('\n'));
}

}  // namespace nimbrel
