// SPDX-FileCopyrightText: 2026 The Nimbrel developers
// SPDX-License-Identifier: Apache-2.0

#pragma once

#include <QWidget>
#include <functional>

#include "nimbrel/platform/Color.h"

class QTimer;

namespace nimbrel::platform {

// Pull to refresh. Attached to a table, it sits above the first row: pulling the list down past
// the top (touch or mouse drag) and letting go, or F5, starts it and reports valueChanged; a
// spinner turns while it is refreshing. beginRefreshing/endRefreshing only show or hide the
// spinner and report nothing.
class RefreshControl : public QWidget {
  Q_OBJECT

 public:
  static constexpr int kHeight = 60;
  static constexpr int kTriggerDistance = 70;

  explicit RefreshControl(QWidget* parent = nullptr);

  bool isRefreshing() const { return refreshing_; }
  void beginRefreshing();
  void endRefreshing();

  void setTintColor(const Color& color);
  const Color& tintColor() const { return tint_; }

  // For screens that are not QObjects: called on every valueChanged.
  void addValueChangedHandler(std::function<void()> handler);

  // Driven by the table: how far the list is pulled down now, and a pull let go or F5.
  void setPullDistance(double distance);
  double pullDistance() const { return pull_; }
  void triggerByUser();

 signals:
  void valueChanged();
  void refreshingChanged(bool refreshing);

 protected:
  void paintEvent(QPaintEvent* event) override;

 private:
  bool refreshing_ = false;
  double pull_ = 0;
  int phase_ = 0;
  Color tint_ = Color::gray();
  QTimer* timer_ = nullptr;
};

}  // namespace nimbrel::platform
