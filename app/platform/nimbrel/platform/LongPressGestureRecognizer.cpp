// SPDX-FileCopyrightText: 2026 The Nimbrel developers
// SPDX-License-Identifier: Apache-2.0

#include "nimbrel/platform/LongPressGestureRecognizer.h"

#include <QApplication>
#include <QGuiApplication>
#include <QMouseEvent>
#include <QStyleHints>
#include <QTimer>
#include <QTouchEvent>
#include <QWidget>

namespace nimbrel::platform {

namespace {
// The distance, in pixels, that a press may wander before tracking stops; for example, 6 right and
// 5 down (11) stops it.
constexpr int kAllowableMovement = 10;
}

LongPressGestureRecognizer::LongPressGestureRecognizer(QWidget* view,
                                                       std::function<void(LongPressGestureRecognizer&)> action)
    : QObject(view), view_(view), action_(std::move(action)), timer_(new QTimer(this)) {
  timer_->setSingleShot(true);
  // The timer is stopped on release or excess movement, so a timeout means the press is still held
  // and still.
  connect(timer_, &QTimer::timeout, this, [this]() {
    if (tracking_) setStateAndNotify(State::began);
  });
  view->installEventFilter(this);
}

void LongPressGestureRecognizer::setStateAndNotify(State state) {
  state_ = state;
  if (action_) action_(*this);
  // The action sees ended or cancelled first; only then does the recogniser reset to possible for
  // the next press.
  if (state == State::ended || state == State::cancelled) state_ = State::possible;
}

void LongPressGestureRecognizer::stopTracking() {
  if (!tracking_) return;
  tracking_ = false;
  timer_->stop();
  // Only the application-wide filter goes; the one on the view stays for the next press.
  qApp->removeEventFilter(this);
  // Ended is reported only after the timer fired; an early release ends without any callback.
  if (state_ == State::began) setStateAndNotify(State::ended);
}

bool LongPressGestureRecognizer::eventFilter(QObject* watched, QEvent* event) {
  switch (event->type()) {
    case QEvent::MouseButtonPress:
      if (watched == view_ && static_cast<QMouseEvent*>(event)->button() == Qt::LeftButton && !tracking_) {
        tracking_ = true;
        state_ = State::possible;
        start_ = static_cast<QMouseEvent*>(event)->globalPosition().toPoint();
        timer_->start(QGuiApplication::styleHints()->mousePressAndHoldInterval());
        // The rest of the press goes to whichever view takes it: watch the whole application.
        qApp->installEventFilter(this);
      }
      break;
    case QEvent::MouseMove:
      // Movement only counts before recognition; once the press has begun, it may move freely
      // until release.
      if (tracking_ && state_ == State::possible &&
          (static_cast<QMouseEvent*>(event)->globalPosition().toPoint() - start_).manhattanLength() >
              kAllowableMovement) {
        stopTracking();
      }
      break;
    case QEvent::MouseButtonRelease:
      if (tracking_) stopTracking();
      break;
    default:
      break;
  }
  // No event is consumed, so views below still scroll and receive clicks.
  return false;
}

}  // namespace nimbrel::platform
