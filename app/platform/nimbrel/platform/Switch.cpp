// SPDX-FileCopyrightText: 2026 The Nimbrel developers
// SPDX-License-Identifier: Apache-2.0

#include "nimbrel/platform/Switch.h"
#include "nimbrel/platform/Styling.h"
#include "nimbrel/platform/Color.h"

#include <QKeyEvent>
#include <QPainter>

namespace nimbrel::platform {

// Checkable, so a click flips the checked state. TabFocus lets it take focus only from the Tab
// key, not from a click. The fixed size policy keeps it at sizeHint.
Switch::Switch(QWidget* parent) : QAbstractButton(parent) {
  setCheckable(true);
  setFocusPolicy(Qt::TabFocus);
  setCursor(Qt::PointingHandCursor);
  setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Fixed);
}

void Switch::setOnTintColor(const Color& color) {
  onTint_ = color;
  update();
}

void Switch::setTintColor(const Color& color) {
  tint_ = color;
  update();
}

void Switch::paintEvent(QPaintEvent*) {
  QPainter p(this);
  p.setRenderHint(QPainter::Antialiasing);
  // The track is a fixed 51×31 centred in the widget. With the 57×37 size hint this leaves 3 px on
  // each side, which covers the focus ring drawn 2 px outside the track with a 2 px pen.
  const QSizeF track(51, 31);
  const QRectF r(QPointF((width() - track.width()) / 2, (height() - track.height()) / 2), track);
  QColor trackColor = (isChecked() ? onTint_ : tint_).resolved(this);
  // When disabled, the track's alpha is halved, for example 0.8 becomes 0.4.
  if (!isEnabled()) trackColor.setAlphaF(trackColor.alphaF() * 0.5f);
  // The off track's tint can be as pale as the screen behind it: an outline keeps its shape
  // visible, a dark one on light screens and a light one on dark screens.
  const bool light = appearanceOf(this) == Appearance::light;
  if (isChecked()) {
    p.setPen(Qt::NoPen);
  } else {
    p.setPen(QPen(light ? QColor(0, 0, 0, 60) : QColor(255, 255, 255, 60), 1.5));
  }
  p.setBrush(trackColor);
  // Inset by 0.75, half the 1.5 px outline, so the whole stroke stays inside the track.
  p.drawRoundedRect(r.adjusted(0.75, 0.75, -0.75, -0.75), r.height() / 2 - 0.75, r.height() / 2 - 0.75);
  p.setPen(Qt::NoPen);
  // The knob keeps a 2 px margin inside the track: its diameter is 31 - 4 = 27. It sits against
  // the right end when on and the left end when off.
  const qreal d = r.height() - 4;
  const QRectF knob(isChecked() ? r.right() - 2 - d : r.left() + 2, r.top() + 2, d, d);
  // A soft shadow: the same circle shifted 1 px down in translucent black, then covered by the
  // white knob.
  p.setBrush(QColor(0, 0, 0, 30));
  p.drawEllipse(knob.translated(0, 1));
  p.setBrush(Qt::white);
  if (!isChecked() && light) p.setPen(QPen(QColor(0, 0, 0, 40), 1));
  p.drawEllipse(knob);
  p.setPen(Qt::NoPen);
  if (showsFocusFrame(this)) {
    p.setBrush(Qt::NoBrush);
    p.setPen(QPen(palette().color(QPalette::Highlight), 2));
    p.drawRoundedRect(r.adjusted(-2, -2, 2, 2), r.height() / 2 + 2, r.height() / 2 + 2);
  }
}

// Return and Enter click like Space. Every other key, Space included, goes to the base class.
void Switch::keyPressEvent(QKeyEvent* event) {
  if (event->key() == Qt::Key_Return || event->key() == Qt::Key_Enter) {
    click();
    return;
  }
  QAbstractButton::keyPressEvent(event);
}

}  // namespace nimbrel::platform
