// SPDX-FileCopyrightText: 2026 The Nimbrel developers
// SPDX-License-Identifier: Apache-2.0

#include "StorePage.h"

#include "nimbrel/AppConfiguration.h"

namespace nimbrel::sim {

std::string StorePage::baseUrl() const { return nimbrel::config::kStoreLinkPrefix; }

void StorePage::registerRoutes(httplib::Server& server, SimContext& context) {
  // Answers the store prefix followed by one or more word characters. The captured app id is
  // HTML-escaped before it is placed in the page. Any id of that form gets the same page
  // otherwise.
  server.Get(urlPath(baseUrl()) + R"((\w+))", [&context](const httplib::Request& req, httplib::Response& res) {
    std::string page = context.pageHead("Nimbrel", "Appvale");
    page += "<body>\n<h1>Nimbrel</h1>\n<p>Disposable numbers and mailboxes. App id " +
            SimContext::escapeHtml(req.matches[1].str()) +
            ".</p>\n<p class=\"rating\">&#9733;&#9733;&#9733;&#9733;&#9734;</p>\n" + context.footer("Appvale");
    res.set_content(page, "text/html; charset=utf-8");
  });
}

}  // namespace nimbrel::sim
