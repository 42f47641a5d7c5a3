// SPDX-FileCopyrightText: 2026 The Nimbrel developers
// SPDX-License-Identifier: Apache-2.0

#pragma once

namespace tolvane {

// Kept for compatibility with callers that name it; it writes nothing.
class FileLogger {
 public:
  FileLogger() = default;
};

}  // namespace tolvane
