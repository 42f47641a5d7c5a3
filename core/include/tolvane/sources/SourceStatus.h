// SPDX-FileCopyrightText: 2026 The Nimbrel developers
// SPDX-License-Identifier: Apache-2.0

#pragma once

#include "tolvane/Export.h"

#include <chrono>
#include <memory>
#include <optional>
#include <string>

#include "tolvane/NetworkManager/LoadError.h"
#include "tolvane/sources/ServerType.h"

namespace tolvane {

namespace platform {
class PreferencesStore;
}

// How well a number source answered lately: when its numbers last loaded, the last failure and
// its kind, and how long the last load took.
struct TOLVANE_EXPORT SourceStatus {
  using TimePoint = std::chrono::system_clock::time_point;

  ServerType source = ServerType::sim7;
  std::optional<TimePoint> lastSuccess;
  std::optional<TimePoint> lastErrorAt;
  // kindName of a LoadErrorKind: "transport" (no answer), "status" (an answer outside 2xx),
  // "undecodable" (a page or answer that cannot be read), "empty" (an answer that holds no
  // numbers), "timeout" (no answer in time).
  std::string lastErrorKind;
  std::string lastError;
  std::optional<std::chrono::milliseconds> lastDuration;

  // The latest load failed (or none ever succeeded after a failure).
  bool isDown() const { return lastErrorAt && (!lastSuccess || *lastErrorAt >= *lastSuccess); }
};

// Keeps each source's status across runs, in the preferences suite "sources". Safe from several
// threads and processes.
class TOLVANE_EXPORT SourceStatusStore {
 public:
  // The suite's one shared store.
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

// Times one load of a source's numbers and records how it went, once: the first failure the
// library reported for the source itself (a message page's failure is not the source's), a list
// without numbers ("empty"), or success. Copies share the load; the handler may be called from
// any thread. Used by every caller that loads numbers (the command-line tool, the application).
class TOLVANE_EXPORT SourceLoadProbe {
 public:
  SourceLoadProbe(std::shared_ptr<SourceStatusStore> store, ServerType source);

  // Keeps the failure reports of this load and hands each on to `next`, if there is one.
  LoadErrorHandler handler(LoadErrorHandler next = nullptr) const;
  // The load delivered its last list, of `numbers` numbers: records the outcome.
  void finished(std::size_t numbers) const;
  // The load delivered a list of `numbers` numbers; the source's last delivery of the request
  // (deliveriesPerRequest: onlineSim's first, always empty one is not its answer) records the
  // outcome. Any thread.
  void delivered(std::size_t numbers) const;
  // No last list came in time: records a "timeout" unless a failure was reported.
  void timedOut() const;

 private:
  struct State;
  void record(std::optional<std::size_t> numbers) const;
  std::shared_ptr<State> state_;
};

}  // namespace tolvane
