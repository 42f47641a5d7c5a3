#pragma once

#include <chrono>
#include <memory>
#include <optional>
#include <string>

#include "tolvane/sources/ServerType.h"

namespace tolvane {

namespace platform {
class PreferencesStore;
}

// How well a number source answered lately: when its numbers last loaded, the last failure and
// its kind, and how long the last load took.
struct SourceStatus {
  using TimePoint = std::chrono::system_clock::time_point;

  ServerType source = ServerType::sim7;
  std::optional<TimePoint> lastSuccess;
  std::optional<TimePoint> lastErrorAt;
  // "transport" (no answer), "status" (an answer outside 2xx), "undecodable" (a page or answer
  // that cannot be read), "empty" (a page that holds no numbers), "timeout".
  std::string lastErrorKind;
  std::string lastError;
  std::optional<std::chrono::milliseconds> lastDuration;

  // The latest load failed (or none ever succeeded after a failure).
  bool isDown() const { return lastErrorAt && (!lastSuccess || *lastErrorAt >= *lastSuccess); }
};

// Keeps each source's status across runs, in the preferences suite "sources".
class SourceStatusStore {
 public:
  SourceStatusStore();
  explicit SourceStatusStore(std::shared_ptr<platform::PreferencesStore> store);

  void recordSuccess(ServerType source, std::chrono::milliseconds duration,
                     SourceStatus::TimePoint at = std::chrono::system_clock::now());
  void recordFailure(ServerType source, const std::string& kind, const std::string& message,
                     std::chrono::milliseconds duration, SourceStatus::TimePoint at = std::chrono::system_clock::now());
  SourceStatus status(ServerType source) const;

 private:
  std::shared_ptr<platform::PreferencesStore> store_;
};

}  // namespace tolvane
