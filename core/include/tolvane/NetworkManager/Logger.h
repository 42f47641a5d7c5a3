// SPDX-FileCopyrightText: 2026 The Nimbrel developers
// SPDX-License-Identifier: Apache-2.0

#pragma once

#include "tolvane/Export.h"

#include <optional>
#include <string>
#include <string_view>

namespace tolvane {

// One-line diagnostics on standard output: level, origin tag and message. Debug lines are
// never written.
class TOLVANE_EXPORT Logger {
 public:
  enum class LogType { info, debug, error };

  static std::string rawValue(LogType type);
  static std::optional<LogType> logTypeFromRawValue(std::string_view rawValue);

  Logger();

  void log(LogType type, const std::string& message, const std::string& fileName, const std::string& functionName,
           int functionLine) const;

  // The exact line log() would write (without the line break), or no value for debug.
  std::optional<std::string> formatLine(LogType type, const std::string& message, const std::string& fileName,
                                        const std::string& functionName, int functionLine) const;

 private:
  const std::string tagFormat;
  const std::string logFormat;
};

}  // namespace tolvane
