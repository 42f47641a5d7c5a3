// SPDX-FileCopyrightText: 2026 The Nimbrel developers
// SPDX-License-Identifier: Apache-2.0

#include "nimbrel/mail/MainEmailsInteractor.h"

#include <algorithm>
#include <map>
#include <mutex>

#include "nimbrel/common/LoadFailureReport.h"
#include "nimbrel/common/MessageCodes.h"
#include "nimbrel/mail/MailService.h"
#include "nimbrel/mail/NewestFirst.h"
#include "nimbrel/platform/MainQueue.h"
#include "tolvane/platform/PreferencesStore.h"
#include "tolvane/history/MessageHistory.h"

namespace nimbrel {

// One call of loadEmails. Completions for saved addresses gather here (under the mutex: a
// completion for an address the client rejects runs at once on the calling thread, the others
// on the client's queue) until every address has answered.
struct MainEmailsInteractor::Load {
  std::mutex mutex;
  std::vector<EmailsData> received;
  std::map<std::string, std::vector<tolvane::LoadError>> failures;  // by address
  std::size_t expected = 0;
};

tolvane::EmailLoader& MainEmailsInteractor::loader() {
  if (!emailsLoader) emailsLoader = makeEmailLoader();
  return *emailsLoader;
}

void MainEmailsInteractor::sortEmails(std::vector<EmailsData>& emails) {
  // std::string compares as unsigned bytes, which for UTF-8 is code point order.
  std::stable_sort(emails.begin(), emails.end(),
                   [](const EmailsData& a, const EmailsData& b) { return a.emailAdress < b.emailAdress; });
}

void MainEmailsInteractor::setEmailsData(std::vector<EmailsData> emails) {
  emailsData_ = std::move(emails);
  // An emptied list starts over: answers of a load still under way belong to the old list.
  if (emailsData_.empty()) currentLoad_.reset();
}

void MainEmailsInteractor::loadEmails() {
  auto load = std::make_shared<Load>();
  currentLoad_ = load;
  std::weak_ptr<MainEmailsInteractor> weakSelf = weak_from_this();

  // Only failures of the load under way reach the presenter, not those of one a refresh replaced.
  const auto failure = reportToPresenter(presenter, [weakSelf, load] {
    auto self = weakSelf.lock();
    return self && self->currentLoad_ == load;
  });
  const auto saved = tolvane::platform::PreferencesStore::standard()->readStringList(kSavedEmailsKey);
  if (saved.failed) {
    // Nothing is known about the saved mailboxes: new ones must not be written over them.
    failure(tolvane::LoadError{
        "saved mailboxes", {}, "the preferences could not be read", tolvane::LoadErrorKind::storage});
    // The mailboxes shown stay as they are.
    platform::MainQueue::async([weakSelf, load] {
      if (auto self = weakSelf.lock()) self->finish(load, self->emailsData_);
    });
    return;
  }
  if (saved.value && !saved.value->empty()) {
    load->expected = saved.value->size();
    const std::vector<std::string> addresses = *saved.value;
    for (const std::string& address : addresses) {
      // A mailbox's failures are kept with its load: what failed keeps what was shown.
      auto failed = [load, address, failure](const tolvane::LoadError& error) {
        {
          std::lock_guard lock(load->mutex);
          load->failures[address].push_back(error);
        }
        failure(error);
      };
      loader().getEmailMessages(
          address,
          [weakSelf, load, address](std::vector<EmailsData::EmailData> messages) {
            sortNewestFirst(messages);
            MessageCodes::prime(messages);  // here, off the main thread
            // Kept in the history, on its own queue.
            tolvane::MessageHistory::shared()->record(tolvane::MessageHistory::entriesOf(address, messages));
            std::vector<EmailsData> finished;
            {
              std::lock_guard lock(load->mutex);
              load->received.emplace_back(address, std::move(messages));
              if (load->received.size() != load->expected) return;
              finished = std::move(load->received);
            }
            sortEmails(finished);
            platform::MainQueue::async([weakSelf, load, finished = std::move(finished)]() mutable {
              if (auto self = weakSelf.lock()) self->finish(load, self->keepWhatFailed(*load, std::move(finished)));
            });
          },
          failed);
    }
    return;
  }

  loader().getRandomEmails(
      [weakSelf, load](std::vector<EmailsData> mailboxes) {
        platform::MainQueue::async([weakSelf, load, mailboxes = std::move(mailboxes)]() mutable {
          auto self = weakSelf.lock();
          if (!self || self->currentLoad_ != load) return;
          std::vector<std::string> addresses;
          addresses.reserve(mailboxes.size());
          for (const auto& mailbox : mailboxes) addresses.push_back(mailbox.emailAdress);
          tolvane::platform::PreferencesStore::standard()->setStringList(kSavedEmailsKey, addresses);
          for (auto& mailbox : mailboxes) sortNewestFirst(mailbox.emails);
          sortEmails(mailboxes);
          self->finish(load, std::move(mailboxes));
        });
      },
      failure);
}

std::vector<EmailsData> MainEmailsInteractor::keepWhatFailed(Load& load, std::vector<EmailsData> received) const {
  std::map<std::string, std::vector<tolvane::LoadError>> failures;
  {
    std::lock_guard lock(load.mutex);
    failures = std::move(load.failures);
  }
  for (auto& mailbox : received) {
    const auto failed = failures.find(mailbox.emailAdress);
    if (failed == failures.end()) continue;
    std::vector<EmailsData::EmailData> shown;
    for (const auto& before : emailsData_) {
      if (before.emailAdress == mailbox.emailAdress) shown = before.emails;
    }
    mailbox.emails = messagesAfterLoad(std::move(shown), std::move(mailbox.emails), failed->second);
  }
  return received;
}

void MainEmailsInteractor::finish(const std::shared_ptr<Load>& load, std::vector<EmailsData> emails) {
  if (currentLoad_ != load) return;  // a refresh replaced this load
  currentLoad_.reset();
  emailsData_ = std::move(emails);
  if (auto p = presenter.lock()) p->updateEmails();
}

}  // namespace nimbrel
