// SPDX-FileCopyrightText: 2026 The Nimbrel developers
// SPDX-License-Identifier: Apache-2.0

#pragma once

#include <QLabel>
#include <memory>
#include <string>
#include <vector>

#include "tolvane/mail/EmailsData.h"
#include "nimbrel/platform/Button.h"
#include "nimbrel/platform/LayerView.h"
#include "nimbrel/platform/StyledTextDocument.h"
#include "nimbrel/platform/TableView.h"
#include "nimbrel/common/CodeChip.h"
#include "nimbrel/common/TapAndCopyLabel.h"
#include "nimbrel/common/Theme.h"
#include "nimbrel/mail/MailBodyImporter.h"

namespace nimbrel {

class MainEmailsViewProtocol;

// One mailbox of the mailboxes list: its address (long press copies it), the number of its
// messages and a preview of the first one.
class EmailCell : public platform::TableViewCell, public Themeable {
 public:
  // The mailbox as a screen reader says it: address, message count, newest sender and code.
  static QString accessibleText(const tolvane::EmailsData& mailbox);

  Q_OBJECT

 public:
  // Built from its form.
  explicit EmailCell(QWidget* parent = nullptr);

  // The widgets of the form.
  platform::LayerView* coverView = nullptr;
  QLabel* emailCaptionLabel = nullptr;
  TapAndCopyLabel* emailLabel = nullptr;
  QLabel* lastMessageCaptionLabel = nullptr;
  CodeChip* codeChip = nullptr;  // the newest verification code of the mailbox
  QLabel* newMark = nullptr;     // "New" while the mailbox has messages that came in on this screen
  platform::StyledTextLabel* lastMessageLabel = nullptr;
  platform::LayerView* lineView = nullptr;
  platform::Button* favoriteButton = nullptr;

  std::weak_ptr<MainEmailsViewProtocol> delegate;
  std::optional<tolvane::EmailsData> data;
  bool isAddedToFavorite = false;

  void setNew(bool isNew);
  void configure(const std::string& address, const std::vector<tolvane::EmailsData::EmailData>& emails,
                 std::weak_ptr<MainEmailsViewProtocol> delegate, bool isAddedToFavorite);

  void apply(const Theme& theme) override;

  // The favourite button's action: favourites of mailboxes do not exist yet.
  void addToFavoritePressed() {}

 private:
  void showLastMessage(const std::optional<tolvane::StyledText>& styled);
};

}  // namespace nimbrel
