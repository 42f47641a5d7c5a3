// SPDX-FileCopyrightText: 2026 The Nimbrel developers
// SPDX-License-Identifier: Apache-2.0

#include "nimbrel/mail/EmailsListInteractor.h"

#include <mutex>

#include "nimbrel/common/MessageCodes.h"
#include "nimbrel/mail/MailService.h"
#include "nimbrel/mail/NewestFirst.h"
#include "nimbrel/platform/MainQueue.h"
#include "tolvane/history/MessageHistory.h"

namespace nimbrel {

namespace {

// The failures of one load. Reads of single messages may fail on the client's queue while one
// that cannot be formed fails at once on the calling thread, so they gather under a mutex; the
// client reports each before the delivery of the load.
struct LoadFailures {
  std::mutex mutex;
  std::vector<tolvane::LoadError> list;
};

}  // namespace

void EmailsListInteractor::loadMessages() {
  if (!emails_) {
    if (auto p = presenter.lock()) p->updateMessages();
    return;
  }
  if (!emailsLoader) emailsLoader = makeEmailLoader();
  std::weak_ptr<EmailsListInteractor> weakSelf = weak_from_this();
  auto failures = std::make_shared<LoadFailures>();
  emailsLoader->getEmailMessages(
      emails_->emailAdress,
      [weakSelf, failures, address = emails_->emailAdress](std::vector<EmailsData::EmailData> messages) {
        sortNewestFirst(messages);
        MessageCodes::prime(messages);  // here, off the main thread
        // Kept in the history, on its own queue.
        tolvane::MessageHistory::shared()->record(tolvane::MessageHistory::entriesOf(address, messages));
        std::vector<tolvane::LoadError> failed;
        {
          std::lock_guard lock(failures->mutex);
          failed = std::move(failures->list);
        }
        platform::MainQueue::async([weakSelf, messages = std::move(messages), failed = std::move(failed)]() mutable {
          // The screen may have been closed meanwhile.
          if (auto self = weakSelf.lock()) self->deliver(std::move(messages), std::move(failed));
        });
      },
      [failures](const tolvane::LoadError& error) {
        std::lock_guard lock(failures->mutex);
        failures->list.push_back(error);
      });
}

void EmailsListInteractor::deliver(std::vector<EmailsData::EmailData> messages,
                                   std::vector<tolvane::LoadError> failures) {
  auto p = presenter.lock();
  if (p) {
    for (const auto& failure : failures) p->loadDidFail(failure);
  }
  if (emails_) emails_->emails = messagesAfterLoad(std::move(emails_->emails), std::move(messages), failures);
  if (p) p->updateMessages();
}

}  // namespace nimbrel
