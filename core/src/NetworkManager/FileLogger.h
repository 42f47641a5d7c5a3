#pragma once

namespace tolvane {

// Kept for compatibility with callers that name it; it writes nothing.
class FileLogger {
 public:
  FileLogger() = default;
};

}  // namespace tolvane
