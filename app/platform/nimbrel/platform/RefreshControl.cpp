// SPDX-FileCopyrightText: 2026 The Nimbrel developers
// SPDX-License-Identifier: Apache-2.0

#include "nimbrel/platform/RefreshControl.h"
#include "nimbrel/platform/Localization.h"

#include <QPainter>
#include <QTimer>
#include <algorithm>
#include <cmath>

namespace nimbrel::platform {

RefreshControl::RefreshControl(QWidget* parent) : QWidget(parent) {
  setObjectName(QStringLiteral("RefreshControl"));
  // Clicks pass through to the table underneath.
  setAttribute(Qt::WA_TransparentForMouseEvents);
  setAttribute(Qt::WA_TranslucentBackground);
  setAccessibleName(localized("refreshAction"));
  timer_ = new QTimer(this);
  // Each 80 ms tick moves the phase one spoke on, so a full turn of 12 spokes takes 960 ms.
  timer_->setInterval(80);
  connect(timer_, &QTimer::timeout, this, [this]() {
    phase_ = (phase_ + 1) % 12;
    update();
  });
  hide();
}

void RefreshControl::beginRefreshing() {
  // Repeated calls do nothing. Only refreshingChanged is emitted, never valueChanged.
  if (refreshing_) return;
  refreshing_ = true;
  timer_->start();
  show();
  update();
  emit refreshingChanged(true);
}

void RefreshControl::endRefreshing() {
  if (!refreshing_) return;
  refreshing_ = false;
  timer_->stop();
  // If the list is still pulled down, the spinner stays visible.
  if (pull_ <= 0) hide();
  update();
  emit refreshingChanged(false);
}

void RefreshControl::setTintColor(const Color& color) {
  tint_ = color;
  update();
}

void RefreshControl::addValueChangedHandler(std::function<void()> handler) {
  // An empty handler is ignored. This control is the connection's context, so the handlers end
  // with it.
  if (handler) connect(this, &RefreshControl::valueChanged, this, std::move(handler));
}

void RefreshControl::setPullDistance(double distance) {
  // Negative distances count as 0; the control is visible while it is refreshing or pulled.
  pull_ = std::max(0.0, distance);
  setVisible(refreshing_ || pull_ > 0);
  update();
}

void RefreshControl::triggerByUser() {
  // A trigger while already refreshing is ignored, so valueChanged is reported once per refresh.
  if (refreshing_) return;
  beginRefreshing();
  emit valueChanged();
}

void RefreshControl::paintEvent(QPaintEvent*) {
  QPainter p(this);
  p.setRenderHint(QPainter::Antialiasing);
  const QColor tint = tint_.resolved(this);
  // Spokes appear one by one while pulling and turn while refreshing.
  const int shown = refreshing_ ? 12 : std::clamp(static_cast<int>(12.0 * pull_ / kTriggerDistance), 0, 12);
  const QPointF center(width() / 2.0, std::min<double>(height(), kHeight) / 2.0);
  for (int i = 0; i < shown; ++i) {
    // The spokes are 30 degrees apart, starting at the top (-90 degrees) and going clockwise.
    const double angle = (i * 30.0 - 90.0) * M_PI / 180.0;
    QColor c = tint;
    // The spoke at the phase is the brightest, and older ones fade. For example, at phase 3, spoke
    // 1 has an age of 2 and an alpha of about 0.83; the alpha never drops below 0.25.
    const int age = refreshing_ ? (phase_ - i + 12) % 12 : 0;
    c.setAlphaF(static_cast<float>(refreshing_ ? std::max(0.25, 1.0 - age / 12.0) : 0.8));
    p.setPen(QPen(c, 2.6, Qt::SolidLine, Qt::RoundCap));
    const QPointF dir(std::cos(angle), std::sin(angle));
    // Each spoke runs from 6 to 12 pixels out from the centre.
    p.drawLine(center + dir * 6.0, center + dir * 12.0);
  }
}

}  // namespace nimbrel::platform
