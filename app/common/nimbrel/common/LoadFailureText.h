// SPDX-FileCopyrightText: 2026 The Nimbrel developers
// SPDX-License-Identifier: Apache-2.0

#pragma once

#include <QString>
#include <string_view>
#include <vector>

#include "tolvane/NetworkManager/LoadError.h"

namespace nimbrel {

// What the user is told about a failed load, one kind per line: no connection (refused, reset,
// no route), no answer in time, an answer too large to take, a service that asks to wait, any
// other answer outside 2xx, a page or answer that cannot be read, and what this device stored
// that cannot be read.
enum class LoadFailureKind { noConnection, timeout, tooLarge, wait, status, unreadable, storage };

// The kind of a failure. A transfer that ran out of time or that grew too large may reach here
// as a transport failure that only says so in its cause; the cause decides then.
LoadFailureKind loadFailureKind(const tolvane::LoadError& error);
// The same for a failure known only by its kind's name (kindName), its cause and its status, as
// the sources' status store keeps it.
LoadFailureKind loadFailureKind(std::string_view kindName, std::string_view cause, long statusCode);

// Why a load failed, in the user's language: "The server could not be reached.", "The server did
// not answer in time.", "The service asks to wait 30 s.", "The answer could not be read."
QString loadFailureCause(const tolvane::LoadError& error);

// What a list shows when it could not load: the headline (may be empty), each different cause
// on its own line (at most three), and the hint to pull down.
QString loadFailureText(const QString& headline, const std::vector<tolvane::LoadError>& errors);

// What a list of messages says after a load with failures: without a headline when the list
// itself failed, "Some messages could not be loaded." when only some of its messages did; empty
// without failures.
QString messagesFailureText(const std::vector<tolvane::LoadError>& errors);

// The technical detail behind the words, for whoever asks (a tooltip): each failure as the
// library described it ("sim7: Connection refused"), at most five, one a line; empty without
// failures.
QString loadFailureDetail(const std::vector<tolvane::LoadError>& errors);

}  // namespace nimbrel
