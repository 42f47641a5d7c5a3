// SPDX-FileCopyrightText: 2026 The Nimbrel developers
// SPDX-License-Identifier: Apache-2.0

#include "Sim7Site.h"

#include "tolvane/Configuration.h"

namespace nimbrel::sim {

namespace {
// This site takes pool entries [0, 12) through siteNumbers. When numbersPerSource is set, these 12
// only supply the countries for the generated numbers.
constexpr std::size_t kFirst = 0;
constexpr std::size_t kCount = 12;
constexpr const char* kSiteName = "FreePhoneNum";

// h falls in 0..9. Values 0 to 6 (seven in ten) give "N hours ago" with N in 2..23. 7 gives "1
// hour ago", 8 gives 2..59 minutes, and 9 gives 2..9 days. For example, h = 8 with pick 37 gives
// "37 minutes ago". Each pick uses its own index, so the parts vary independently.
std::string ageText(const SimContext& context, const std::string& key) {
  // Most numbers were active hours ago; the others show texts the app does not list.
  const auto h = context.hash(key, 11) % 10;
  if (h < 7) return std::to_string(context.pick(key, 12, 2, 23)) + " hours ago";
  if (h == 7) return "1 hour ago";
  if (h == 8) return std::to_string(context.pick(key, 13, 2, 59)) + " minutes ago";
  return std::to_string(context.pick(key, 14, 2, 9)) + " days ago";
}
}  // namespace

std::string Sim7Site::baseUrl() const { return tolvane::config::kSim7Url; }

std::vector<std::pair<std::string, std::string>> Sim7Site::addresses() const {
  // Two name/address pairs: the service under its own name at baseUrl, and "sim7Site" at the site
  // address that the listing's number links start with.
  return {{name(), served(baseUrl())}, {"sim7Site", served(tolvane::config::kSim7SiteAddress)}};
}

std::string Sim7Site::listingPage(const SimContext& context, const std::string& site) {
  std::string out = context.pageHead("Free phone numbers for SMS", kSiteName);
  out += "<body class=\"home\">\n" + context.navigation(kSiteName);
  out += "<main class=\"container\">\n<h1>Receive SMS online</h1>\n";
  // A link with the link class that does not lead to a number.
  out += "<p class=\"intro\">Read the <a class=\"npn nol\" href=\"" + site +
         "blog/how-it-works\">guide</a> first &amp; pick a number below.</p>\n";
  out += "<div class=\"numbers\">\n";
  // The first call for "sim7" fixes the list. Later calls return the cached vector whatever first
  // and count they pass. The loop below therefore covers 12 cards, or the generated count.
  const auto& numbers = context.siteNumbers("sim7", kFirst, kCount);
  for (std::size_t i = 0; i < numbers.size(); ++i) {
    const auto& number = numbers[i];
    const std::string key = "sim7/" + number.digits;
    out += "  <div class=\"number-card\" data-cc=\"" + std::to_string(number.callingCode) + "\">" +
           context.whitespace(key, 1);
    out += "<img class=\"flag\" src=\"/flags/" + std::to_string(number.callingCode) + ".svg\" alt=\"" +
           SimContext::escapeHtml(number.countryName) + "\">" + context.whitespace(key, 2);
    out += "<a class=\"npn nol\" href=\"" + site + "free-phone-number/" + number.digits + "\">" + number.display +
           "</a>" + context.whitespace(key, 3);
    // The data-time value is a fixed base plus up to 9,999,999 seconds, picked per number. It is
    // chosen independently of ageText, so the attribute and the visible age need not agree.
    out += "<div class=\"last\">Last SMS: <span class=\"t-m-r\" data-time=\"" +
           std::to_string(1700000000 + context.pick(key, 15, 0, 9999999)) + "\">" + ageText(context, key) +
           "</span></div>\n  </div>\n";
    // An ad follows cards with i = 4, 9, 14, ... With the 12 pool numbers, that means two ads,
    // after the 5th and 10th cards.
    if (i % 5 == 4) out += context.adBlock("sim7", i);
  }
  // A listed entry that is not a phone number (a placeholder the site shows while loading).
  out += "  <div class=\"number-card soon\"><a class=\"npn nol\" href=\"" + site +
         "free-phone-number/new\">Coming soon</a>\n    <div class=\"last\">Last SMS: <span class=\"t-m-r\" "
         "data-time=\"1700000000\">3 hours ago</span></div>\n  </div>\n";
  out += "</div>\n</main>\n" + context.footer(kSiteName);
  return out;
}

// Uses the key "sim7/<digits>", which is also where /sim/sms stores messages for source sim7.
// Unlike ReceiveSmsSite, every message with its code found gets the code in bold.
std::string Sim7Site::messagePage(const SimContext& context, const std::string& digits) {
  const std::string key = "sim7/" + digits;
  std::string out = context.pageHead("+" + digits, kSiteName);
  out += "<body class=\"number\">\n" + context.navigation(kSiteName);
  out += "<main>\n<h1>Messages for +" + digits + "</h1>\n" + context.adBlock(key, 0);
  out += "<table class=\"table table-striped\">\n<thead><tr><th>From</th><th>Message</th></tr></thead>\n<tbody>\n";
  for (const auto& message : context.messagesFor(key)) {
    std::string text = SimContext::escapeHtml(message.text);
    const auto at = text.find(message.code);
    if (at != std::string::npos) text.replace(at, message.code.size(), "<b>" + message.code + "</b>");
    // The sender link id is hash(sender) mod 1000 under the run's seed. The same sender name
    // therefore links to the same /sender/ id on every number during a run.
    out += "<tr data-ago=\"" + std::to_string(message.minutesAgo) + "\"><td><a href=\"/sender/" +
           std::to_string(context.hash(message.sender) % 1000) + "\">" + SimContext::escapeHtml(message.sender) +
           "</a></td><td>" + text + "</td></tr>\n";
  }
  out += "</tbody>\n</table>\n" + context.adBlock(key, 1) + "</main>\n" + context.footer(kSiteName);
  return out;
}

void Sim7Site::registerRoutes(httplib::Server& server, SimContext& context) {
  // The site address is computed once, when the route is registered, and copied into the lambda.
  // Each request to / reuses it.
  server.Get("/", [&context, site = served(tolvane::config::kSim7SiteAddress)](const httplib::Request&,
                                                                               httplib::Response& res) {
    res.set_content(listingPage(context, site), "text/html; charset=utf-8");
  });
  // Accepts 6 to 15 digits after /free-phone-number/. The "new" placeholder link on the listing
  // does not match this route.
  server.Get(R"(/free-phone-number/(\d{6,15}))", [&context](const httplib::Request& req, httplib::Response& res) {
    res.set_content(messagePage(context, req.matches[1]), "text/html; charset=utf-8");
  });
}

}  // namespace nimbrel::sim
