// SPDX-FileCopyrightText: 2026 The Nimbrel developers
// SPDX-License-Identifier: Apache-2.0

#pragma once

#include "tolvane/Export.h"

#include <cstddef>
#include <functional>
#include <memory>
#include <string>

namespace tolvane::platform {

// The shared concurrent background queue. Elastic: a task that finds every thread busy (running
// or blocked in a synchronous download) gets a new thread, up to kMaxThreads; threads that stay
// idle for a while retire. Tasks never run on the caller's thread.
class TOLVANE_EXPORT Dispatch {
 public:
  static constexpr std::size_t kMaxThreads = 64;

  static Dispatch& global();

  void async(std::function<void()> task);

  // Observability for tests and benchmarks.
  std::size_t threadCount() const;
  std::size_t idleThreadCount() const;
  // No task waiting and none running.
  bool isIdle() const;

  // How long an idle thread waits for work before it retires (tests shorten it).
  void setIdleTimeoutForTesting(int milliseconds);

  Dispatch(const Dispatch&) = delete;
  Dispatch& operator=(const Dispatch&) = delete;

  struct State;  // shared with the worker threads

 private:
  Dispatch();
  ~Dispatch();
  std::shared_ptr<State> state_;
};

// Tasks run one at a time, in the order they were submitted, on threads of the global pool.
class TOLVANE_EXPORT SerialQueue {
 public:
  explicit SerialQueue(std::string label);
  ~SerialQueue();

  void async(std::function<void()> task);

  // True while the calling thread runs a task of this queue.
  bool isCurrent() const;
  const std::string& label() const { return label_; }

  SerialQueue(const SerialQueue&) = delete;
  SerialQueue& operator=(const SerialQueue&) = delete;

 private:
  struct State;
  std::string label_;
  std::shared_ptr<State> state_;
};

}  // namespace tolvane::platform
