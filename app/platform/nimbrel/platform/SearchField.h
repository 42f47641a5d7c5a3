// SPDX-FileCopyrightText: 2026 The Nimbrel developers
// SPDX-License-Identifier: Apache-2.0

#pragma once

#include <QLineEdit>

namespace nimbrel::platform {

// A one-line field for a search: a button inside it clears it, and so does Escape while it holds
// text (an empty field leaves Escape to the screen).
class SearchField : public QLineEdit {
  Q_OBJECT

 public:
  explicit SearchField(QWidget* parent = nullptr);

 protected:
  void keyPressEvent(QKeyEvent* event) override;
  // While it has the focus: a frame in its text's colour, which stands out from its background.
  void paintEvent(QPaintEvent* event) override;
};

}  // namespace nimbrel::platform
