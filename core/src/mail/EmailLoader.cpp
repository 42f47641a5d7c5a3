// SPDX-FileCopyrightText: 2026 The Nimbrel developers
// SPDX-License-Identifier: Apache-2.0

#include "tolvane/mail/EmailLoader.h"

#include <mutex>

#include "tolvane/ServiceAddresses.h"
#include "tolvane/NetworkManager/NetworkManager.h"
#include "MailAnswers.h"
#include "tolvane/support/StringHelpers.h"

namespace tolvane {

using mail_detail::GetMessageBody;
using mail_detail::MessageResponse;
using mail_detail::RandomEmailsBody;
using mail_detail::ReadMessageBody;
using mail_detail::ReadMessageResponse;

namespace {

constexpr const char* kUnusableAddress = "not a mailbox address";

// What one read ends in: the message, or why it could not be read (source and item left to the caller).
using ReadDone = std::function<void(std::optional<EmailsData::EmailData>, LoadError failure)>;

std::string messageItem(std::int64_t id) { return "message " + std::to_string(id); }

// What a service said, as one short line of a report: control characters become spaces, and a
// long text is cut (at a character's start) with an ellipsis.
std::string oneLine(const std::string& said) {
  constexpr std::size_t kLongest = 200;
  std::string out;
  for (std::size_t i = 0; i < said.size(); ++i) {
    const auto c = static_cast<unsigned char>(said[i]);
    if (out.size() >= kLongest && (c & 0xC0) != 0x80) return out + "...";
    out.push_back(c < 0x20 || c == 0x7F ? ' ' : said[i]);
  }
  return out;
}

// Reads one message through `manager`; shared by readEmailMessage and the listing, which must
// not depend on the loader staying alive once its reads have started.
void readMessage(const std::shared_ptr<NetworkManager>& manager, std::int64_t id, const std::string& login,
                 const std::string& domain, const ReadDone& done) {
  BodyRequest<ReadMessageBody> request(Request::RestType::get, "", Request::Headers{},
                                       ReadMessageBody{id, "readMessage", login, domain});
  auto task = manager->createTask<ReadMessageResponse>(
      request, [done](std::optional<ReadMessageResponse> answer, std::optional<RequestError> error) {
        if (!answer) {
          done(std::nullopt, loadError({}, {}, error));
          return;
        }
        if (answer->refusal) {
          done(std::nullopt,
               LoadError{{}, {}, "the service says \"" + oneLine(*answer->refusal) + "\"", LoadErrorKind::status});
          return;
        }
        // No screen shows the date; a message whose date does not parse is kept and dated
        // when it was read rather than lost.
        const auto date = formatDate(answer->date).value_or(std::chrono::system_clock::now());
        done(EmailsData::EmailData(answer->id, std::move(answer->from), date, std::move(answer->subject),
                                   std::move(answer->body)),
             {});
      });
  // A request that cannot be formed is answered at once instead of never.
  if (!task.run()) done(std::nullopt, LoadError{{}, {}, "the request cannot be formed"});
}

// The reads of one listing: at most kConcurrentReads in flight, each finished read starting the
// next, one delivery after the last. Reads answer on the manager's serial queue, but a read
// that cannot be formed answers at once inside pump(), so pump() never recurses: a nested call
// only leaves the work to the loop that is already running.
class ListingReads : public std::enable_shared_from_this<ListingReads> {
 public:
  ListingReads(std::shared_ptr<NetworkManager> manager, std::string email, std::string login, std::string domain,
               std::vector<std::int64_t> ids, EmailLoader::MessagesCompletion completion, LoadErrorHandler failure)
      : manager_(std::move(manager)),
        email_(std::move(email)),
        login_(std::move(login)),
        domain_(std::move(domain)),
        ids_(std::move(ids)),
        completion_(std::move(completion)),
        failure_(std::move(failure)) {
    messages_.reserve(ids_.size());
  }

  void pump() {
    std::unique_lock lock(mutex_);
    if (pumping_) return;
    pumping_ = true;
    while (inFlight_ < EmailLoader::kConcurrentReads && next_ < ids_.size()) {
      const std::int64_t id = ids_[next_++];
      ++inFlight_;
      lock.unlock();
      readMessage(manager_, id, login_, domain_,
                  [self = shared_from_this(), id](std::optional<EmailsData::EmailData> message, LoadError failure) {
                    self->finished(id, std::move(message), std::move(failure));
                  });
      lock.lock();
    }
    pumping_ = false;
  }

 private:
  void finished(std::int64_t id, std::optional<EmailsData::EmailData> message, LoadError failure) {
    bool last = false;
    {
      std::lock_guard lock(mutex_);
      --inFlight_;
      if (message) messages_.push_back(std::move(*message));
      last = ++finished_ == ids_.size();
    }
    if (!message && failure_) {
      failure.source = email_;
      failure.item = messageItem(id);
      failure_(failure);
    }
    if (last) {
      completion_(std::move(messages_));
      return;
    }
    pump();
  }

