// SPDX-FileCopyrightText: 2026 The Nimbrel developers
// SPDX-License-Identifier: Apache-2.0

#pragma once

#include <QAbstractButton>

#include "nimbrel/platform/Color.h"

namespace nimbrel::platform {

// An on/off switch. Touch, click, Space or Enter flips it; toggled reports the new state.
class Switch : public QAbstractButton {
  Q_OBJECT

 public:
  explicit Switch(QWidget* parent = nullptr);

  bool isOn() const { return isChecked(); }
  void setOn(bool on) { setChecked(on); }
  // The track's colour while on.
  void setOnTintColor(const Color& color);
  const Color& onTintColor() const { return onTint_; }
  // The track's colour while off.
  void setTintColor(const Color& color);
  const Color& tintColor() const { return tint_; }

  // The track and room around it for the focus ring.
  QSize sizeHint() const override { return QSize(57, 37); }

 protected:
  void paintEvent(QPaintEvent* event) override;
  void keyPressEvent(QKeyEvent* event) override;
  bool hitButton(const QPoint& pos) const override { return rect().contains(pos); }

 private:
  Color onTint_ = Color(QColor(52, 199, 89));
  Color tint_ = Color::dynamic(Color(QColor(120, 120, 128, 40)), Color(QColor(120, 120, 128, 90)));
};

}  // namespace nimbrel::platform
