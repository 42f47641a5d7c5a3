// SPDX-FileCopyrightText: 2026 The Nimbrel developers
// SPDX-License-Identifier: Apache-2.0

#pragma once

#include <cstddef>
#include <functional>

namespace nimbrel::platform {

// The main queue: tasks run one at a time on the Qt event loop of the main thread, in the order
// they were posted. Posting is safe from any thread. Tasks posted before the application object
// exists, or after it is gone, are dropped.
class MainQueue {
 public:
  static void async(std::function<void()> task);
  // Runs the task on the main queue once `seconds` have passed (at least; never earlier).
  static void asyncAfter(double seconds, std::function<void()> task);
  // Tasks posted and not yet begun (observability for tests).
  static std::size_t pendingCount();

  // While an object of this class lives, delayed tasks wait on a clock that only `advance` moves,
  // so a test drives them instead of waiting them out; the delayed tasks still waiting when it
  // ends are dropped. One at a time, main thread only.
  class ManualTimers {
   public:
    ManualTimers();
    ~ManualTimers();
    // Runs the tasks posted so far, then moves the clock on by `seconds`, running each delayed
    // task that comes due in the order of its due time (with what it posts) on the way.
    void advance(double seconds);
    // Delayed tasks not yet due.
    std::size_t waiting() const;

    ManualTimers(const ManualTimers&) = delete;
    ManualTimers& operator=(const ManualTimers&) = delete;
  };
};

}  // namespace nimbrel::platform
