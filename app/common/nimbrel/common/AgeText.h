// SPDX-FileCopyrightText: 2026 The Nimbrel developers
// SPDX-License-Identifier: Apache-2.0

#pragma once

#include <QString>
#include <chrono>

namespace nimbrel {

// How long ago something was seen, in the user's language and in the largest whole unit:
// "just now" under a minute, then "12 min ago", "3 h ago", "2 d ago". A time in the future (a
// clock that was set back) reads as just now.
QString ageText(std::chrono::system_clock::duration age);

}  // namespace nimbrel
