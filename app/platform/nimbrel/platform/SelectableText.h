// SPDX-FileCopyrightText: 2026 The Nimbrel developers
// SPDX-License-Identifier: Apache-2.0

#pragma once

#include <QTextEdit>

namespace nimbrel::platform {

// A read-only plain text that the user can select and copy, shown like a label: no frame, no
// scroll bars, the background of what is behind it, as high as its text at its width. It wraps
// at word boundaries, and anywhere inside a word longer than the line, so that a long link or
// address never runs out of its row; the text itself is never changed for that, so what is
// selected and copied is exactly what was set.
class SelectableText : public QTextEdit {
  Q_OBJECT

 public:
  explicit SelectableText(QWidget* parent = nullptr);

  void setText(const QString& text);
  QString text() const { return toPlainText(); }

  bool hasHeightForWidth() const override { return true; }
  int heightForWidth(int width) const override;
  QSize sizeHint() const override;
  QSize minimumSizeHint() const override;

 protected:
  // The list scrolls, not the text.
  void wheelEvent(QWheelEvent* event) override;
  void resizeEvent(QResizeEvent* event) override;
  void changeEvent(QEvent* event) override;

 private:
  // The height of the text at the given width of its widget, laid out once per text, font and
  // width.
  mutable struct {
    QString text;
    QFont font;
    int width = -1;
    int height = 0;
  } measured_;
};

}  // namespace nimbrel::platform