  const std::shared_ptr<NetworkManager> manager_;
  const std::string email_, login_, domain_;
  const std::vector<std::int64_t> ids_;
  const EmailLoader::MessagesCompletion completion_;
  const LoadErrorHandler failure_;
  std::mutex mutex_;
  std::vector<EmailsData::EmailData> messages_;
  std::size_t next_ = 0, inFlight_ = 0, finished_ = 0;
  bool pumping_ = false;
};

}  // namespace

std::shared_ptr<EmailLoader> EmailLoader::create() { return create(ServiceAddresses{}.mail); }

std::shared_ptr<EmailLoader> EmailLoader::create(std::string serverUrl) {
  return std::shared_ptr<EmailLoader>(new EmailLoader(std::move(serverUrl)));
}

EmailLoader::EmailLoader(std::string url) : serverUrl(std::move(url)), networkManager(NetworkManager::create()) {
  networkManager->setEndpoint(serverUrl);
}

std::optional<std::pair<std::string, std::string>> EmailLoader::splitAddress(const std::string& email) {
  std::vector<std::string> pieces;
  std::size_t start = 0;
  while (start <= email.size()) {
    const std::size_t at = email.find('@', start);
    const std::size_t end = at == std::string::npos ? email.size() : at;
    if (end > start) pieces.push_back(email.substr(start, end - start));
    if (pieces.size() > 2) return std::nullopt;
    if (at == std::string::npos) break;
    start = at + 1;
  }
  if (pieces.size() != 2) return std::nullopt;
  return std::make_pair(std::move(pieces[0]), std::move(pieces[1]));
}

void EmailLoader::getRandomEmails(EmailsCompletion completion, LoadErrorHandler failure) {
  BodyRequest<RandomEmailsBody> request(Request::RestType::get, "", Request::Headers{}, RandomEmailsBody{});
  auto task = networkManager->createTask<std::vector<std::string>>(
      request, [weak = weak_from_this(), completion, failure](std::optional<std::vector<std::string>> answer,
                                                              std::optional<RequestError> error) {
        if (weak.expired()) {
          completion({});
          return;
        }
        if (!answer) {
          if (failure) failure(loadError("new mailboxes", {}, error));
          completion({});
          return;
        }
        std::vector<EmailsData> mailboxes;
        mailboxes.reserve(answer->size());
        for (auto& address : *answer) mailboxes.emplace_back(std::move(address), std::vector<EmailsData::EmailData>{});
        completion(std::move(mailboxes));
      });
  if (task.run()) return;
  if (failure) failure(LoadError{"new mailboxes", {}, "the request cannot be formed"});
  completion({});
}

void EmailLoader::listEmailMessages(const std::string& email, ListingCompletion completion, LoadErrorHandler failure) {
  auto address = splitAddress(email);
  if (!address) {
    if (failure) failure(LoadError{email, {}, kUnusableAddress});
    completion({});
    return;
  }
  BodyRequest<GetMessageBody> request(Request::RestType::get, "", Request::Headers{},
                                      GetMessageBody{"getMessages", address->first, address->second});
  auto task = networkManager->createTask<std::vector<MessageResponse>>(
      request, [completion, failure, email](std::optional<std::vector<MessageResponse>> listing,
                                            std::optional<RequestError> error) {
        if (!listing) {
          if (failure) failure(loadError(email, {}, error));
          completion({});
          return;
        }
        std::vector<ListedEmail> out;
        out.reserve(listing->size());
        for (auto& entry : *listing) {
          out.push_back({entry.id, std::move(entry.from), formatDate(entry.date), std::move(entry.subject)});
        }
        completion(std::move(out));
      });
  if (task.run()) return;
  if (failure) failure(LoadError{email, {}, "the request cannot be formed"});
  completion({});
}

void EmailLoader::getEmailMessages(const std::string& email, MessagesCompletion completion, LoadErrorHandler failure) {
  auto address = splitAddress(email);
  if (!address) {
    if (failure) failure(LoadError{email, {}, kUnusableAddress});
    completion({});
    return;
  }
  // The reads belong to the listing even if this loader goes away meanwhile; a loader that is
  // gone by the time the listing answers reads nothing.
  listEmailMessages(
      email,
      [weak = weak_from_this(), completion, failure, email, login = address->first,
       domain = address->second](std::vector<ListedEmail> listing) {
        auto self = weak.lock();
        if (!self || listing.empty()) {
          completion({});
          return;
        }
        std::vector<std::int64_t> ids;
        ids.reserve(listing.size());
        for (const auto& entry : listing) ids.push_back(entry.id);
        auto reads = std::make_shared<ListingReads>(self->networkManager, email, login, domain, std::move(ids),
                                                    completion, failure);
        self.reset();
        reads->pump();
      },
      [weak = weak_from_this(), failure](const LoadError& error) {
        if (failure && !weak.expired()) failure(error);
      });
}

void EmailLoader::readEmailMessage(std::int64_t id, const std::string& email, MessageCompletion completion,
                                   LoadErrorHandler failure) {
  auto address = splitAddress(email);
  if (!address) {
    if (failure) failure(LoadError{email, messageItem(id), kUnusableAddress});
    completion(std::nullopt);
    return;
  }
  readMessage(networkManager, id, address->first, address->second,
              [completion, failure, email, id](std::optional<EmailsData::EmailData> message, LoadError failed) {
                if (!message && failure) {
                  failed.source = email;
                  failed.item = messageItem(id);
                  failure(failed);
                }
                completion(std::move(message));
              });
}

}  // namespace tolvane
