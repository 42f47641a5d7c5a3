// SPDX-FileCopyrightText: 2026 The Nimbrel developers
// SPDX-License-Identifier: Apache-2.0

#include "SmsOnlineSite.h"

#include "tolvane/Configuration.h"

namespace nimbrel::sim {

namespace {
// Start index passed to siteNumbers, and also the offset for marking entries "new": with 12, the
// entries at i = 0, 3, 6 and 9 (12, 15, 18, 21) are divisible by 3 and get the class.
constexpr std::size_t kFirst = 12;
constexpr std::size_t kCount = 10;
constexpr const char* kSiteName = "SMS Online Free";
}  // namespace

std::string SmsOnlineSite::baseUrl() const { return tolvane::config::kSmsOnlineUrl; }

std::string SmsOnlineSite::listingPage(const SimContext& context, const std::string& listing) {
  std::string out = context.pageHead("Receive free SMS", kSiteName);
  out += "<body>\n" + context.navigation(kSiteName) + context.adBlock("smsOnline", 0);
  out += "<aside class=\"numbers\">\n  <ul>\n";
  // The first entry leads back to the listing itself.
  out += "    <li><a class=\"numbersNavigation\" href=\"" + listing + "\">All numbers</a></li>\n";
  // Each number's key "smsOnline/DIGITS" seeds its whitespace here and its messages on the
  // number's own page, so the listing and message pages agree.
  const auto& numbers = context.siteNumbers("smsOnline", kFirst, kCount);
  for (std::size_t i = 0; i < numbers.size(); ++i) {
    const auto& number = numbers[i];
    const std::string key = "smsOnline/" + number.digits;
    // Each link is the listing URL with the digits appended, which is the form the digit route
    // below matches. Whitespace slots 1 and 2 vary the markup per number.
    out += "    <li" + std::string((kFirst + i) % 3 == 0 ? " class=\"new\"" : "") +
           "><a class=\"numbersNavigation\" href=\"" + listing + number.digits + "\">" + context.whitespace(key, 1) +
           "<span class=\"country\">" + SimContext::escapeHtml(number.countryName) + "</span> " + number.display +
           context.whitespace(key, 2) + "</a></li>\n";
  }
  out += "  </ul>\n</aside>\n<main><h1>Free numbers</h1><p>Pick a number on the left &rarr;</p></main>\n";
  out += context.footer(kSiteName);
  return out;
}

std::string SmsOnlineSite::messagePage(const SimContext& context, const std::string& digits) {
  const std::string key = "smsOnline/" + digits;
  std::string out = context.pageHead("+" + digits, kSiteName);
  out += "<body>\n" + context.navigation(kSiteName);
  out += "<main>\n<h1>+" + digits + "</h1>\n<div class=\"list\">\n";
  // Counts messages written so far; it offsets each message's whitespace slots (10, 20, 30, 40
  // plus index) and decides where ads go.
  std::uint64_t index = 0;
  for (const auto& message : context.messagesFor(key)) {
    // Every message item is followed by its time item, which has the same item class.
    out += "<div class=\"list-item\">" + context.whitespace(key, 10 + index) + "<h3 class=\"list-item-title\">" +
           context.whitespace(key, 20 + index) + SimContext::escapeHtml(message.sender) +
           context.whitespace(key, 30 + index) + "</h3>\n    <div class=\"list-item-content break-word\">" +
           context.whitespace(key, 40 + index) + SimContext::escapeHtml(message.text) + "</div>\n</div>\n";
    out += "<div class=\"list-item\"><small class=\"list-item-time\">" + std::to_string(message.minutesAgo) +
           " min ago</small></div>\n";
    // An ad follows every sixth message-and-time pair, after messages 6, 12, 18 and so on.
    if (++index % 6 == 0) out += context.adBlock(key, index);
  }
  out += "</div>\n</main>\n" + context.footer(kSiteName);
  return out;
}

void SmsOnlineSite::registerRoutes(httplib::Server& server, SimContext& context) {
  const std::string path = urlPath(baseUrl());
  // The listing URL is taken from served() when the routes are registered, so main must call
  // setOrigin first. Otherwise the number links would point at the compiled-in port. The context
  // is captured by reference and must outlive the server.
  server.Get(path, [&context, listing = served(baseUrl())](const httplib::Request&, httplib::Response& res) {
    res.set_content(listingPage(context, listing), "text/html; charset=utf-8");
  });
  // Matches the base path followed by 6 to 15 digits; matches[1] holds just the digits.
  server.Get(path + R"((\d{6,15}))", [&context](const httplib::Request& req, httplib::Response& res) {
    res.set_content(messagePage(context, req.matches[1]), "text/html; charset=utf-8");
  });
}

}  // namespace nimbrel::sim
