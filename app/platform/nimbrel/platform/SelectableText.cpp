// SPDX-FileCopyrightText: 2026 The Nimbrel developers
// SPDX-License-Identifier: Apache-2.0

#include "nimbrel/platform/SelectableText.h"

#include <QEvent>
#include <QFontMetrics>
#include <QScrollBar>
#include <QTextDocument>
#include <QWheelEvent>
#include <algorithm>
#include <cmath>

namespace nimbrel::platform {

namespace {

// The measuring document wraps exactly as the widget does, so the height it reports is the height
// the widget shows.
QTextOption wrapping() {
  QTextOption option;
  option.setWrapMode(QTextOption::WrapAtWordBoundaryOrAnywhere);
  return option;
}

}  // namespace

SelectableText::SelectableText(QWidget* parent) : QTextEdit(parent) {
  setReadOnly(true);
  setAcceptRichText(false);
  setTextInteractionFlags(Qt::TextSelectableByMouse | Qt::TextSelectableByKeyboard);
  setFrameShape(QFrame::NoFrame);
  setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
  setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
  setLineWrapMode(QTextEdit::WidgetWidth);
  setWordWrapMode(QTextOption::WrapAtWordBoundaryOrAnywhere);
  document()->setDocumentMargin(0);
  setContentsMargins(0, 0, 0, 0);
  viewport()->setAutoFillBackground(false);
  setAutoFillBackground(false);
  setFocusPolicy(Qt::ClickFocus);
  QSizePolicy policy(QSizePolicy::Preferred, QSizePolicy::Preferred);
  policy.setHeightForWidth(true);
  setSizePolicy(policy);
}

void SelectableText::setText(const QString& text) {
  // An unchanged text is skipped, so the current selection survives and no new layout is
  // requested.
  if (text == toPlainText()) return;
  setPlainText(text);
  updateGeometry();
}

int SelectableText::heightForWidth(int width) const {
  const QString text = toPlainText();
  if (text.isEmpty()) return 0;
  // The cache is used only when width, text and font all match the last measurement; any change
  // lays the text out again in a throwaway document.
  if (width == measured_.width && text == measured_.text && font() == measured_.font) return measured_.height;
  QTextDocument probe;
  probe.setDocumentMargin(0);
  probe.setDefaultFont(font());
  probe.setDefaultTextOption(wrapping());
  probe.setPlainText(text);
  const QMargins margins = contentsMargins();
  // The layout width never drops below 1, so a width at or under the margins still gives a height,
  // for example width 0 with zero margins lays out at 1.
  probe.setTextWidth(std::max(1, width - margins.left() - margins.right()));
  // Rounding up keeps a fractional last line from being cut off, for example a laid-out height of
  // 37.2 becomes 38 before the margins are added.
  const int height = static_cast<int>(std::ceil(probe.size().height())) + margins.top() + margins.bottom();
  measured_ = {text, font(), width, height};
  return height;
}

QSize SelectableText::sizeHint() const {
  // The preferred width is the text on one line, capped at 240; the height is measured at the
  // wider of that and the current width, so a 500-pixel text in a 180-pixel widget is measured at
  // 240.
  const int width = std::min(QFontMetrics(font()).horizontalAdvance(toPlainText()), 240);
  return {width, heightForWidth(std::max(width, this->width()))};
}

// A non-empty text asks for at least one line's height; an empty one asks for nothing.
QSize SelectableText::minimumSizeHint() const { return {0, toPlainText().isEmpty() ? 0 : fontMetrics().lineSpacing()}; }

// Ignoring the event passes the wheel to the parent.
void SelectableText::wheelEvent(QWheelEvent* event) { event->ignore(); }

void SelectableText::resizeEvent(QResizeEvent* event) {
  QTextEdit::resizeEvent(event);
  // Scrolled by a selection drag, the text would stay moved: it always fits.
  verticalScrollBar()->setValue(0);
}

void SelectableText::changeEvent(QEvent* event) {
  QTextEdit::changeEvent(event);
  // The cache compares fonts, so asking the layout for new size hints is enough here.
  if (event->type() == QEvent::FontChange) updateGeometry();
}

}  // namespace nimbrel::platform
