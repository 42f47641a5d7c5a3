// SPDX-FileCopyrightText: 2026 The Nimbrel developers
// SPDX-License-Identifier: Apache-2.0

// tolvane mail new | list ADDRESS | read ID ADDRESS: the temporary-mail client from the shell.
#include <unistd.h>

#include <charconv>
#include <chrono>
#include <cstdio>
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

// A command's overall limit: twice the time limit of one request, whatever the service does
// (stalls, trickles its answer, or answers one read of many at a time).
std::chrono::milliseconds commandLimit() { return 2 * platform::requestTimeout(); }

// "4 s": the limit as the user set it.
std::string limitText(std::chrono::milliseconds limit) {
  std::ostringstream text;
  text << static_cast<double>(limit.count()) / 1000.0 << " s";
  return text.str();
}

// tolvane mail new
int newMailboxes() {
  auto loader = EmailLoader::create(serviceAddresses().mail);
  LoadFailures failures;  // named on standard error after what could be read, and failing the run
  auto load = std::make_shared<OneLoad<std::vector<EmailsData>>>(1);
  loader->getRandomEmails(load->completion(), failures.handler());
  const auto limit = commandLimit();
  const auto boxes = load->finish<std::vector<EmailsData>>(Clock::now() + limit,
                                                           [](const std::vector<EmailsData>& boxes) { return boxes; });
  json out = json::array();
  for (const auto& box : boxes.value) out.push_back(box.emailAdress);
  printJson(out);
  const int status = failures.report();
  if (!boxes.ok) {
    report("new mailboxes: no answer within " + limitText(limit));
    return 1;
  }
  return status;
}

// tolvane mail list ADDRESS: the listing and every message read (a mailbox has many reads, a few
// at a time), within the command's limit.
int listMessages(const std::string& address) {
  auto loader = EmailLoader::create(serviceAddresses().mail);
  LoadFailures failures;
  using Messages = std::vector<EmailsData::EmailData>;
  auto load = std::make_shared<OneLoad<Messages>>(1);
  loader->getEmailMessages(address, load->completion(), failures.handler());
  const auto limit = commandLimit();
  const auto listed = load->finish<Messages>(Clock::now() + limit, [](const Messages& messages) { return messages; });
  recordInHistory(MessageHistory::entriesOf(address, listed.value));
  json out = json::array();
  for (const auto& message : listed.value) out.push_back(mailJson(message));
  printJson(out);
  const int status = failures.report();
  if (!listed.ok) {
    report(address + ": the messages could not all be read within " + limitText(limit));
    return 1;
  }
  return status;
}

// tolvane mail read ID ADDRESS
int readMessage(std::int64_t id, const std::string& address) {
  auto loader = EmailLoader::create(serviceAddresses().mail);
  LoadFailures failures;
  using Message = std::optional<EmailsData::EmailData>;
  auto load = std::make_shared<OneLoad<Message>>(1);
  loader->readEmailMessage(id, address, load->completion(), failures.handler());
  const auto limit = commandLimit();
  const auto read = load->finish<Message>(Clock::now() + limit, [](const Message& message) { return message; });
  if (!read.ok) {
    failures.report();
    report(address + ", message " + std::to_string(id) + ": no answer within " + limitText(limit));
    return 1;
  }
  const auto& message = read.value;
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
