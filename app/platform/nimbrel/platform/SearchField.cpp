// SPDX-FileCopyrightText: 2026 The Nimbrel developers
// SPDX-License-Identifier: Apache-2.0

#include "nimbrel/platform/SearchField.h"

#include <QKeyEvent>

namespace nimbrel::platform {

SearchField::SearchField(QWidget* parent) : QLineEdit(parent) { setClearButtonEnabled(true); }

void SearchField::keyPressEvent(QKeyEvent* event) {
  if (event->key() == Qt::Key_Escape && event->modifiers() == Qt::NoModifier && !text().isEmpty()) {
    clear();
    event->accept();
    return;
  }
  QLineEdit::keyPressEvent(event);
}

}  // namespace nimbrel::platform
