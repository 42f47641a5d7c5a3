// SPDX-FileCopyrightText: 2026 The Nimbrel developers
// SPDX-License-Identifier: Apache-2.0

#include "nimbrel/platform/SystemVersion.h"

#include <atomic>

namespace nimbrel::platform {

namespace {
// Zero means no override, and systemVersion then returns kDefaultSystemVersion. Relaxed order is
// enough because only this one value is shared between threads.
std::atomic<int> overrideVersion{0};
}

int systemVersion() {
  const int v = overrideVersion.load(std::memory_order_relaxed);
  return v > 0 ? v : kDefaultSystemVersion;
}

void setSystemVersionForTesting(int majorVersion) {
  // Any value of zero or below is stored as 0, which restores the default.
  overrideVersion.store(majorVersion > 0 ? majorVersion : 0, std::memory_order_relaxed);
}

}  // namespace nimbrel::platform
