#include "tolvane/mail/EmailLoader.h"

#include <mutex>

#include "tolvane/Configuration.h"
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

// Reads one message through `manager`; shared by readEmailMessage and the listing, which must
// not depend on the loader staying alive once its reads have started.
void readMessage(const std::shared_ptr<NetworkManager>& manager, std::int64_t id, const std::string& login,
                 const std::string& domain, const EmailLoader::MessageCompletion& completion) {
  BodyRequest<ReadMessageBody> request(Request::RestType::get, "", Request::Headers{},
                                       ReadMessageBody{id, "readMessage", login, domain});
  auto task = manager->createTask<ReadMessageResponse>(
      request, [completion](std::optional<ReadMessageResponse> answer, std::optional<RequestError>) {
        if (!answer) {
          completion(std::nullopt);
          return;
        }
        // No screen shows the date; a message whose date does not parse is kept and dated
        // when it was read rather than lost.
        const auto date = formatDate(answer->date).value_or(std::chrono::system_clock::now());
        completion(EmailsData::EmailData(answer->id, std::move(answer->from), date, std::move(answer->subject),
                                         std::move(answer->body)));
      });
  // A request that cannot be formed is answered at once instead of never.
  if (!task.run()) completion(std::nullopt);
}

}  // namespace

std::shared_ptr<EmailLoader> EmailLoader::create() { return create(config::kMailUrl); }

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

void EmailLoader::getRandomEmails(EmailsCompletion completion) {
  BodyRequest<RandomEmailsBody> request(Request::RestType::get, "", Request::Headers{}, RandomEmailsBody{});
  auto task = networkManager->createTask<std::vector<std::string>>(
      request, [weak = weak_from_this(), completion](std::optional<std::vector<std::string>> answer,
                                                    std::optional<RequestError>) {
        if (weak.expired() || !answer) {
          completion({});
          return;
        }
        std::vector<EmailsData> mailboxes;
        mailboxes.reserve(answer->size());
        for (auto& address : *answer) mailboxes.emplace_back(std::move(address), std::vector<EmailsData::EmailData>{});
        completion(std::move(mailboxes));
      });
  if (!task.run()) completion({});
}

void EmailLoader::getEmailMessages(const std::string& email, MessagesCompletion completion) {
  auto address = splitAddress(email);
  if (!address) {
    completion({});
    return;
  }
  std::string login = std::move(address->first);
  std::string domain = std::move(address->second);
  BodyRequest<GetMessageBody> request(Request::RestType::get, "", Request::Headers{},
                                      GetMessageBody{"getMessages", login, domain});
  auto task = networkManager->createTask<std::vector<MessageResponse>>(
      request, [weak = weak_from_this(), completion, login, domain](
                   std::optional<std::vector<MessageResponse>> listing, std::optional<RequestError>) {
        auto self = weak.lock();
        if (!self || !listing || listing->empty()) {
          completion({});
          return;
        }
        // Every read answers on the manager's serial queue, so these are touched by one answer
        // at a time; the mutex only keeps that from being a hidden assumption.
        struct Collected {
          std::mutex mutex;
          std::vector<EmailsData::EmailData> messages;
          std::size_t finished = 0;
          std::size_t expected = 0;
        };
        auto collected = std::make_shared<Collected>();
        collected->expected = listing->size();
        collected->messages.reserve(listing->size());
        const auto manager = self->networkManager;
        self.reset();
        for (const auto& entry : *listing) {
          readMessage(manager, entry.id, login, domain,
                      [collected, completion](std::optional<EmailsData::EmailData> message) {
                        std::vector<EmailsData::EmailData> done;
                        {
                          std::lock_guard lock(collected->mutex);
                          if (message) collected->messages.push_back(std::move(*message));
                          if (++collected->finished != collected->expected) return;
                          done = std::move(collected->messages);
                        }
                        completion(std::move(done));
                      });
        }
      });
  if (!task.run()) completion({});
}

void EmailLoader::readEmailMessage(std::int64_t id, const std::string& email, MessageCompletion completion) {
  auto address = splitAddress(email);
  if (!address) {
    completion(std::nullopt);
    return;
  }
  readMessage(networkManager, id, address->first, address->second, completion);
}

}  // namespace tolvane
