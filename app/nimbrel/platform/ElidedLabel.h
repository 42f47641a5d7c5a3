#pragma once

#include <QLabel>

namespace nimbrel::platform {

// A plain-text label that wraps its text (anywhere when a word is longer than the line) onto at
// most a given number of lines and ends the last one with an ellipsis when the text goes on.
// text() stays the whole text; only the drawing is shortened.
class ElidedLabel : public QLabel {
  Q_OBJECT

 public:
  explicit ElidedLabel(QWidget* parent = nullptr);

  void setMaximumLineCount(int lines);
  int maximumLineCount() const { return maximumLines_; }

  // The lines drawn at the given width, the last one elided when the text does not fit.
  QStringList visibleLines(int width) const;

  bool hasHeightForWidth() const override { return true; }
  int heightForWidth(int width) const override;
  QSize sizeHint() const override;
  QSize minimumSizeHint() const override;

 protected:
  void paintEvent(QPaintEvent* event) override;

 private:
  int maximumLines_ = 2;
};

}  // namespace nimbrel::platform
