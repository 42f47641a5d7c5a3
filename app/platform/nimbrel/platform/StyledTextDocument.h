// SPDX-FileCopyrightText: 2026 The Nimbrel developers
// SPDX-License-Identifier: Apache-2.0

#pragma once

#include <QTextBrowser>
#include <QTextDocument>
#include <QUrl>
#include <QWidget>

#include "tolvane/support/StyledText.h"

namespace nimbrel::platform {

// A document made from tolvane's StyledText. It never loads anything: images, style sheets and
// any other resource a text could name resolve to nothing, so showing a message reaches no
// network and no file.
class StyledTextDocument : public QTextDocument {
  Q_OBJECT

 public:
  explicit StyledTextDocument(QObject* parent = nullptr);

  // Replaces the content. Paragraphs, headings, list items (bulleted or numbered, indented by
  // depth), preformatted text, bold, italic, underline and links come across; the text's own
  // font family and colour do not (the screen's theme decides them).
  void setStyledText(const tolvane::StyledText& text);

 protected:
  QVariant loadResource(int type, const QUrl& name) override;
};

// Fills any document from a StyledText (what StyledTextDocument::setStyledText does).
void fillDocument(QTextDocument& document, const tolvane::StyledText& text);

// The links a click may hand to the desktop: web pages and mail addresses. Anything else a
// message names (files, scripts, custom schemes) is not opened.
bool isOpenableLink(const QUrl& url);

// A read-only label for short styled previews: wraps to its width, takes its text colour from
// the palette (setTextColor), links are shown but not followed.
class StyledTextLabel : public QWidget {
  Q_OBJECT

 public:
  explicit StyledTextLabel(QWidget* parent = nullptr);

  void setStyledText(const tolvane::StyledText& text);
  void clear();
  // The text without formatting, line breaks as "\n".
  QString plainText() const;

  bool hasHeightForWidth() const override { return true; }
  int heightForWidth(int width) const override;
  QSize sizeHint() const override;
  QSize minimumSizeHint() const override;

 protected:
  void paintEvent(QPaintEvent* event) override;
  void changeEvent(QEvent* event) override;

 private:
  void relayout(int width) const;
  StyledTextDocument* document_;
  mutable int laidOutWidth_ = -1;
};

// A scrollable, read-only view of a styled text. A link opens in the user's browser when it is
// clicked (or activated by keyboard), and only then; nothing is fetched to show the text.
class StyledTextView : public QTextBrowser {
  Q_OBJECT

 public:
  explicit StyledTextView(QWidget* parent = nullptr);

  void setStyledText(const tolvane::StyledText& text);
  StyledTextDocument* styledDocument() const { return document_; }

  // What a click on a link does; the handler is the URL opener unless a test replaces it.
  void activateLink(const QUrl& url);

 protected:
  QVariant loadResource(int type, const QUrl& name) override;
  // The focus frame round the text, over what it shows.
  void paintEvent(QPaintEvent* event) override;
  void focusInEvent(QFocusEvent* event) override;
  void focusOutEvent(QFocusEvent* event) override;

 private:
  StyledTextDocument* document_;
};

}  // namespace nimbrel::platform
