// SPDX-FileCopyrightText: 2026 The Nimbrel developers
// SPDX-License-Identifier: Apache-2.0

#pragma once

#include <QElapsedTimer>
#include <QTimer>

#include <algorithm>
#include <fstream>

namespace nimbrel::bench {

// Nanoseconds the calling thread has waited for a core; 0 where the kernel does not say.
inline long long runDelayNs() {
  std::ifstream in("/proc/thread-self/schedstat");
  long long running = 0, waiting = 0;
  if (!(in >> running >> waiting)) return 0;
  return waiting;
}

// The main thread's responsiveness: a 5 ms timer that records the largest gap between two of its
// ticks, i.e. the longest time the event loop spent on one thing. On a shared machine a gap also
// holds the time the thread sat runnable while other processes had the cores; the kernel counts
// that per thread (schedstat's run delay), and it is taken out of each gap so that what remains
// is the application's own stall: work or blocking on the main thread.
class StallProbe {
 public:
  StallProbe() {
    timer_.setInterval(5);
    timer_.setTimerType(Qt::PreciseTimer);
    QObject::connect(&timer_, &QTimer::timeout, [this] { tick(); });
    lastDelayNs_ = runDelayNs();
    clock_.start();
    timer_.start();
  }
  qint64 largestStallMs() const { return largestStall_; }
  qint64 largestGapMs() const { return largestGap_; }

 private:
  void tick() {
    const qint64 gap = clock_.restart();
    const long long delay = runDelayNs();
    const qint64 waitedMs = (delay - lastDelayNs_) / 1000000;
    lastDelayNs_ = delay;
    largestGap_ = std::max(largestGap_, gap);
    largestStall_ = std::max(largestStall_, gap - waitedMs);
  }

  QTimer timer_;
  QElapsedTimer clock_;
  long long lastDelayNs_ = 0;
  qint64 largestGap_ = 0;
  qint64 largestStall_ = 0;
};

}  // namespace nimbrel::bench
