// SPDX-FileCopyrightText: 2026 The Nimbrel developers
// SPDX-License-Identifier: Apache-2.0

#include "nimbrel/platform/SearchField.h"

#include <QKeyEvent>
#include <QPainter>

namespace nimbrel::platform {

SearchField::SearchField(QWidget* parent) : QLineEdit(parent) { setClearButtonEnabled(true); }

void SearchField::keyPressEvent(QKeyEvent* event) {
  // Escape is taken here only with no modifiers and while the field holds text; accepting the
  // event after clearing keeps it from reaching the screen, and every other key, Escape on an
  // empty field included, goes to QLineEdit's own handling.
  if (event->key() == Qt::Key_Escape && event->modifiers() == Qt::NoModifier && !text().isEmpty()) {
    clear();
    event->accept();
    return;
  }
  QLineEdit::keyPressEvent(event);
}

}  // namespace nimbrel::platform

namespace nimbrel::platform {

void SearchField::paintEvent(QPaintEvent* event) {
  QLineEdit::paintEvent(event);
  // The frame is painted over what QLineEdit drew, so it stays visible; inset by one pixel so the
  // 2-pixel pen is not cut off at the widget's edges.
  if (!hasFocus()) return;
  QPainter painter(this);
  QPen pen(palette().color(QPalette::Text));
  pen.setWidth(2);
  painter.setPen(pen);
  painter.drawRect(rect().adjusted(1, 1, -1, -1));
}

}  // namespace nimbrel::platform
