// SPDX-FileCopyrightText: 2026 The Nimbrel developers
// SPDX-License-Identifier: Apache-2.0

#include "nimbrel/mail/EmailReadMessageView.h"

#include <cstdlib>

#include "nimbrel/common/CopyNotice.h"
#include "nimbrel/common/MessageCodes.h"
#include "nimbrel/platform/LayerView.h"
#include "nimbrel/platform/Localization.h"
#include "nimbrel/platform/MainQueue.h"
#include "tolvane/platform/Dispatch.h"
#include "nimbrel/platform/Form.h"
#include "nimbrel/platform/Styling.h"
#include "nimbrel/platform/SystemVersion.h"
#include "ui_EmailReadMessageView.h"

namespace nimbrel {

// The cover widget starts without a parent and is owned by this screen until viewDidLoad attaches
// it to the tab shell.
EmailReadMessageView::EmailReadMessageView()
    : platform::ScreenController("EmailReadMessageView"), coverView(new QWidget()) {
  coverView->setObjectName(QStringLiteral("coverView"));
}

EmailReadMessageView::~EmailReadMessageView() {
  // QPointer turns null if Qt already deleted the cover along with a parent, so it is deleted here
  // only while it still exists.
  if (coverView) delete coverView.data();
}

EmailReadMessagePresenterFromViewProtocol& EmailReadMessageView::requirePresenter() const {
  if (!presenter) std::abort();  // the wiring always sets it
  return *presenter;
}

// The form's widgets are kept in QPointers, which turn null if a widget is destroyed; the null
// checks in apply and in the async callbacks rely on this.
void EmailReadMessageView::loadView() {
  Ui::EmailReadMessageView form;
  setView(platform::viewFromForm(form));
  titleLabel = form.titleLabel;
  messageTextView = form.messageTextView;
  closeButton = form.closeButton;
  codeChip = form.codeChip;
}

void EmailReadMessageView::viewDidLoad() {
  if (auto image = platform::Image::named(QStringLiteral("close_icon"))) {
    closeButton->setImage(image->withRenderingMode(platform::Image::RenderingMode::alwaysTemplate));
  }
  closeButton->setAccessibleName(platform::localized("closeAction"));
  messageTextView->setAccessibleName(platform::localized("messageBodyName"));
  // The click handler holds the screen weakly, so the connection does not keep a dismissed reader
  // alive.
  std::weak_ptr<platform::ScreenController> weakSelf = shared_from_this();
  QObject::connect(closeButton, &QAbstractButton::clicked, closeButton, [weakSelf] {
    if (auto screen = std::dynamic_pointer_cast<EmailReadMessageView>(weakSelf.lock())) screen->onPressedClose();
  });

  setAccessibilityIdentifier(QStringLiteral("EmailReadMessageView"));
  currentThemeProvider()->addObserver(*this);
  titleLabel->setText(QString::fromStdString(requirePresenter().messageTitle()));
  const auto& data = requirePresenter().messageData();
  // A long body is imported off the main thread and shown when it is ready.
  messageImport.import(data ? data->message : std::string(), [this](std::optional<tolvane::StyledText> styled) {
    // A failed import arrives as an empty optional and shows an empty body, not leftover text.
    if (messageTextView) messageTextView->setStyledText(styled ? *styled : tolvane::StyledText{});
  });

  // The code is looked for off the main thread: a mail body may be long.
  std::weak_ptr<platform::ScreenController> weakScreen = shared_from_this();
  // Without a message no search starts, and the chip stays without a code.
  if (data) {
    tolvane::platform::Dispatch::global().async(
        [weakScreen, mail = tolvane::EmailsData::EmailData(0, data->sender, {}, data->subject, data->message)] {
          const auto code = MessageCodes::of(mail);
          if (!code) return;
          // Only a found code goes back to the main queue; there the screen or its chip may
          // already be gone, and then nothing is set.
          platform::MainQueue::async([weakScreen, code = QString::fromStdString(*code)] {
            auto screen = std::dynamic_pointer_cast<EmailReadMessageView>(weakScreen.lock());
            if (screen && screen->codeChip) screen->codeChip->setCode(code);
          });
        });
  }
  // The notice is anchored at the chip that was copied from.
  codeChip->setCopiedHandler([weakScreen](CodeChip& chip) {
    if (auto screen = weakScreen.lock()) showCopyNotice(*screen, &chip, platform::localized("codeCopied"));
  });

  // Systems from version 13 present the reader without the cover, so everything below runs only
  // before 13.
  if (platform::systemVersion() >= 13) return;
  // Older systems: a card over the dimmed tab shell.
  if (auto parent = parentVC.lock()) {
    // Parented to the tab shell's view, sized to the whole window and raised above its siblings,
    // so it covers the shell.
    coverView->setParent(parent->view());
    coverView->setGeometry(parent->view()->window()->rect());
    coverView->show();
    coverView->raise();
  }
  QPalette palette = coverView->palette();
  // Alpha 204 of 255 is black at 80 percent opacity.
  palette.setColor(QPalette::Window, QColor(0, 0, 0, 204));
  coverView->setPalette(palette);
  coverView->setAutoFillBackground(true);
}

void EmailReadMessageView::onPressedClose() {
  // Detaching also hides the cover in Qt, so the shell is no longer dimmed once the reader closes;
  // the widget itself is deleted in the destructor.
  if (coverView) coverView->setParent(nullptr);
  dismiss(true);
}

void EmailReadMessageView::apply(const Theme& theme) {
  platform::setBackgroundColor(view(), theme.backgroundColor);
  if (titleLabel) platform::setTextColor(titleLabel, theme.fontLightColor);
  if (messageTextView) {
    platform::setTextColor(messageTextView, theme.fontColor);
    platform::setBackgroundColor(messageTextView, theme.backgroundColor);
  }
  if (closeButton) closeButton->setTintColor(theme.fontColor);
}

}  // namespace nimbrel
