#include "nimbrel/mail/EmailsListInteractor.h"

#include "nimbrel/common/LoadFailureReport.h"
#include "nimbrel/common/MessageCodes.h"
#include "nimbrel/mail/MailService.h"
#include "nimbrel/platform/MainQueue.h"

namespace nimbrel {

void EmailsListInteractor::loadMessages() {
  if (!emails_) {
    if (auto p = presenter.lock()) p->updateMessages();
    return;
  }
  if (!emailsLoader) emailsLoader = makeEmailLoader();
  std::weak_ptr<EmailsListInteractor> weakSelf = weak_from_this();
  emailsLoader->getEmailMessages(
      emails_->emailAdress,
      [weakSelf](std::vector<EmailsData::EmailData> messages) {
        MessageCodes::prime(messages);  // here, off the main thread
        platform::MainQueue::async([weakSelf, messages = std::move(messages)]() mutable {
          auto self = weakSelf.lock();
          if (!self) return;  // the screen was closed meanwhile
          if (self->emails_) self->emails_->emails = std::move(messages);
          if (auto p = self->presenter.lock()) p->updateMessages();
        });
      },
      reportToPresenter(presenter));
}

}  // namespace nimbrel
