// SPDX-FileCopyrightText: 2026 The Nimbrel developers
// SPDX-License-Identifier: Apache-2.0

#include "AppTestSupport.h"

#include <gtest/gtest.h>

#include <QApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QWidget>

#include "nimbrel/common/RemoteAddresses.h"
#include "nimbrel/platform/MainQueue.h"
#include "support/TestEnvironment.h"

namespace nimbrel::test {

// The addresses in force are saved before the new ones are set, and the destructor puts them back,
// so nested scopes unwind in reverse order. Copying is deleted so that the restore happens exactly
// once.
ScopedRemoteAddresses::ScopedRemoteAddresses(tolvane::ServiceAddresses addresses) : previous_(remoteAddresses()) {
  setRemoteAddresses(std::move(addresses));
}

ScopedRemoteAddresses::~ScopedRemoteAddresses() { setRemoteAddresses(previous_); }

bool processEventsUntil(const std::function<bool()>& condition, std::chrono::milliseconds limit) {
  QElapsedTimer timer;
  timer.start();
  // The condition is checked before any event runs, so a condition that already holds returns true
  // at once. The limit is only checked after a failed check, so the wait can run up to one turn
  // past it.
  while (!condition()) {
    if (timer.elapsed() > limit.count()) return false;
    QApplication::processEvents(QEventLoop::AllEvents, 20);
    // Objects passed to deleteLater are destroyed here on each turn, which is what lets a weak
    // pointer or QPointer that a condition watches become empty.
    QApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
  }
  return true;
}

::testing::AssertionResult releasedWithWhatItMade(const std::weak_ptr<void>& screen,
                                                  const std::vector<QPointer<QObject>>& made) {
  if (!processEventsUntil([&] { return screen.expired(); }))
    return ::testing::AssertionFailure() << "the screen is still held";
  // A QPointer becomes null when its object is deleted. Only the first survivor is reported, by
  // its index, class name and object name.
  for (std::size_t i = 0; i < made.size(); ++i) {
    if (!made[i].isNull()) {
      return ::testing::AssertionFailure() << "object " << i << " (" << made[i]->metaObject()->className() << ' '
                                           << made[i]->objectName().toStdString() << ") outlived its screen";
    }
  }
  return ::testing::AssertionSuccess();
}

void runPostedWork() {
  // Eight rounds mean that work posted by work from the round before is run, for chains up to
  // about eight steps deep. Timers that have not yet fired are not waited for.
  for (int round = 0; round < 8; ++round) {
    QApplication::sendPostedEvents();
    QApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    QApplication::processEvents(QEventLoop::AllEvents);
  }
}

bool processEventsUntilQuiet(std::chrono::milliseconds limit) {
  int quietScans = 0;
  const bool quiet = processEventsUntil(
      [&] {
        // Read against the flow (main queue, pool, HTTP tasks), and twice with a turn of the event
        // loop between, so that work moving from one to the next is not missed.
        const bool still = platform::MainQueue::pendingCount() == 0 && backgroundIsQuiet();
        // A busy reading resets the count. For example, readings of quiet, busy, quiet, quiet give
        // counts 1, 0, 1, 2, and the wait ends on the fourth.
        quietScans = still ? quietScans + 1 : 0;
        return quietScans >= 2;
      },
      limit);
  // Posted work is run even after a timeout, but the result reports only whether quiet was
  // reached.
  runPostedWork();
  return quiet;
}

std::string captureStdout(const std::function<void()>& code) {
  testing::internal::CaptureStdout();
  code();
  // Text still in the stdio buffer is flushed before the capture ends; without this it would be
  // missed.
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
    // A failed save is ignored; the image is returned either way.
    image.save(QDir(dir).filePath(name + QStringLiteral(".png")));
  }
  return image;
}

Shade shadeOf(const QImage& picture) {
  if (picture.isNull()) return Shade::none;
  const QImage image = picture.convertToFormat(QImage::Format_RGB32);
  long long light = 0;
  for (int y = 0; y < image.height(); ++y) {
    for (int x = 0; x < image.width(); ++x) light += image.pixelColor(x, y).lightnessF() >= 0.5 ? 1 : 0;
  }
  // The count is kept in long long so that width times height cannot overflow int. Comparing
  // light*2 with the total avoids a division: in 100 pixels, 60 light gives light, 40 gives dark,
  // and exactly 50 gives none.
  const long long all = static_cast<long long>(image.width()) * image.height();
  return light * 2 > all ? Shade::light : light * 2 < all ? Shade::dark : Shade::none;
}

}  // namespace nimbrel::test
