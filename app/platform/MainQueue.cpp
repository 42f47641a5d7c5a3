#include "platform/MainQueue.h"

#include <QCoreApplication>
#include <QTimer>
#include <algorithm>
#include <cmath>

namespace nimbrel::platform {

void MainQueue::async(std::function<void()> task) {
  QCoreApplication* app = QCoreApplication::instance();
  if (app == nullptr || !task) return;
  // A queued call on the application object runs in the main thread's event loop, also when
  // posted from the main thread itself (never re-entrantly).
  QMetaObject::invokeMethod(app, [task = std::move(task)]() { task(); }, Qt::QueuedConnection);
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
