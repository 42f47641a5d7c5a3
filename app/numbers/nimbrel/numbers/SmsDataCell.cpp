// SPDX-FileCopyrightText: 2026 The Nimbrel developers
// SPDX-License-Identifier: Apache-2.0

#include "nimbrel/numbers/SmsDataCell.h"

#include "nimbrel/common/MessageCodes.h"

#include "nimbrel/platform/CharacterEntities.h"
#include "nimbrel/common/NewMark.h"
#include "nimbrel/platform/Form.h"
#include "nimbrel/platform/Styling.h"
#include "ui_SmsDataCell.h"

namespace nimbrel {

SmsDataCell::SmsDataCell(QWidget* parent) : platform::TableViewCell(parent) {
  Ui::SmsDataCell form;
  platform::setUpForm(form, this);
  coverView = form.coverView;
  senderLabel = form.senderLabel;
  messageLabel = form.messageLabel;
  senderLabel->setMaximumLineCount(kSenderLines);
  newMark = makeNewMark(coverView);
  codeChip = new CodeChip(coverView);
  placeBesideTitle(*form.coverLayout, senderLabel, newMark, codeChip);
  currentThemeProvider()->addObserver(*this);
}

void SmsDataCell::configure(const std::string& sender, const std::string& text) {
  // Only a full phone number is shown in international form; short codes ("90210") and names
  // stay as the source gave them, never with a calling code put in front.
  senderLabel->setText(senderText(sender));
  // Sources deliver the text as their pages have it; the screen shows what it stands for, and
  // nothing else: what is selected and copied is the message.
  messageLabel->setText(platform::resolveCharacterEntities(QString::fromStdString(text)));
}

QString SmsDataCell::senderText(const std::string& sender) {
  static tolvane::platform::PhoneNumbers library;  // rows are named on the main thread only
  if (auto parsed = library.parse(sender, tolvane::platform::PhoneNumbers::currentRegion())) {
    return QString::fromStdString(library.formatInternational(*parsed));
  }
  return platform::resolveCharacterEntities(QString::fromStdString(sender));
}

QString SmsDataCell::accessibleText(const tolvane::SmsData& message) {
  QStringList parts;
  if (const QString sender = senderText(message.sender); !sender.isEmpty()) parts << sender;
  parts << platform::resolveCharacterEntities(QString::fromStdString(message.text));
  if (const QString code = spokenCode(MessageCodes::of(message)); !code.isEmpty()) parts << code;
  return parts.join(QStringLiteral(", "));
}

void SmsDataCell::setCode(const std::optional<std::string>& code) {
  codeChip->setCode(code ? QString::fromStdString(*code) : QString());
}

void SmsDataCell::setNew(bool isNew) { newMark->setVisible(isNew); }

void SmsDataCell::apply(const Theme& theme) {
  coverView->setLayerBackgroundColor(theme.cellBackgroundColor);
  platform::setTextColor(senderLabel, theme.fontColor);
  platform::setTextColor(messageLabel, theme.fontLightColor);
  styleNewMark(newMark, theme);
}

}  // namespace nimbrel
