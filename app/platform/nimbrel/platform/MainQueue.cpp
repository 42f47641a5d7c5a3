// SPDX-FileCopyrightText: 2026 The Nimbrel developers
// SPDX-License-Identifier: Apache-2.0

#include "nimbrel/platform/MainQueue.h"

#include <QCoreApplication>
#include <QSocketNotifier>
#include <sys/eventfd.h>
#include <unistd.h>
#include <QTimer>
#include <algorithm>
#include <atomic>
#include <cstdint>
#include <cmath>
#include <deque>
#include <map>
#include <mutex>
#include <utility>

namespace nimbrel::platform {

namespace {

// Tasks wait here rather than inside a Qt event, and a worker wakes the main thread by writing to
// an eventfd: nothing is allocated on one thread and freed on another behind Qt's own (futex-based)
// locking, so the hand-over goes through this mutex, which every tool sees.
struct PendingTasks {
  std::mutex mutex;
  std::deque<std::function<void()>> tasks;
  bool drainPosted = false;
  std::atomic<int> wakeFd{-1};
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

// Runs on the main thread whenever an application object is created.
void setUpWakeUp() {
  auto& p = pending();
  int fd = p.wakeFd.load();
  if (fd < 0) {
    fd = ::eventfd(0, EFD_NONBLOCK | EFD_CLOEXEC);
    p.wakeFd.store(fd);
  }
  {
    // Tasks of an earlier application object died with it.
    std::lock_guard lock(p.mutex);
    p.tasks.clear();
    p.drainPosted = false;
  }
  if (fd < 0) return;
  std::uint64_t ignored = 0;
  while (::read(fd, &ignored, sizeof ignored) > 0) {
  }
  auto* notifier = new QSocketNotifier(fd, QSocketNotifier::Read, QCoreApplication::instance());
  QObject::connect(notifier, &QSocketNotifier::activated, notifier, [fd] {
    std::uint64_t count = 0;
    while (::read(fd, &count, sizeof count) > 0) {
    }
    drain();
  });
}

// The clock of MainQueue::ManualTimers; main thread only.
struct ManualClock {
  bool active = false;
  std::int64_t nowMs = 0;
  std::uint64_t posted = 0;  // keeps tasks due at the same time in posting order
  std::multimap<std::pair<std::int64_t, std::uint64_t>, std::function<void()>> waiting;
};

ManualClock& manualClock() {
  static ManualClock clock;
  return clock;
}

}  // namespace

Q_COREAPP_STARTUP_FUNCTION(setUpWakeUp)

void MainQueue::async(std::function<void()> task) {
  QCoreApplication* app = QCoreApplication::instance();
  if (app == nullptr || !task) return;
  bool post = false;
  {
    std::lock_guard lock(pending().mutex);
    pending().tasks.push_back(std::move(task));
    post = !std::exchange(pending().drainPosted, true);
  }
  if (!post) return;
  // The drain runs in the main thread's event loop, also when posted from the main thread itself
  // (never re-entrantly).
  if (const int fd = pending().wakeFd.load(); fd >= 0) {
    const std::uint64_t one = 1;
    if (::write(fd, &one, sizeof one) == static_cast<ssize_t>(sizeof one)) return;
  }
  QMetaObject::invokeMethod(
      app, [] { drain(); }, Qt::QueuedConnection);
}

std::size_t MainQueue::pendingCount() {
  std::lock_guard lock(pending().mutex);
  return pending().tasks.size();
}

void MainQueue::asyncAfter(double seconds, std::function<void()> task) {
  if (!task) return;
  if (!std::isfinite(seconds)) return;
  const double clamped = std::clamp(seconds, 0.0, 24.0 * 3600.0);
  const int milliseconds = static_cast<int>(std::ceil(clamped * 1000.0));
  // Timers belong to the thread that starts them, so the timer is started from the main queue.
  async([milliseconds, task = std::move(task)]() mutable {
    if (auto& clock = manualClock(); clock.active) {
      clock.waiting.emplace(std::make_pair(clock.nowMs + milliseconds, clock.posted++), std::move(task));
      return;
    }
    QTimer::singleShot(milliseconds, Qt::PreciseTimer, QCoreApplication::instance(), std::move(task));
  });
}

MainQueue::ManualTimers::ManualTimers() {
  auto& clock = manualClock();
  clock = ManualClock{};
  clock.active = true;
}

MainQueue::ManualTimers::~ManualTimers() { manualClock() = ManualClock{}; }

void MainQueue::ManualTimers::advance(double seconds) {
  auto& clock = manualClock();
  drain();
  const std::int64_t until = clock.nowMs + static_cast<std::int64_t>(std::llround(std::max(seconds, 0.0) * 1000.0));
  while (!clock.waiting.empty() && clock.waiting.begin()->first.first <= until) {
    auto first = clock.waiting.begin();
    clock.nowMs = first->first.first;
    auto task = std::move(first->second);
    clock.waiting.erase(first);
    task();
    drain();
  }
  clock.nowMs = until;
}

std::size_t MainQueue::ManualTimers::waiting() const { return manualClock().waiting.size(); }

}  // namespace nimbrel::platform
