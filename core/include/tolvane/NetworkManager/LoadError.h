// SPDX-FileCopyrightText: 2026 The Nimbrel developers
// SPDX-License-Identifier: Apache-2.0

#pragma once

#include "tolvane/Export.h"

#include <chrono>
#include <functional>
#include <optional>
#include <string>

namespace tolvane {

// What kind of failure a load met: no answer at all, an answer outside 2xx, an answer or page
// that cannot be read, a page that holds nothing although it is not empty, no answer in time, or
// what this device has stored (the list of saved mailboxes) could not be read, before any request.
enum class LoadErrorKind { transport, status, undecodable, empty, timeout, storage };

// "transport", "status", "undecodable", "empty", "timeout", "storage".
TOLVANE_EXPORT const char* kindName(LoadErrorKind kind);

// Why something a caller asked for could not be read. Handed to a LoadErrorHandler before the
// empty (or partial) delivery of the same request, on the same thread, so that a caller who
// gets an empty list already knows whether it was empty or failed.
struct TOLVANE_EXPORT LoadError {
  std::string source;  // a number source's case name ("sim7") or a mailbox address
  std::string item;    // the part of it that failed ("message 12", a message page), empty for the whole source
  std::string cause;   // in words: "HTTP status 404", "Connection refused", "the answer does not decode: ..."
  LoadErrorKind kind = LoadErrorKind::transport;
  long statusCode = 0;  // the HTTP status when an answer arrived
  // How long a service that answered 429 or 503 asked callers to stay away (its Retry-After).
  std::optional<std::chrono::seconds> retryAfter = std::nullopt;

  // "sim7: HTTP status 404", "a@b.test, message 12: HTTP status 500".
  std::string describe() const { return source + (item.empty() ? "" : ", " + item) + ": " + cause; }
};

using LoadErrorHandler = std::function<void(const LoadError&)>;

}  // namespace tolvane
