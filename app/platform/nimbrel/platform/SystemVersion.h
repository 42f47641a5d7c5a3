// SPDX-FileCopyrightText: 2026 The Nimbrel developers
// SPDX-License-Identifier: Apache-2.0

#pragma once

namespace nimbrel::platform {

// The operating-system version the application behaves for. The application runs the newest
// branches; tests override the version to exercise the branches for older systems.
int systemVersion();
void setSystemVersionForTesting(int majorVersion);  // 0 restores the default

inline constexpr int kDefaultSystemVersion = 17;

// Restores the default version when it goes out of scope.
class ScopedSystemVersion {
 public:
  explicit ScopedSystemVersion(int majorVersion) { setSystemVersionForTesting(majorVersion); }
  ~ScopedSystemVersion() { setSystemVersionForTesting(0); }
  ScopedSystemVersion(const ScopedSystemVersion&) = delete;
  ScopedSystemVersion& operator=(const ScopedSystemVersion&) = delete;
};

}  // namespace nimbrel::platform
