// SPDX-FileCopyrightText: 2026 The Nimbrel developers
// SPDX-License-Identifier: Apache-2.0

// tolvane mail new | list ADDRESS | read ID ADDRESS: the temporary-mail client from the shell.
#include <unistd.h>

#include <charconv>
#include <chrono>
#include <cstdio>
#include <future>
#include <sstream>

#include <nlohmann/json.hpp>

#include "Commands.h"
#include "HistoryCommands.h"
#include "LoadFailures.h"
#include "MessageJson.h"
#include "OneLoad.h"
#include "tolvane/mail/EmailLoader.h"
#include "tolvane/platform/HttpSession.h"
#include "tolvane/support/StringHelpers.h"

namespace tolvane::cli {

namespace {

using json = nlohmann::ordered_json;

bool parseId(const std::string& text, std::int64_t& id) {
  auto [ptr, ec] = std::from_chars(text.data(), text.data() + text.size(), id);
  return ec == std::errc() && ptr == text.data() + text.size() && !text.empty();
}

// tolvane mail new
int newMailboxes() {
  auto loader = EmailLoader::create(serviceAddresses().mail);
  LoadFailures failures;  // named on standard error after what could be read, and failing the run
  std::promise<std::vector<EmailsData>> done;
  loader->getRandomEmails([&](std::vector<EmailsData> boxes) { done.set_value(std::move(boxes)); }, failures.handler());
  json out = json::array();
  for (const auto& box : done.get_future().get()) out.push_back(box.emailAdress);
  printJson(out);
  return failures.report();
}

// tolvane mail list ADDRESS: the listing and every message read, within twice the time limit of
// one request whatever the service does (a mailbox has many reads, a few at a time).
int listMessages(const std::string& address) {
  auto loader = EmailLoader::create(serviceAddresses().mail);
  LoadFailures failures;
  using Messages = std::vector<EmailsData::EmailData>;
  auto load = std::make_shared<OneLoad<Messages>>(1);
  loader->getEmailMessages(address, load->completion(), failures.handler());
  const auto limit = 2 * platform::requestTimeout();
  const auto listed = load->finish<Messages>(Clock::now() + limit, [](const Messages& messages) { return messages; });
  recordInHistory(MessageHistory::entriesOf(address, listed.value));
  json out = json::array();
  for (const auto& message : listed.value) out.push_back(mailJson(message));
  printJson(out);
  const int status = failures.report();
  if (!listed.ok) {
    std::ostringstream seconds;
    seconds << static_cast<double>(limit.count()) / 1000.0;
    report(address + ": the messages could not all be read within " + seconds.str() + " s");
    return 1;
  }
  return status;
}

// tolvane mail read ID ADDRESS
int readMessage(std::int64_t id, const std::string& address) {
  auto loader = EmailLoader::create(serviceAddresses().mail);
  LoadFailures failures;
  std::promise<std::optional<EmailsData::EmailData>> done;
  loader->readEmailMessage(
      id, address, [&](std::optional<EmailsData::EmailData> m) { done.set_value(std::move(m)); }, failures.handler());
  const auto message = done.get_future().get();
  if (!message) {
    failures.report();  // the loader names the cause of every read that gave nothing
    return 1;
  }
  recordInHistory(MessageHistory::entriesOf(address, {*message}));
  json out = mailJson(*message);
  if (auto styled = convertHtmlToNSAttributedString(message->message)) out["text"] = styled->plainText();
  printJson(out);
  return 0;
}

}  // namespace

void addMailCommands(Command app, int& status) {
  struct Arguments {
    std::string address;
    std::string id;
  };
  auto args = std::make_shared<Arguments>();
  auto mail = app.subcommand("mail", "temporary mailboxes and their messages");
  mail.requireSubcommand();
  auto fresh = mail.subcommand("new", "five new mailbox addresses");
  addRequestTimeoutOption(fresh);
  fresh.callback([&status] { status = newMailboxes(); });

  auto list = mail.subcommand("list", "the messages of a mailbox (id, sender, ISO 8601 date, subject, message, code)");
  list.option("ADDRESS", args->address, "the mailbox address").required();
  addRequestTimeoutOption(list);
  list.callback([&status, args] { status = listMessages(args->address); });

  auto read = mail.subcommand("read", "one message, with its body also as plain text");
  // Read as decimal text here: the parser's own integer conversion would take 010 as octal.
  read.option("ID", args->id, "the message id, as 'mail list' prints it")
      .required()
      .check([](const std::string& text) -> std::string {
        std::int64_t id = 0;
        return parseId(text, id) ? "" : "'" + text + "' is not a message id (a whole number)";
      });
  read.option("ADDRESS", args->address, "the mailbox address").required();
  addRequestTimeoutOption(read);
  read.callback([&status, args] {
    std::int64_t id = 0;
    parseId(args->id, id);  // checked above
    status = readMessage(id, args->address);
  });
}

}  // namespace tolvane::cli
