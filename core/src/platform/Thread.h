// SPDX-FileCopyrightText: 2026 The Nimbrel developers
// SPDX-License-Identifier: Apache-2.0

#pragma once

#include <optional>
#include <string>

namespace tolvane::platform {

// True exactly on the process's main thread (the one whose id is the process id).
bool isMainThread();

// The name given to the current thread by setCurrentThreadName, or no value when it has none.
std::optional<std::string> currentThreadName();
void setCurrentThreadName(std::string name);

// A stable text identifying the current thread, for threads without a name.
std::string currentThreadDescription();

}  // namespace tolvane::platform
