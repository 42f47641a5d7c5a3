// SPDX-FileCopyrightText: 2026 The Nimbrel developers
// SPDX-License-Identifier: Apache-2.0

#pragma once

#include <QObject>
#include <QPoint>
#include <QPointer>
#include <functional>

class QTimer;
class QWidget;

namespace nimbrel::platform {

// Recognises a finger or the left mouse button held still on a view for the platform's
// press-and-hold time. It only watches: the touches still reach the views below (a list under
// the view keeps scrolling), and a press that turned into a long press is no tap for them either
// because it lasted too long.
class LongPressGestureRecognizer : public QObject {
  Q_OBJECT

 public:
  enum class State { possible, began, ended, cancelled };

  // Attaches itself to the view (as its child).
  LongPressGestureRecognizer(QWidget* view, std::function<void(LongPressGestureRecognizer&)> action);

  State state() const { return state_; }
  QWidget* view() const { return view_; }
  // Puts the recogniser in a state and runs the action, as a recognised press does.
  void setStateAndNotify(State state);

 protected:
  bool eventFilter(QObject* watched, QEvent* event) override;

 private:
  void stopTracking();

  QPointer<QWidget> view_;
  std::function<void(LongPressGestureRecognizer&)> action_;
  State state_ = State::possible;
  QTimer* timer_;
  QPoint start_;
  bool tracking_ = false;
};

}  // namespace nimbrel::platform
