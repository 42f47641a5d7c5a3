#include "platform/MainQueue.h"

#include <QCoreApplication>
#include <QTimer>
#include <algorithm>
#include <cmath>
#include <deque>
#include <mutex>
#include <utility>

namespace nimbrel::platform {

namespace {

// Tasks wait here rather than inside Qt's event: the hand-over between threads then goes through
// a mutex that every tool sees, and the posted event carries nothing.
struct PendingTasks {
  std::mutex mutex;
  std::deque<std::function<void()>> tasks;
  bool drainPosted = false;
};

PendingTasks& pending() {
  static auto* queue = new PendingTasks();  // never destroyed: posts may come during exit
  return *queue;
}

// Runs the tasks present now; tasks they post wait for the next turn of the event loop.
void drain() {
  std::deque<std::function<void()>> batch;
  {
    std::lock_guard lock(pending().mutex);
    batch.swap(pending().tasks);
    pending().drainPosted = false;
  }
  for (auto& task : batch) task();
}

}  // namespace

void MainQueue::async(std::function<void()> task) {
  QCoreApplication* app = QCoreApplication::instance();
  if (app == nullptr || !task) return;
  bool post = false;
  {
    std::lock_guard lock(pending().mutex);
    pending().tasks.push_back(std::move(task));
    post = !std::exchange(pending().drainPosted, true);
  }
  // A queued call on the application object runs in the main thread's event loop, also when
  // posted from the main thread itself (never re-entrantly).
  if (post) QMetaObject::invokeMethod(app, [] { drain(); }, Qt::QueuedConnection);
}

void MainQueue::asyncAfter(double seconds, std::function<void()> task) {
  if (!task) return;
  if (!std::isfinite(seconds)) return;
  const double clamped = std::clamp(seconds, 0.0, 24.0 * 3600.0);
  const int milliseconds = static_cast<int>(std::ceil(clamped * 1000.0));
  // Timers belong to the thread that starts them, so the timer is started from the main queue.
  async([milliseconds, task = std::move(task)]() mutable {
    QTimer::singleShot(milliseconds, Qt::PreciseTimer, QCoreApplication::instance(), std::move(task));
  });
}

}  // namespace nimbrel::platform
