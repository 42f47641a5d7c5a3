// SPDX-FileCopyrightText: 2026 The Nimbrel developers
// SPDX-License-Identifier: Apache-2.0

#include "nimbrel/mail/EmailDataCell.h"

#include <QTextBoundaryFinder>

#include "nimbrel/common/MessageCodes.h"
#include "nimbrel/common/NewMark.h"
#include "nimbrel/platform/Form.h"
#include "nimbrel/mail/MailBodyImporter.h"
#include "nimbrel/platform/Localization.h"
#include "nimbrel/platform/Styling.h"
#include "tolvane/support/StringHelpers.h"
#include "ui_EmailDataCell.h"

namespace nimbrel {

EmailDataCell::EmailDataCell(QWidget* parent) : platform::TableViewCell(parent) {
  Ui::EmailDataCell form;
  platform::setUpForm(form, this);
  coverView = form.coverView;
  senderLabel = form.senderLabel;
  messageLabel = form.messageLabel;
  coverView->setCornerRadius(15);
  newMark = makeNewMark(coverView);
  codeChip = new CodeChip(coverView);
  placeBesideTitle(*form.coverLayout, senderLabel, newMark, codeChip);
  // Registering applies the theme at once, so every widget that apply touches, the new mark
  // included, must exist before this line.
  currentThemeProvider()->addObserver(*this);
}

std::string EmailDataCell::plainTextOf(const std::string& body) {
  // The start of a long body is enough for a preview, and keeps a row quick to build.
  const auto styled = tolvane::convertHtmlToNSAttributedString(MailBodyImporter::immediatePart(body));
  // A body that does not convert gives an empty text, which configure shows as an empty label.
  return styled ? styled->plainText() : std::string();
}

std::string EmailDataCell::previewText(const std::string& text, int limit) {
  const QString all = QString::fromStdString(text);
  // Counts grapheme clusters, not bytes or UTF-16 units: a letter written with a combining accent
  // counts once.
  QTextBoundaryFinder finder(QTextBoundaryFinder::Grapheme, all);
  int count = 0;
  qsizetype cut = -1;
  // Each boundary ends one character. With limit 3, "abcd" gives boundaries 1, 2, 3 and 4: the
  // third sets cut to 3 and the fourth returns "abc...". The text "abc" ends the loop instead.
  while (finder.toNextBoundary() != -1) {
    if (++count == limit) cut = finder.position();
    if (count > limit) return all.left(cut).toStdString() + "...";
  }
  // Text within the limit is returned as its original bytes, without a round trip through QString.
  return text;
}

void EmailDataCell::configure(const tolvane::EmailsData::EmailData& message) {
  // The sender is text as it came: "<b>Bank</b>" reads as written, and nothing in it is loaded.
  senderLabel->setText(platform::localized("lastEmailMessage") + QLatin1Char(' ') +
                       QString::fromStdString(message.sender));
  // The preview is cut from decoded plain text, so the limit counts readable characters and not
  // markup.
  const std::string preview = previewText(plainTextOf(message.message), maxMessageCount);
  // An empty preview clears the label. Otherwise the text is escaped again before conversion, so a
  // decoded "<" shows as a character instead of starting a tag, and each newline becomes <br> so
  // line breaks survive.
  if (preview.empty()) {
    messageLabel->clear();
  } else if (auto styled =
                 tolvane::convertHtmlToNSAttributedString(QString::fromStdString(preview)
                                                              .toHtmlEscaped()
                                                              .replace(QLatin1Char('\n'), QStringLiteral("<br>"))
                                                              .toStdString())) {
    messageLabel->setStyledText(*styled);
  } else {
    // When conversion gives nothing, the label is cleared instead of keeping what it showed
    // before.
    messageLabel->clear();
  }
  // When there is no code, the chip gets an empty code.
  const auto code = MessageCodes::of(message);
  codeChip->setCode(code ? QString::fromStdString(*code) : QString());
}

QString EmailDataCell::accessibleText(const tolvane::EmailsData::EmailData& message) {
  // The parts are joined with ", ". The sender part is always present; the subject and the spoken
  // code follow only when they are not empty.
  QStringList parts{platform::localized("lastEmailMessage") + QLatin1Char(' ') +
                    QString::fromStdString(message.sender)};
  if (!message.subject.empty()) parts << QString::fromStdString(message.subject);
  if (const QString code = spokenCode(MessageCodes::of(message)); !code.isEmpty()) parts << code;
  return parts.join(QStringLiteral(", "));
}

void EmailDataCell::setNew(bool isNew) { newMark->setVisible(isNew); }

void EmailDataCell::apply(const Theme& theme) {
  coverView->setLayerBackgroundColor(theme.cellBackgroundColor);
  platform::setTextColor(senderLabel, theme.fontColor);
  // The body takes the lighter font colour, and the sender takes the main one.
  platform::setTextColor(messageLabel, theme.fontLightColor);
  styleNewMark(newMark, theme);
}

}  // namespace nimbrel
