#pragma once

#include <QLabel>
#include <QPointer>
#include <memory>

#include "mail/EmailReadMessageProtocols.h"
#include "platform/Button.h"
#include "platform/ScreenController.h"
#include "platform/StyledTextDocument.h"
#include "shell/Theme.h"
#include "shell/maintab/MainTabProtocols.h"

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
  // Dims the tab shell behind the card on older systems.
  QPointer<QWidget> coverView;

  void onPressedClose();
  void apply(const Theme& theme) override;

 protected:
  void viewDidLoad() override;

 private:
  EmailReadMessagePresenterFromViewProtocol& requirePresenter() const;
};

}  // namespace nimbrel
