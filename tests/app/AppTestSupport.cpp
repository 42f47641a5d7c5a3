#include "AppTestSupport.h"

#include <gtest/gtest.h>

#include <QApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QWidget>

namespace nimbrel::test {

bool processEventsUntil(const std::function<bool()>& condition, std::chrono::milliseconds limit) {
  QElapsedTimer timer;
  timer.start();
  while (!condition()) {
    if (timer.elapsed() > limit.count()) return false;
    QApplication::processEvents(QEventLoop::AllEvents, 20);
    QApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
  }
  return true;
}

::testing::AssertionResult releasedWithWhatItMade(const std::weak_ptr<void>& screen,
                                                  const std::vector<QPointer<QObject>>& made) {
  if (!processEventsUntil([&] { return screen.expired(); }))
    return ::testing::AssertionFailure() << "the screen is still held";
  for (std::size_t i = 0; i < made.size(); ++i) {
    if (!made[i].isNull()) {
      return ::testing::AssertionFailure() << "object " << i << " (" << made[i]->metaObject()->className() << ' '
                                           << made[i]->objectName().toStdString() << ") outlived its screen";
    }
  }
  return ::testing::AssertionSuccess();
}

void processEventsFor(std::chrono::milliseconds duration) {
  QElapsedTimer timer;
  timer.start();
  while (timer.elapsed() < duration.count()) {
    QApplication::processEvents(QEventLoop::AllEvents, 10);
    QApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
  }
}

std::string captureStdout(const std::function<void()>& code) {
  testing::internal::CaptureStdout();
  code();
  std::fflush(stdout);
  return testing::internal::GetCapturedStdout();
}

QImage grabWidget(QWidget* widget, const QString& name) {
  // Pending layout requests first, so that the picture shows the current geometry.
  QApplication::sendPostedEvents(nullptr, QEvent::LayoutRequest);
  QApplication::processEvents();
  const QImage image = widget->grab().toImage();
  const QString dir = qEnvironmentVariable("NIMBREL_SCREENSHOT_DIR");
  if (!dir.isEmpty()) {
    QDir().mkpath(dir);
    image.save(QDir(dir).filePath(name + QStringLiteral(".png")));
  }
  return image;
}

}  // namespace nimbrel::test
