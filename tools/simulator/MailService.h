// SPDX-FileCopyrightText: 2026 The Nimbrel developers
// SPDX-License-Identifier: Apache-2.0

#pragma once

#include <atomic>
#include <cstdint>
#include <string>

#include "SimService.h"

namespace nimbrel::sim {

// The temporary-mail service's JSON API under the mail API URL: action=genRandomMailbox (count),
// action=getMessages (login, domain) and action=readMessage (id, login, domain). Every address
// has a mailbox; mail keeps arriving in it while the simulator runs, with the HTML of real
// newsletters, receipts and confirmation mails.
class MailService : public SimService {
 public:
  std::string name() const override { return "mail"; }
  std::string baseUrl() const override;
  void registerRoutes(httplib::Server& server, SimContext& context) override;

  std::string randomMailboxes(const SimContext& context, long count);
  static std::string messageList(const SimContext& context, const std::string& login, const std::string& domain);
  // An error object when the mailbox has no message with that id.
  static std::string message(const SimContext& context, const std::string& login, const std::string& domain,
                             std::int64_t id);

 private:
  std::atomic<std::uint64_t> created_{0};
};

}  // namespace nimbrel::sim
