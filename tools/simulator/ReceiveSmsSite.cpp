// SPDX-FileCopyrightText: 2026 The Nimbrel developers
// SPDX-License-Identifier: Apache-2.0

#include "ReceiveSmsSite.h"

#include "tolvane/Configuration.h"
#include "tolvane/sources/ReceiveSmsNumbers.h"

namespace nimbrel::sim {

namespace {
constexpr const char* kSiteName = "Receive SMS Now";
}  // namespace

std::string ReceiveSmsSite::baseUrl() const { return tolvane::config::kReceiveSmsUrl; }

// Builds the listing from the fixed tolvane::kReceiveSmsNumbers list rather than siteNumbers, so
// numbersPerSource does not change this site's numbers. Each card links to /sms/<digits>, which
// the second route in registerRoutes serves.
std::string ReceiveSmsSite::homePage(const SimContext& context) {
  std::string out = context.pageHead("Temporary phone numbers", kSiteName);
  out += "<body>\n" + context.navigation(kSiteName) + "<main>\n<div class=\"grid\">\n";
  for (const auto& number : tolvane::kReceiveSmsNumbers) {
    const std::string digits(number.digits);
    out += "  <a class=\"card\" href=\"/sms/" + digits + "\"><span class=\"cc\">+" + std::string(number.country) +
           "</span> " + digits + "</a>\n";
  }
  out += "</div>\n" + context.adBlock("receiveSms", 0) + "</main>\n" + context.footer(kSiteName);
  return out;
}

std::string ReceiveSmsSite::messagePage(const SimContext& context, const std::string& digits) {
  // "receiveSms/<digits>" is the same key /sim/sms stores under for source receiveSms, so messages
  // sent through the inbox appear on top here. The key also seeds the whitespace shapes and ad
  // slots, so they stay the same for a number across requests.
  const std::string key = "receiveSms/" + digits;
  std::string out = context.pageHead("+" + digits, kSiteName);
  out += "<body>\n" + context.navigation(kSiteName) + "<main>\n<h1>+" + digits + "</h1>\n<div class=\"sms_list\">\n";
  std::uint64_t index = 0;
  for (const auto& message : context.messagesFor(key)) {
    std::string text = SimContext::escapeHtml(message.text);
    const auto at = text.find(message.code);
    // Only messages at even positions (0, 2, 4, ...) get their code in bold; odd ones show it
    // plain. The search runs on escaped text, and generated codes are digits, so escaping does not
    // change them. Inbox messages have an empty code, so find returns 0.
    if (at != std::string::npos && index % 2 == 0) {
      text.replace(at, message.code.size(), "<b>" + message.code + "</b>");
    }
    // Each message row is followed by a row with the same class holding its time.
    out += "<ul class=\"body_sms_row \" role=\"list\">" + context.whitespace(key, 10 + index) +
           "<li role=\"listitem\" class=\"sender_sms\"><em class=\"hidden_desktop abc\">From</em>" +
           context.whitespace(key, 20 + index) + SimContext::escapeHtml(message.sender) + "</li>\n" +
           "  <li role=\"listitem\" class=\"content_sms\"><span>" + text + "</span></li>\n</ul>\n";
    out += "<ul class=\"body_sms_row \" role=\"list\"><li role=\"listitem\" class=\"time_sms\">" +
           std::to_string(message.minutesAgo) + " minutes ago</li></ul>\n";
    // index is incremented before the test, so an ad follows the 8th, 16th, ... message. Its index
    // (8, 16, ...) is never 0, so these slots differ from the home page's ad.
    if (++index % 8 == 0) out += context.adBlock(key, index);
  }
  out += "</div>\n</main>\n" + context.footer(kSiteName);
  return out;
}

void ReceiveSmsSite::registerRoutes(httplib::Server& server, SimContext& context) {
  server.Get("/", [&context](const httplib::Request&, httplib::Response& res) {
    res.set_content(homePage(context), "text/html; charset=utf-8");
  });
  // Only paths of 6 to 15 digits match; req.matches[1] is the captured digits without the "/sms/"
  // prefix.
  server.Get(R"(/sms/(\d{6,15}))", [&context](const httplib::Request& req, httplib::Response& res) {
    res.set_content(messagePage(context, req.matches[1]), "text/html; charset=utf-8");
  });
}

}  // namespace nimbrel::sim
