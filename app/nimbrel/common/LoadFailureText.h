// SPDX-FileCopyrightText: 2026 The Nimbrel developers
// SPDX-License-Identifier: Apache-2.0

#pragma once

#include <QString>
#include <vector>

#include "tolvane/NetworkManager/LoadError.h"

namespace nimbrel {

// Why a load failed, in the user's language: "The server could not be reached.", "The server
// answered with HTTP status 503.", "The answer could not be read."
QString loadFailureCause(const tolvane::LoadError& error);

// What a list shows when it could not load: the headline (may be empty), each different cause
// on its own line (at most three), and the hint to pull down.
QString loadFailureText(const QString& headline, const std::vector<tolvane::LoadError>& errors);

}  // namespace nimbrel
