// SPDX-FileCopyrightText: 2026 The Nimbrel developers
// SPDX-License-Identifier: Apache-2.0

#include "nimbrel/platform/Application.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QFont>
#include <QStyleFactory>
#include <QTimer>
#include <QWidget>
#include <cstdio>

#include "nimbrel/platform/Localization.h"

namespace nimbrel::platform {

void Application::configure(QApplication& app) {
  QApplication::setApplicationName(QStringLiteral("Nimbrel"));
  QApplication::setApplicationDisplayName(QStringLiteral("Nimbrel"));
  QApplication::setOrganizationName(QStringLiteral("Nimbrel"));
  // Matches the installed org.nimbrel.Nimbrel.desktop, so desktops pair windows with it.
  QGuiApplication::setDesktopFileName(QStringLiteral("org.nimbrel.Nimbrel"));
  // The same look on every desktop; the window forces light or dark over it.
  if (QStyle* style = QStyleFactory::create(QStringLiteral("Fusion"))) QApplication::setStyle(style);
  QFont font = QApplication::font();
  // Raises small fonts to 10.5 pt, so a 9 pt default becomes 10.5. A font sized in pixels reports
  // a point size of -1 and is left as it is.
  if (font.pointSizeF() > 0 && font.pointSizeF() < 10.5) font.setPointSizeF(10.5);
  QApplication::setFont(font);
  installTranslations();
  (void)app;
}

void Application::attach(QApplication& app, ApplicationDelegate& delegate) {
  // The last seen state lives in a shared_ptr so the non-mutable lambda can update it between
  // calls.
  auto previous = std::make_shared<Qt::ApplicationState>(QGuiApplication::applicationState());
  QObject::connect(&app, &QGuiApplication::applicationStateChanged, &app,
                   [&delegate, previous](Qt::ApplicationState state) {
                     const Qt::ApplicationState before = *previous;
                     *previous = state;
                     // Repeats of the same state send nothing.
                     if (state == before) return;
                     switch (state) {
                       case Qt::ApplicationActive:
                         // Coming back from Hidden or Suspended first sends willEnterForeground,
                         // then didBecomeActive. Coming from Inactive sends only didBecomeActive.
                         if (before == Qt::ApplicationHidden || before == Qt::ApplicationSuspended)
                           delegate.willEnterForeground();
                         delegate.didBecomeActive();
                         break;
                       case Qt::ApplicationInactive:
                         if (before == Qt::ApplicationActive) delegate.willResignActive();
                         break;
                       case Qt::ApplicationHidden:
                       case Qt::ApplicationSuspended:
                         // Active to Hidden sends willResignActive then didEnterBackground.
                         // Inactive to Hidden sends only didEnterBackground.
                         if (before == Qt::ApplicationActive) delegate.willResignActive();
                         delegate.didEnterBackground();
                         break;
                     }
                   });
  // The delegate is held by reference here and in the state lambda.
  QObject::connect(&app, &QCoreApplication::aboutToQuit, &app, [&delegate]() { delegate.willTerminate(); });
}

namespace {

// NIMBREL_EXIT_WHEN_SHOWN=1: quit as soon as a window has painted for the first time, printing
// how long that took. For measuring start-up (tests/bench/startup).
class ExitWhenShown : public QObject {
 public:
  explicit ExitWhenShown(QElapsedTimer clock) : clock_(clock) {}

 protected:
  bool eventFilter(QObject* watched, QEvent* event) override {
    // Reacts to the first Paint event of any widget whose window is visible, and done_ ignores
    // every later one.
    if (!done_ && event->type() == QEvent::Paint) {
      auto* widget = qobject_cast<QWidget*>(watched);
      if (widget && widget->window()->isVisible()) {
        done_ = true;
        const qint64 ms = clock_.elapsed();
        // Quitting is queued so the paint under way finishes first.
        QTimer::singleShot(0, qApp, [ms] {
          std::fprintf(stderr, "nimbrel: first window shown after %lld ms\n", static_cast<long long>(ms));
          QApplication::exit(0);
        });
      }
    }
    // The event is never swallowed; it goes on to its widget.
    return QObject::eventFilter(watched, event);
  }

 private:
  QElapsedTimer clock_;
  bool done_ = false;
};

}  // namespace

int Application::run(int& argc, char** argv,
                     const std::function<std::unique_ptr<ApplicationDelegate>()>& makeDelegate) {
  QElapsedTimer clock;
  // Started before QApplication is built, so the printed time includes its construction.
  clock.start();
  QApplication app(argc, argv);
  std::unique_ptr<ExitWhenShown> exitWhenShown;
  // The filter goes in before configure and the delegate, so the first paint of any window counts.
  if (qEnvironmentVariableIntValue("NIMBREL_EXIT_WHEN_SHOWN") == 1) {
    exitWhenShown = std::make_unique<ExitWhenShown>(clock);
    app.installEventFilter(exitWhenShown.get());
  }
  // Style, font and translations are set before the delegate builds any window.
  configure(app);
  std::unique_ptr<ApplicationDelegate> delegate = makeDelegate();
  // A null delegate ends with exit code 1 without running the event loop.
  if (!delegate) return 1;
  attach(app, *delegate);
  delegate->didFinishLaunching();
  const int code = QApplication::exec();
  return code;
}

}  // namespace nimbrel::platform
