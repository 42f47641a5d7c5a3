// SPDX-FileCopyrightText: 2026 The Nimbrel developers
// SPDX-License-Identifier: Apache-2.0

#pragma once

#include <QFont>
#include <QLabel>
#include <QStringList>

namespace nimbrel::platform {

// One line of text in a width: at its font when it fits, else at a font down to `smallest` of
// its size when that fits, else at that smallest font cut at a character with an ellipsis. A
// line is never cut through a glyph.
struct FittedLine {
  QFont font;
  QString text;
};
FittedLine fitLine(const QString& text, const QFont& font, int width, double smallest = 0.8);

// A plain-text label that never runs out of its width. Wrapping (the default), it wraps its text
// (anywhere when a word is longer than the line) onto at most a given number of lines and ends
// the last one with an ellipsis when the text goes on. On one line (setWordWrap(false)) it gives
// way to a narrow row: it may be narrower than its text, which is then drawn a little smaller or
// cut after a whole character with an ellipsis (fitLine). text() stays the whole text, with
// nothing added; only the drawing is shortened.
class ElidedLabel : public QLabel {
  Q_OBJECT

 public:
  explicit ElidedLabel(QWidget* parent = nullptr);

  void setMaximumLineCount(int lines);
  int maximumLineCount() const { return maximumLines_; }

  // The lines drawn at the given width, the last one elided when the text does not fit.
  QStringList visibleLines(int width) const;

  bool hasHeightForWidth() const override { return wordWrap(); }
  int heightForWidth(int width) const override;
  QSize sizeHint() const override;
  QSize minimumSizeHint() const override;

 protected:
  void paintEvent(QPaintEvent* event) override;

 private:
  int maximumLines_ = 2;
  // The last lines laid out and the last width measured, with what they were made from.
  struct LaidOut {
    QString text;
    QFont font;
    int width = -1;
    int maximumLines = 0;
    QStringList lines;
  };
  mutable LaidOut laidOut_;
  struct Measured {
    QString text;
    QFont font;
    int advance = 0;
  };
  mutable Measured measured_;
};

}  // namespace nimbrel::platform
