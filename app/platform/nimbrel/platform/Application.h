// SPDX-FileCopyrightText: 2026 The Nimbrel developers
// SPDX-License-Identifier: Apache-2.0

#pragma once

#include <functional>
#include <memory>

class QApplication;

namespace nimbrel::platform {

// What the application tells its delegate about its life.
class ApplicationDelegate {
 public:
  virtual ~ApplicationDelegate() = default;
  virtual bool didFinishLaunching() { return true; }
  // Every time the application's window becomes the active one.
  virtual void didBecomeActive() {}
  virtual void willResignActive() {}
  virtual void didEnterBackground() {}
  virtual void willEnterForeground() {}
  virtual void willTerminate() {}
};

class Application {
 public:
  // Creates the Qt application, makes the delegate, launches it and runs the event loop until
  // the last window closes. Returns the exit code.
  static int run(int& argc, char** argv, const std::function<std::unique_ptr<ApplicationDelegate>()>& makeDelegate);

  // The look and texts every window of the application uses: the style, the layout classes,
  // the translations. run() calls it; tests that build screens call it too.
  static void configure(QApplication& app);

  // Forwards the application's state changes to the delegate for as long as `app` lives.
  static void attach(QApplication& app, ApplicationDelegate& delegate);
};

}  // namespace nimbrel::platform
