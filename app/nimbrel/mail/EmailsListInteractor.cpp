#include "nimbrel/mail/EmailsListInteractor.h"

#include <algorithm>
#include <mutex>
#include <unordered_map>
#include <unordered_set>
#include <utility>

#include "nimbrel/common/MessageCodes.h"
#include "nimbrel/mail/MailService.h"
#include "nimbrel/platform/MainQueue.h"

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
      [weakSelf, failures](std::vector<EmailsData::EmailData> messages) {
        MessageCodes::prime(messages);  // here, off the main thread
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

std::vector<EmailsData::EmailData> EmailsListInteractor::keepingUnread(std::vector<EmailsData::EmailData> read,
                                                                       std::vector<EmailsData::EmailData> shown) {
  std::unordered_set<std::int64_t> readIds;
  for (const auto& message : read) readIds.insert(message.id);
  // Each kept message goes before the message that followed it before and was read now, so the
  // list keeps its order; one that nothing read followed goes last.
  std::vector<EmailsData::EmailData> out;
  out.reserve(read.size() + shown.size());
  std::vector<EmailsData::EmailData> waiting;  // kept, until the next read message they preceded
  std::unordered_map<std::int64_t, std::vector<EmailsData::EmailData>> before;  // by that message's id
  for (auto& message : shown) {
    if (readIds.contains(message.id)) {
      if (!waiting.empty()) before[message.id] = std::exchange(waiting, {});
    } else {
      waiting.push_back(std::move(message));
    }
  }
  for (auto& message : read) {
    if (auto it = before.find(message.id); it != before.end()) {
      for (auto& kept : it->second) out.push_back(std::move(kept));
    }
    out.push_back(std::move(message));
  }
  for (auto& kept : waiting) out.push_back(std::move(kept));
  return out;
}

void EmailsListInteractor::deliver(std::vector<EmailsData::EmailData> messages,
                                   std::vector<tolvane::LoadError> failures) {
  auto p = presenter.lock();
  if (p) {
    for (const auto& failure : failures) p->loadDidFail(failure);
  }
  // A failure without an item is the mailbox's listing itself: nothing is known about its
  // messages, so the ones shown stay.
  const bool listed = std::none_of(failures.begin(), failures.end(),
                                   [](const tolvane::LoadError& failure) { return failure.item.empty(); });
  if (emails_ && listed) {
    if (!failures.empty()) messages = keepingUnread(std::move(messages), std::move(emails_->emails));
    emails_->emails = std::move(messages);
  }
  if (p) p->updateMessages();
}

}  // namespace nimbrel
