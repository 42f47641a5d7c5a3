// SPDX-FileCopyrightText: 2026 The Nimbrel developers
// SPDX-License-Identifier: Apache-2.0

#include "nimbrel/platform/ElidedLabel.h"

#include <QFontMetricsF>
#include <QPainter>
#include <QTextLayout>
#include <algorithm>

namespace nimbrel::platform {

ElidedLabel::ElidedLabel(QWidget* parent) : QLabel(parent) {
  // Plain text, so markup in the text is drawn as written; the height-for-width policy makes
  // layouts ask heightForWidth.
  setTextFormat(Qt::PlainText);
  setWordWrap(true);
  QSizePolicy policy(QSizePolicy::Preferred, QSizePolicy::Preferred);
  policy.setHeightForWidth(true);
  setSizePolicy(policy);
}

void ElidedLabel::setMaximumLineCount(int lines) {
  // Zero or a negative count becomes one line.
  maximumLines_ = std::max(1, lines);
  updateGeometry();
  update();
}

QStringList ElidedLabel::visibleLines(int width) const {
  QStringList lines;
  const QString all = text();
  // Empty text or no width gives no lines, which makes heightForWidth return 0.
  if (all.isEmpty() || width <= 0) return lines;
  // Layouts ask for the height several times and painting asks again: the text is laid out once
  // per text, font and width.
  if (width == laidOut_.width && maximumLines_ == laidOut_.maximumLines && all == laidOut_.text &&
      font() == laidOut_.font) {
    return laidOut_.lines;
  }
  // Line breaks of the text count as blanks: the preview runs on.
  QString flowing = all;
  flowing.replace(QLatin1Char('\n'), QLatin1Char(' '));
  QTextLayout layout(flowing, font());
  QTextOption option;
  // A word longer than the width is broken inside the word rather than overflowing.
  option.setWrapMode(QTextOption::WrapAtWordBoundaryOrAnywhere);
  layout.setTextOption(option);
  layout.beginLayout();
  for (;;) {
    QTextLine line = layout.createLine();
    if (!line.isValid()) break;
    line.setLineWidth(width);
    // With two lines allowed, the first line keeps what the layout gave it and the second takes
    // everything from its start, elided to the width, so overflow always ends in an ellipsis.
    if (lines.size() + 1 == maximumLines_) {
      // The last line allowed takes the rest of the text, shortened to fit.
      const QString rest = flowing.mid(line.textStart()).trimmed();
      lines << fontMetrics().elidedText(rest, Qt::ElideRight, width);
      break;
    }
    // Trimming drops the blanks left at each break.
    lines << flowing.mid(line.textStart(), line.textLength()).trimmed();
  }
  layout.endLayout();
  // The cache key holds the original text, not the flowing copy, matching the check above.
  laidOut_ = {all, font(), width, maximumLines_, lines};
  return lines;
}

int ElidedLabel::heightForWidth(int width) const {
  const QMargins margins = contentsMargins();
  // On one line the width does not matter: one line spacing plus the margins, or 0 for empty text.
  if (!wordWrap()) return text().isEmpty() ? 0 : fontMetrics().lineSpacing() + margins.top() + margins.bottom();
  // Lines are laid out in the width left after the left and right margins.
  const int lines = static_cast<int>(visibleLines(width - margins.left() - margins.right()).size());
  if (lines == 0) return 0;
  return lines * fontMetrics().lineSpacing() + margins.top() + margins.bottom();
}

QSize ElidedLabel::sizeHint() const {
  const QString all = text();
  if (all != measured_.text || font() != measured_.font) {
    // The advance of the whole text is measured again only when the text or font changes.
    measured_ = {all, font(), fontMetrics().horizontalAdvance(all)};
  }
  const QMargins margins = contentsMargins();
  if (!wordWrap()) return {measured_.advance + margins.left() + margins.right(), heightForWidth(0)};
  // The preferred width is the text's advance capped at 240 plus margins; an advance of 500 with
  // no margins asks for 240, and the height is taken at the larger of that and the current width.
  const int width = std::min(measured_.advance, 240) + margins.left() + margins.right();
  return {width, heightForWidth(std::max(width, this->width()))};
}

QSize ElidedLabel::minimumSizeHint() const {
  if (!wordWrap()) {
    const QMargins margins = contentsMargins();
    // Room for a character and the ellipsis at the smallest size fitLine draws.
    const int width = std::min(sizeHint().width(), fontMetrics().horizontalAdvance(QStringLiteral("+0\u2026")) +
                                                       margins.left() + margins.right());
    return {width, heightForWidth(0)};
  }
  // While wrapping the label may shrink to no width but keeps one line's height when there is
  // text.
  return {0, text().isEmpty() ? 0 : fontMetrics().lineSpacing()};
}

void ElidedLabel::paintEvent(QPaintEvent*) {
  QPainter painter(this);
  painter.setPen(palette().color(foregroundRole()));
  const QRect area = contentsRect();
  if (!wordWrap()) {
    // Here the text is shrunk or elided to the contents width by fitLine, not wrapped.
    const auto fitted = fitLine(text(), font(), area.width());
    painter.setFont(fitted.font);
    painter.drawText(area, static_cast<int>(alignment() | Qt::TextSingleLine), fitted.text);
    return;
  }
  const int spacing = fontMetrics().lineSpacing();
  int y = area.top();
  // Each line is drawn in its own band one line spacing high, from the top of the contents.
  for (const QString& line : visibleLines(area.width())) {
    painter.drawText(QRect(area.left(), y, area.width(), spacing), Qt::AlignLeft | Qt::AlignVCenter, line);
    y += spacing;
  }
}

FittedLine fitLine(const QString& text, const QFont& font, int width, double smallest) {
  // Text that fits at its own font comes back unchanged.
  if (QFontMetricsF(font).horizontalAdvance(text) <= width) return {font, text};
  QFont smaller = font;
  // A pixel-sized font reports no point size, so its pixel size is scaled instead.
  const double size = font.pointSizeF() > 0 ? font.pointSizeF() : font.pixelSize();
  const bool points = font.pointSizeF() > 0;
  // Steps of 5%: with the default 0.8 a 12pt font is tried at 11.4, 10.8, 10.2 and 9.6; the
  // epsilon keeps the last step despite floating-point drift.
  for (double scale = 0.95; scale >= smallest - 1e-9; scale -= 0.05) {
    if (points) {
      smaller.setPointSizeF(size * scale);
    } else {
      // Pixel sizes are truncated and never drop below 1.
      smaller.setPixelSize(std::max(1, static_cast<int>(size * scale)));
    }
    if (QFontMetricsF(smaller).horizontalAdvance(text) <= width) return {smaller, text};
  }
  // When nothing fits, the text is elided at the last size tried, which is the original font if
  // `smallest` is above 0.95; a negative width counts as 0.
  return {smaller, QFontMetrics(smaller).elidedText(text, Qt::ElideRight, std::max(0, width))};
}

}  // namespace nimbrel::platform
