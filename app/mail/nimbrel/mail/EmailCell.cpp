// SPDX-FileCopyrightText: 2026 The Nimbrel developers
// SPDX-License-Identifier: Apache-2.0

#include "nimbrel/mail/EmailCell.h"

#include "nimbrel/common/MessageCodes.h"
#include "nimbrel/common/NewMark.h"
#include "nimbrel/platform/Form.h"
#include "nimbrel/platform/Localization.h"
#include "nimbrel/platform/Styling.h"
#include "tolvane/support/StringHelpers.h"
#include "ui_EmailCell.h"

namespace nimbrel {

EmailCell::EmailCell(QWidget* parent) : platform::TableViewCell(parent) {
  Ui::EmailCell form;
  platform::setUpForm(form, this);
  coverView = form.coverView;
  emailCaptionLabel = form.emailCaptionLabel;
  emailLabel = form.emailLabel;
  lastMessageCaptionLabel = form.lastMessageCaptionLabel;
  lastMessageLabel = form.lastMessageLabel;
  lineView = form.lineView;
  favoriteButton = form.favoriteButton;

  coverView->setCornerRadius(15);
  lineView->setCornerRadius(8);
  lineView->setLayerBackgroundColor(Color::rgba(0.85, 0.17, 0.48));
  emailCaptionLabel->setText(platform::localized("emailCaption"));
  lastMessageCaptionLabel->setText(platform::localized("lastEmailMessage"));
  QObject::connect(favoriteButton, &QAbstractButton::clicked, this, [this] { addToFavoritePressed(); });
  newMark = makeNewMark(coverView);
  codeChip = new CodeChip(coverView);
  // A long address takes the lines it needs, broken anywhere: nothing is added to its text.
  emailLabel->setWordWrap(true);
  placeBesideTitle(*form.textLayout, lastMessageCaptionLabel, newMark, codeChip);
  currentThemeProvider()->addObserver(*this);
}

QString EmailCell::accessibleText(const tolvane::EmailsData& mailbox) {
  QStringList parts{QString::fromStdString(mailbox.emailAdress) + QStringLiteral(" (") +
                    QString::number(mailbox.emails.size()) + QLatin1Char(')')};
  if (!mailbox.emails.empty()) {
    parts << QString::fromStdString(mailbox.emails.front().sender);
    if (const QString code = spokenCode(MessageCodes::newest(mailbox.emails)); !code.isEmpty()) parts << code;
  }
  return parts.join(QStringLiteral(", "));
}

void EmailCell::configure(const std::string& address, const std::vector<tolvane::EmailsData::EmailData>& emails,
                          std::weak_ptr<MainEmailsViewProtocol> delegate, bool isAddedToFavorite) {
  data = tolvane::EmailsData(address, emails);
  this->delegate = std::move(delegate);
  this->isAddedToFavorite = isAddedToFavorite;

  std::string sender;
  std::string message;
  // The label shows the message count after the address; a copy takes the address alone, as
  // it stands (addresses may hold hyphens).
  emailLabel->setCopyText(QString::fromStdString(address));
  if (!emails.empty()) {
    emailLabel->setText(QString::fromStdString(address) + QStringLiteral(" (") + QString::number(emails.size()) +
                        QLatin1Char(')'));
    sender = emails.front().sender;
    message = emails.front().message;
  } else {
    emailLabel->setText(QString::fromStdString(address));
  }
  // The sender is text, not markup: "Name <a@b.test>" keeps its address, and no sender becomes a link.
  const std::string html = (sender.empty() && message.empty())
                               ? std::string()
                               : QString::fromStdString(sender).toHtmlEscaped().toStdString() + "<br>" + message;
  // The cell shows the start of the last message (its height is bounded anyway): a long body is
  // cut to what the importer takes at once, so a long mail never holds the window and the row
  // is measured with its text.
  showLastMessage(tolvane::convertHtmlToNSAttributedString(MailBodyImporter::immediatePart(html)));
  const auto code = MessageCodes::newest(emails);
  codeChip->setCode(code ? QString::fromStdString(*code) : QString());
  auto image = platform::Image::named(QString::fromLatin1(isAddedToFavorite ? "favoritesActive" : "favoritesInactive"));
  favoriteButton->setImage(
      image ? std::optional(image->withRenderingMode(platform::Image::RenderingMode::alwaysTemplate)) : std::nullopt);
  favoriteButton->setAccessibleName(
      platform::localized(isAddedToFavorite ? "removeFavoriteAction" : "addFavoriteAction"));
}

void EmailCell::showLastMessage(const std::optional<tolvane::StyledText>& styled) {
  if (styled) {
    lastMessageLabel->setStyledText(*styled);
  } else {
    lastMessageLabel->clear();
  }
  lastMessageCaptionLabel->setText(
      platform::localized(lastMessageLabel->plainText().isEmpty() ? "emptyEmailMessage" : "lastEmailMessage"));
  // The preview may come after the row was measured.
  heightMayHaveChanged();
}

void EmailCell::setNew(bool isNew) { newMark->setVisible(isNew); }

void EmailCell::apply(const Theme& theme) {
  coverView->setLayerBackgroundColor(theme.cellBackgroundColor);
  platform::setTextColor(emailCaptionLabel, theme.fontColor);
  platform::setTextColor(emailLabel, theme.fontColor);
  platform::setTextColor(lastMessageCaptionLabel, theme.fontColor);
  platform::setTextColor(lastMessageLabel, theme.fontLightColor);
  // The same pink star as on the numbers.
  favoriteButton->setTintColor(Color::rgba(0.85, 0.17, 0.48, 1));
  styleNewMark(newMark, theme);
}

}  // namespace nimbrel
