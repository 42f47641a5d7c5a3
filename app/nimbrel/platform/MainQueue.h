#pragma once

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
};

}  // namespace nimbrel::platform
