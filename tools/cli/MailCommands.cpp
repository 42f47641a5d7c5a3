// tolvane mail new | list ADDRESS | read ID ADDRESS: the temporary-mail client from the shell.
#include <unistd.h>

#include <charconv>
#include <chrono>
#include <cstdio>
#include <ctime>
#include <future>
#include <iostream>

#include <nlohmann/json.hpp>

#include "Commands.h"
#include "tolvane/mail/EmailLoader.h"
#include "tolvane/support/StringHelpers.h"

namespace tolvane::cli {

const char* const kMailUsage =
    "  mail new                 five new mailbox addresses\n"
    "  mail list ADDRESS        the messages of a mailbox (id, sender, ISO 8601 date, subject, message)\n"
    "  mail read ID ADDRESS     one message, with its body also as plain text\n";

namespace {

using json = nlohmann::ordered_json;

// ISO 8601 in the local time zone, e.g. 2021-03-04T05:06:07+01:00.
std::string isoDate(std::chrono::system_clock::time_point at) {
  const std::time_t t = std::chrono::system_clock::to_time_t(at);
  std::tm local{};
  localtime_r(&t, &local);
  char buffer[40];
  std::strftime(buffer, sizeof buffer, "%Y-%m-%dT%H:%M:%S%z", &local);
  std::string text = buffer;
  if (text.size() >= 5) text.insert(text.size() - 2, ":");
  return text;
}

json messageJson(const EmailsData::EmailData& message) {
  return {{"id", message.id},
          {"sender", message.sender},
          {"date", isoDate(message.date)},
          {"subject", message.subject},
          {"message", message.message}};
}

bool parseId(const std::string& text, std::int64_t& id) {
  auto [ptr, ec] = std::from_chars(text.data(), text.data() + text.size(), id);
  return ec == std::errc() && ptr == text.data() + text.size() && !text.empty();
}

}  // namespace

int mail(const std::vector<std::string>& args) {
  const std::string sub = args.empty() ? "" : args[0];
  std::int64_t id = 0;
  const bool valid = (sub == "new" && args.size() == 1) || (sub == "list" && args.size() == 2) ||
                     (sub == "read" && args.size() == 3 && parseId(args[1], id));
  if (!valid) return fail("usage: tolvane mail new | mail list ADDRESS | mail read ID ADDRESS");
  separateLogsFromJson();
  auto loader = EmailLoader::create();
  if (sub == "new") {
    std::promise<std::vector<EmailsData>> done;
    loader->getRandomEmails([&](std::vector<EmailsData> boxes) { done.set_value(std::move(boxes)); });
    json out = json::array();
    for (const auto& box : done.get_future().get()) out.push_back(box.emailAdress);
    printJson(out);
    return 0;
  }
  if (sub == "list") {
    std::promise<std::vector<EmailsData::EmailData>> done;
    loader->getEmailMessages(args[1], [&](std::vector<EmailsData::EmailData> list) { done.set_value(std::move(list)); });
    json out = json::array();
    for (const auto& message : done.get_future().get()) out.push_back(messageJson(message));
    printJson(out);
    return 0;
  }
  std::promise<std::optional<EmailsData::EmailData>> done;
  loader->readEmailMessage(id, args[2], [&](std::optional<EmailsData::EmailData> m) { done.set_value(std::move(m)); });
  const auto message = done.get_future().get();
  if (!message) {
    std::cerr << "tolvane: message " << id << " could not be read from " << args[2] << "\n";
    return 1;
  }
  json out = messageJson(*message);
  if (auto styled = convertHtmlToNSAttributedString(message->message)) out["text"] = styled->plainText();
  printJson(out);
  return 0;
}

}  // namespace tolvane::cli
