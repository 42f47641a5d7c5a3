// SPDX-FileCopyrightText: 2026 The Nimbrel developers
// SPDX-License-Identifier: Apache-2.0

#pragma once

#include <gtest/gtest.h>

#include <QImage>
#include <QObject>
#include <QPointer>
#include <QString>
#include <chrono>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "tolvane/ServiceAddresses.h"

class QWidget;

namespace nimbrel::test {

// Points the application's screens at other remote addresses (a test's own simulator) for the
// lifetime of the object.
class ScopedRemoteAddresses {
 public:
  explicit ScopedRemoteAddresses(tolvane::ServiceAddresses addresses);
  ~ScopedRemoteAddresses();
  ScopedRemoteAddresses(const ScopedRemoteAddresses&) = delete;
  ScopedRemoteAddresses& operator=(const ScopedRemoteAddresses&) = delete;

 private:
  tolvane::ServiceAddresses previous_;
};

// Runs the event loop until the condition holds or the limit passes; true when it held.
bool processEventsUntil(const std::function<bool()>& condition,
                        std::chrono::milliseconds limit = std::chrono::milliseconds(5000));
// Runs what is posted now and what that posts in turn (events, deferred deletes, main-queue
// tasks) for a few rounds of the event loop, without waiting for timers or the network.
void runPostedWork();
// Runs the event loop until nothing is left to arrive: no HTTP task of any session running, the
// background pool idle and the main queue empty, twice in a row; true when that came within the
// limit. For checking that answers of a replaced or closed load changed nothing.
bool processEventsUntilQuiet(std::chrono::milliseconds limit = std::chrono::milliseconds(30000));

// Waits until nothing holds the closed screen any more, then checks that every object it made went
// with it.
::testing::AssertionResult releasedWithWhatItMade(const std::weak_ptr<void>& screen,
                                                  const std::vector<QPointer<QObject>>& made);

// What a piece of code wrote to standard output.
std::string captureStdout(const std::function<void()>& code);

// The widget as drawn now; also written to $NIMBREL_SCREENSHOT_DIR/<name>.png when that is set,
// for looking at the result by eye.
QImage grabWidget(QWidget* widget, const QString& name);

// Whether a picture of a screen is light or dark as a whole: most of its pixels are light
// (lightness of one half or more) or most are dark. A null picture is neither.
enum class Shade { none, light, dark };
Shade shadeOf(const QImage& picture);

}  // namespace nimbrel::test
