// SPDX-FileCopyrightText: 2026 The Nimbrel developers
// SPDX-License-Identifier: Apache-2.0

#include "nimbrel/platform/StyledTextDocument.h"

#include <QAbstractTextDocumentLayout>
#include <QEvent>
#include <QFontDatabase>
#include <QPainter>
#include <QTextBlock>
#include <QTextCursor>
#include <algorithm>
#include <cmath>

#include "nimbrel/platform/Styling.h"
#include "nimbrel/platform/UrlOpener.h"

namespace nimbrel::platform {

namespace {

// Offsets are byte positions into UTF-8 text and are clamped so start ≤ end ≤ size; a range past
// the end yields an empty string (size 10, start 12 gives start 10, empty).
QString slice(const std::string& text, std::size_t start, std::size_t end) {
  start = std::min(start, text.size());
  end = std::clamp(end, start, text.size());
  return QString::fromUtf8(text.data() + start, static_cast<qsizetype>(end - start));
}

// Natural alignment falls back to the leading edge, which follows the layout direction.
Qt::Alignment alignmentOf(tolvane::TextAlignment alignment) {
  switch (alignment) {
    case tolvane::TextAlignment::left:
      return Qt::AlignLeft;
    case tolvane::TextAlignment::right:
      return Qt::AlignRight;
    case tolvane::TextAlignment::center:
      return Qt::AlignHCenter;
    case tolvane::TextAlignment::justified:
      return Qt::AlignJustify;
    case tolvane::TextAlignment::natural:
      break;
  }
  return Qt::AlignLeading;
}

QString listMarker(const tolvane::StyledText::Paragraph& p) {
  // Ordered items get their number and a dot, e.g. "3. "; items nested deeper than one level get a
  // different marker character from top-level items.
  if (p.ordered) return QString::number(p.ordinal) + QStringLiteral(". ");
  return QString(QChar(p.listDepth > 1 ? 0x25E6 : 0x2022)) + QLatin1Char(' ');
}

}  // namespace

void fillDocument(QTextDocument& document, const tolvane::StyledText& text) {
  // Clearing first means each call replaces the whole content instead of adding to it.
  document.clear();
  document.setDocumentMargin(0);
  QFont baseFont = document.defaultFont();
  // The message's own size within reason; its family and colour would fight the theme.
  if (text.base.fontSize && *text.base.fontSize >= 8 && *text.base.fontSize <= 40) {
    baseFont.setPixelSize(static_cast<int>(*text.base.fontSize));
  }
  // Every inserted text inherits this default font, so character formats below only set what
  // differs.
  document.setDefaultFont(baseFont);

  QTextCursor cursor(&document);
  // All the insertions that follow form a single edit, closed after the last paragraph.
  cursor.beginEditBlock();
  bool first = true;
  // A text without paragraph entries is one paragraph.
  std::vector<tolvane::StyledText::Paragraph> paragraphs = text.paragraphs;
  if (paragraphs.empty() && !text.text.empty()) paragraphs.push_back({0, text.text.size()});

  for (const auto& p : paragraphs) {
    QTextBlockFormat block;
    // Every block gets a 6-pixel gap below; list items narrow it to 2 in the switch.
    block.setBottomMargin(6);
    // A paragraph's own alignment wins over the text's base alignment; with neither, the block
    // keeps its default.
    const auto alignment = p.alignment ? p.alignment : text.base.alignment;
    if (alignment) block.setAlignment(alignmentOf(*alignment));
    // Only multiples strictly between 0.5 and 4 apply, as a percentage: 1.5 becomes 150%.
    if (text.base.lineHeightMultiple && *text.base.lineHeightMultiple > 0.5 && *text.base.lineHeightMultiple < 4) {
      block.setLineHeight(*text.base.lineHeightMultiple * 100, QTextBlockFormat::ProportionalHeight);
    }
    QTextCharFormat paragraphFormat;
    QString prefix;
    switch (p.kind) {
      case tolvane::StyledText::ParagraphKind::heading: {
        const int level = std::clamp(p.headingLevel, 1, 6);
        paragraphFormat.setFontWeight(QFont::Bold);
        // Headings shrink by 0.12 per level from 1.6 at level 1 to 1.0 at level 6; with a 15-pixel
        // base, level 2 is 15 × 1.48 = 22 pixels.
        const double scale = std::max(1.0, 1.6 - 0.12 * (level - 1));
        paragraphFormat.setProperty(QTextFormat::FontPixelSize,
                                    static_cast<int>(QFontInfo(baseFont).pixelSize() * scale));
        block.setTopMargin(4);
        break;
      }
      case tolvane::StyledText::ParagraphKind::listItem:
        // A list item is indented at least one step even at depth 0.
        block.setIndent(std::max(1, p.listDepth));
        block.setBottomMargin(2);
        prefix = listMarker(p);
        break;
      case tolvane::StyledText::ParagraphKind::preformatted:
        paragraphFormat.setFontFamilies({QFontDatabase::systemFont(QFontDatabase::FixedFont).family()});
        break;
      case tolvane::StyledText::ParagraphKind::paragraph:
        // A plain paragraph is indented only when it carries a list depth, e.g. a continuation
        // inside a list.
        if (p.listDepth > 0) block.setIndent(p.listDepth);
        break;
    }

    // A cleared document already holds one empty block, so the first paragraph takes it over
    // instead of inserting a new one, which would leave a blank first line.
    if (first) {
      cursor.setBlockFormat(block);
      first = false;
    } else {
      cursor.insertBlock(block);
    }
    // The marker uses the paragraph's format, so it matches the text that follows it.
    if (!prefix.isEmpty()) cursor.insertText(prefix, paragraphFormat);

    const std::size_t start = p.start;
    // A paragraph reaching past the end of the text is cut at the end.
    const std::size_t end = std::min(p.start + p.length, text.text.size());
    std::size_t pos = start;
    // Runs are walked against a cursor position: plain text before a run, then the run styled,
    // then the position moves past it. Paragraph 0–20 with a bold run 5–10 gives 0–5 plain, 5–10
    // bold, and 10–20 plain after the loop. Starting at the cursor position keeps overlapping runs
    // from repeating text.
    for (const auto& run : text.runs) {
      const std::size_t runEnd = run.start + run.length;
      if (runEnd <= start || run.start >= end) continue;
      const std::size_t from = std::max(run.start, pos);
      const std::size_t to = std::min(runEnd, end);
      if (from > pos) cursor.insertText(slice(text.text, pos, from), paragraphFormat);
      if (to > from) {
        QTextCharFormat f = paragraphFormat;
        if (run.bold) f.setFontWeight(QFont::Bold);
        if (run.italic) f.setFontItalic(true);
        if (run.underline) f.setFontUnderline(true);
        if (!run.link.empty()) {
          f.setAnchor(true);
          f.setAnchorHref(QString::fromStdString(run.link));
          f.setFontUnderline(true);
          f.setForeground(QColor::fromRgbF(0.85f, 0.17f, 0.48f));  // the app's accent reads on both themes
        }
        cursor.insertText(slice(text.text, from, to), f);
      }
      pos = std::max(pos, to);
    }
    // Whatever follows the last run in this paragraph is added plainly.
    if (pos < end) cursor.insertText(slice(text.text, pos, end), paragraphFormat);
  }
  cursor.endEditBlock();
}

// Only http and https links with a host, and mailto links with an address, count; the scheme is
// compared without regard to case, and relative, fragment and other schemes are refused.
bool isOpenableLink(const QUrl& url) {
  if (!url.isValid()) return false;
  const QString scheme = url.scheme().toLower();
  if (scheme == QLatin1String("http") || scheme == QLatin1String("https")) return !url.host().isEmpty();
  return scheme == QLatin1String("mailto") && !url.path().isEmpty();
}

// --- StyledTextDocument

StyledTextDocument::StyledTextDocument(QObject* parent) : QTextDocument(parent) {}

void StyledTextDocument::setStyledText(const tolvane::StyledText& text) { fillDocument(*this, text); }

// No resource is ever loaded, so images or other references in the document stay empty.
QVariant StyledTextDocument::loadResource(int, const QUrl&) { return {}; }

// --- StyledTextLabel

StyledTextLabel::StyledTextLabel(QWidget* parent) : QWidget(parent), document_(new StyledTextDocument(this)) {
  QSizePolicy policy(QSizePolicy::Preferred, QSizePolicy::Preferred);
  policy.setHeightForWidth(true);
  setSizePolicy(policy);
  document_->setDefaultFont(font());
}

void StyledTextLabel::setStyledText(const tolvane::StyledText& text) {
  // fillDocument starts from the document's default font, so it is refreshed from the widget's
  // current font before every fill.
  document_->setDefaultFont(font());
  document_->setStyledText(text);
  // Resetting the laid-out width forces the next relayout, since real widths are never -1.
  laidOutWidth_ = -1;
  updateGeometry();
  update();
}

void StyledTextLabel::clear() { setStyledText(tolvane::StyledText{}); }

QString StyledTextLabel::plainText() const {
  QString text = document_->toPlainText();
  text.replace(QChar::LineSeparator, QLatin1Char('\n'));
  return text;
}

void StyledTextLabel::relayout(int width) const {
  // Laying out again only when the width changes lets paint and size queries share one layout.
  if (width == laidOutWidth_) return;
  document_->setTextWidth(std::max(1, width));
  laidOutWidth_ = width;
}

int StyledTextLabel::heightForWidth(int width) const {
  // An empty document takes no height.
  if (document_->isEmpty()) return 0;
  relayout(width);
  return static_cast<int>(std::ceil(document_->size().height()));
}

QSize StyledTextLabel::sizeHint() const {
  // Before the label has been sized, a width of 300 stands in for measuring the height.
  const int w = width() > 0 ? width() : 300;
  return {w, heightForWidth(w)};
}

// A zero minimum lets layouts squeeze the label to any size.
QSize StyledTextLabel::minimumSizeHint() const { return {0, 0}; }

void StyledTextLabel::paintEvent(QPaintEvent*) {
  relayout(width());
  QPainter painter(this);
  QAbstractTextDocumentLayout::PaintContext context;
  context.palette = palette();
  // Text is drawn in the window-text colour, as a label does, not in the editor text colour.
  context.palette.setColor(QPalette::Text, palette().color(QPalette::WindowText));
  context.clip = rect();
  document_->documentLayout()->draw(&painter, context);
}

void StyledTextLabel::changeEvent(QEvent* event) {
  // A new font invalidates both the document's default font and the cached layout width.
  if (event->type() == QEvent::FontChange) {
    document_->setDefaultFont(font());
    laidOutWidth_ = -1;
    updateGeometry();
  }
  if (event->type() == QEvent::PaletteChange) update();
  QWidget::changeEvent(event);
}

// --- StyledTextView

StyledTextView::StyledTextView(QWidget* parent) : QTextBrowser(parent), document_(new StyledTextDocument(this)) {
  // The view shows its own styled document, so its resource loading and filling apply here.
  setDocument(document_);
  setReadOnly(true);
  // With both link options off the browser never navigates or opens anything itself; clicks reach
  // activateLink through anchorClicked.
  setOpenLinks(false);
  setOpenExternalLinks(false);
  setFrameShape(QFrame::NoFrame);
  setTextInteractionFlags(Qt::TextBrowserInteraction);
  connect(this, &QTextBrowser::anchorClicked, this, [this](const QUrl& url) { activateLink(url); });
}

void StyledTextView::setStyledText(const tolvane::StyledText& text) {
  document_->setDefaultFont(font());
  document_->setStyledText(text);
  // Moving the cursor to the start scrolls new text back to its top.
  moveCursor(QTextCursor::Start);
}

void StyledTextView::activateLink(const QUrl& url) {
  // A relative or fragment link has nothing to open: nothing is loaded into this view either.
  if (isOpenableLink(url)) UrlOpener::open(url);
}

QVariant StyledTextView::loadResource(int, const QUrl&) { return {}; }

void StyledTextView::focusInEvent(QFocusEvent* event) {
  QTextBrowser::focusInEvent(event);
  // The viewport is repainted on focus changes so the focus frame drawn in paintEvent appears and
  // disappears at once.
  viewport()->update();
}

void StyledTextView::focusOutEvent(QFocusEvent* event) {
  QTextBrowser::focusOutEvent(event);
  viewport()->update();
}

void StyledTextView::paintEvent(QPaintEvent* event) {
  QTextBrowser::paintEvent(event);
  if (!showsFocusFrame(this)) return;
  QPainter p(viewport());
  p.setRenderHint(QPainter::Antialiasing);
  p.setPen(QPen(palette().color(QPalette::Active, QPalette::Highlight), 2));
  p.setBrush(Qt::NoBrush);
  // The frame is drawn on the viewport after the text, inset by one pixel so the 2-pixel pen fits
  // inside.
  p.drawRoundedRect(QRectF(viewport()->rect()).adjusted(1, 1, -1, -1), 4, 4);
}

}  // namespace nimbrel::platform
