// SPDX-FileCopyrightText: 2026 The Nimbrel developers
// SPDX-License-Identifier: Apache-2.0

#pragma once

#include <QLabel>
#include <QPointer>
#include <memory>

#include "nimbrel/common/CodeChip.h"
#include "nimbrel/mail/EmailReadMessageProtocols.h"
#include "nimbrel/mail/MailBodyImporter.h"
#include "nimbrel/platform/Button.h"
#include "nimbrel/platform/ScreenController.h"
#include "nimbrel/platform/StyledTextDocument.h"
#include "nimbrel/common/Theme.h"
#include "nimbrel/platform/ScreenController.h"

namespace nimbrel {

// One mail message, presented modally: the sender and the body rendered from its markup.
// Nothing in the message is loaded; a link opens in the browser only when clicked.
class EmailReadMessageView : public platform::ScreenController, public EmailReadMessageViewProtocol, public Themeable {
 public:
  EmailReadMessageView();
  ~EmailReadMessageView() override;

  std::shared_ptr<EmailReadMessagePresenterFromViewProtocol> presenter;
  std::weak_ptr<platform::ScreenController> parentVC;

  QPointer<QLabel> titleLabel;
  QPointer<platform::StyledTextView> messageTextView;
  QPointer<platform::Button> closeButton;
  QPointer<CodeChip> codeChip;  // the message's verification code, once found
  // Dims the tab shell behind the card on older systems.
  QPointer<QWidget> coverView;

  void onPressedClose();
  void apply(const Theme& theme) override;

 protected:
  void loadView() override;
  void viewDidLoad() override;
  void dismissByKeyboard() override { onPressedClose(); }

 private:
  EmailReadMessagePresenterFromViewProtocol& requirePresenter() const;

  MailBodyImporter messageImport;
};

}  // namespace nimbrel
