// SPDX-FileCopyrightText: 2026 The Nimbrel developers
// SPDX-License-Identifier: Apache-2.0

#include "OnlineSimService.h"

#include <nlohmann/json.hpp>
#include <unordered_map>

#include "tolvane/Configuration.h"

namespace nimbrel::sim {

namespace {
// Start and length of this site's slice of the site numbers. kFirst also sets which maxdate form
// each entry takes.
constexpr std::size_t kFirst = 22;
constexpr std::size_t kCount = 7;
// Messages per page of getFreeMessageList.
constexpr std::size_t kPerPage = 10;

const std::vector<SimNumber>& listed(const SimContext& context) {
  return context.siteNumbers("onlineSim", kFirst, kCount);
}

// The listed number with this national part; looked up by the message pages of every number.
const SimNumber* findPhone(const SimContext& context, const std::string& phone) {
  // The process has one context, so the index is made once.
  static const auto byPhone = [&context] {
    // Keys are the digits without the calling code: "447400555001" with code 44 gives
    // "7400555001". If two numbers share that part, emplace keeps the first.
    std::unordered_map<std::string, const SimNumber*> index;
    for (const auto& number : listed(context)) {
      index.emplace(number.digits.substr(std::to_string(number.callingCode).size()), &number);
    }
    return index;
  }();
  const auto it = byPhone.find(phone);
  return it == byPhone.end() ? nullptr : it->second;
}

// Example: 75 minutes ago gives hour 23 - 1 = 22 and minute 59 - 15 = 44, so "2024-05-17
// 22:44:11". The hour wraps every 24 hours and the date never moves.
std::string stamp(int minutesAgo) {
  // A fixed-looking timestamp text; only its presence matters to clients.
  const int hour = 23 - (minutesAgo / 60) % 24;
  const int minute = 59 - minutesAgo % 60;
  char buffer[32];
  std::snprintf(buffer, sizeof buffer, "2024-05-17 %02d:%02d:11", hour, minute);
  return buffer;
}
}  // namespace

std::string OnlineSimService::baseUrl() const { return tolvane::config::kOnlineSimUrl; }

std::string OnlineSimService::phoneList(const SimContext& context) {
  nlohmann::ordered_json numbers = nlohmann::ordered_json::array();
  const auto& listedNumbers = listed(context);
  for (std::size_t i = 0; i < listedNumbers.size(); ++i) {
    const auto& number = listedNumbers[i];
    const std::string key = "onlineSim/" + number.digits;
    // Only the first message's age is used. A number with no messages reports 0 minutes.
    const auto messages = context.messagesFor(key, 1);
    const int minutes = messages.empty() ? 0 : messages.front().minutesAgo;
    nlohmann::ordered_json entry;
    // Numbers that never received anything carry a null maxdate; some omit it.
    if ((kFirst + i) % 3 == 0) {
      entry["maxdate"] = nullptr;
    } else if ((kFirst + i) % 3 == 1) {
      entry["maxdate"] = stamp(minutes);
    }
    entry["number"] = number.digits.substr(std::to_string(number.callingCode).size());
    entry["country"] = number.callingCode;
    entry["updated_at"] = stamp(minutes);
    entry["data_humans"] = std::to_string(minutes) + " minutes ago";
    entry["full_number"] = "+" + number.digits;
    entry["country_text"] = number.countryName;
    numbers.push_back(std::move(entry));
  }
  // This list sends response as the string "1"; the message list sends the number 1.
  nlohmann::ordered_json answer = {{"response", "1"}, {"numbers", std::move(numbers)}};
  return answer.dump();
}

std::string OnlineSimService::messageList(const SimContext& context, const std::string& phone, long page,
                                          const std::string& api) {
  const SimNumber* number = findPhone(context, phone);
  if (!number) return nlohmann::json({{"response", "ERROR_NO_NUMBER"}}).dump();
  const std::string key = "onlineSim/" + number->digits;
  const auto all = context.messagesFor(key, 200);
  // The page count rounds up and is never below 1: 23 messages make 3 pages, and none makes 1.
  const long lastPage = std::max<long>(1, static_cast<long>((all.size() + kPerPage - 1) / kPerPage));
  // Pages past the last are not clamped; they return empty data.
  if (page < 1) page = 1;
  const std::string base = api + "getFreeMessageList?phone=" + phone;

  nlohmann::ordered_json data = nlohmann::ordered_json::array();
  const std::size_t first = static_cast<std::size_t>(page - 1) * kPerPage;
  for (std::size_t i = first; i < all.size() && i < first + kPerPage; ++i) {
    const auto& message = all[i];
    nlohmann::ordered_json entry;
    std::string text = message.text;
    if (message.markerPrefix) text.replace(0, 3, "&lt;#&gt;");  // the service sends the marker escaped
    const auto at = text.find(message.code);
    // Only even positions get the code bolded, so clients see both plain and marked-up codes.
    if (at != std::string::npos && i % 2 == 0) text.replace(at, message.code.size(), "<b>" + message.code + "</b>");
    entry["text"] = text;
    // Service notices have no sender; the service sends null for them.
    if (context.hash(key, 3000 + i) % 9 == 0) {
      entry["in_number"] = nullptr;
    } else {
      entry["in_number"] = message.sender;
    }
    // phone matched a listed number's digits, so stoll gets only digits here.
    entry["my_number"] = std::stoll(phone);
    // When it arrived: clients may tell by it which messages came after a moment of theirs.
    entry["created_at"] = SimContext::localDate(message.at);
    entry["data_humans"] = std::to_string(message.minutesAgo) + " minutes ago";
    data.push_back(std::move(entry));
  }
  nlohmann::ordered_json messages = {
      {"current_page", page},
      {"data", std::move(data)},
      {"first_page_url", base + "&page=1"},
      {"from", static_cast<long>(first + 1)},
      {"last_page", lastPage},
      {"last_page_url", base + "&page=" + std::to_string(lastPage)},
      {"next_page_url", page < lastPage ? nlohmann::ordered_json(base + "&page=" + std::to_string(page + 1))
                                        : nlohmann::ordered_json(nullptr)},
      {"path", api + "getFreeMessageList"},
      {"per_page", static_cast<long>(kPerPage)},
      {"prev_page_url",
       page > 1 ? nlohmann::ordered_json(base + "&page=" + std::to_string(page - 1)) : nlohmann::ordered_json(nullptr)},
      {"to", static_cast<long>(std::min(all.size(), first + kPerPage))},
      {"total", static_cast<long>(all.size())},
  };
  nlohmann::ordered_json answer = {{"response", 1}, {"messages", std::move(messages)}};
  return answer.dump();
}

void OnlineSimService::registerRoutes(httplib::Server& server, SimContext& context) {
  const std::string path = urlPath(baseUrl());
  server.Get(path + "getFreePhoneList", [&context](const httplib::Request&, httplib::Response& res) {
    res.set_content(phoneList(context), "application/json");
  });
  // The served API prefix is computed once, when the routes are registered, and is reused to build
  // every page URL.
  server.Get(path + "getFreeMessageList",
             [&context, api = served(baseUrl())](const httplib::Request& req, httplib::Response& res) {
               long page = 1;
               if (req.has_param("page")) {
                 try {
                   // stol throws on text with no leading number or on overflow, and both fall back
                   // to page 1. "3x" reads as 3.
                   page = std::stol(req.get_param_value("page"));
                 } catch (...) {
                   page = 1;
                 }
               }
               // A missing phone reads as empty, finds no number, and gets ERROR_NO_NUMBER.
               res.set_content(messageList(context, req.get_param_value("phone"), page, api), "application/json");
             });
}

}  // namespace nimbrel::sim
