// SPDX-FileCopyrightText: 2026 The Nimbrel developers
// SPDX-License-Identifier: Apache-2.0

#pragma once

#include "tolvane/Export.h"

#include <chrono>
#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "tolvane/NetworkManager/LoadError.h"
#include "tolvane/mail/EmailsData.h"

namespace tolvane {

class NetworkManager;

// The client of the temporary-mail service: new random mailboxes, the messages of a mailbox and
// single messages. Every failure becomes an empty list or no value; `failure`, when given, gets
// its cause first (once per failed request, on the same thread as the delivery that follows).
// Completions run on the network manager's serial background queue, except for an address that
// cannot be used or a request that cannot be formed: those are answered at once, on the calling
// thread.
class TOLVANE_EXPORT EmailLoader : public std::enable_shared_from_this<EmailLoader> {
 public:
  using EmailsCompletion = std::function<void(std::vector<EmailsData>)>;
  using MessagesCompletion = std::function<void(std::vector<EmailsData::EmailData>)>;
  using MessageCompletion = std::function<void(std::optional<EmailsData::EmailData>)>;

  // One entry of a mailbox's listing: what the service tells about a message before it is read.
  struct ListedEmail {
    std::int64_t id = 0;
    std::string sender;
    // When the service says it arrived; none when its date does not read.
    std::optional<std::chrono::system_clock::time_point> date;
    std::string subject;
  };
  using ListingCompletion = std::function<void(std::vector<ListedEmail>)>;

  // A loader for the compiled-in mail service.
  static std::shared_ptr<EmailLoader> create();
  // A loader for another address of the service (tests point it at a loopback server).
  static std::shared_ptr<EmailLoader> create(std::string serverUrl);

  // Reads of one listing that run at the same time; the others wait for a free place.
  static constexpr std::size_t kConcurrentReads = 4;

  // Five new mailboxes (as many as the service returned), without messages.
  void getRandomEmails(EmailsCompletion completion, LoadErrorHandler failure = nullptr);
  // Every message of a mailbox, read in full (at most kConcurrentReads at a time), in the order
  // the reads finished, in one delivery after the last read. A message that cannot be read is
  // missing from the list and handed to `failure` as "message ID" of the address.
  void getEmailMessages(const std::string& email, MessagesCompletion completion, LoadErrorHandler failure = nullptr);
  // The listing of a mailbox alone, in the service's order, with one request and no message read:
  // for a caller that reads only the messages it has not seen before.
  void listEmailMessages(const std::string& email, ListingCompletion completion, LoadErrorHandler failure = nullptr);
  void readEmailMessage(std::int64_t id, const std::string& email, MessageCompletion completion,
                        LoadErrorHandler failure = nullptr);

  // "login@domain" to its two parts; no value unless exactly two non-empty parts remain
  // after splitting at every "@".
  static std::optional<std::pair<std::string, std::string>> splitAddress(const std::string& email);

 private:
  explicit EmailLoader(std::string serverUrl);

  const std::string serverUrl;
  const std::shared_ptr<NetworkManager> networkManager;
};

}  // namespace tolvane
