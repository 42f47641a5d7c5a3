// SPDX-FileCopyrightText: 2026 The Nimbrel developers
// SPDX-License-Identifier: Apache-2.0

#include "MailService.h"

#include <algorithm>
#include <chrono>
#include <ctime>
#include <vector>

#include <nlohmann/json.hpp>

#include "tolvane/Configuration.h"
#include "tolvane/platform/Ascii.h"

namespace nimbrel::sim {

namespace {

using json = nlohmann::ordered_json;

// Each generated mailbox takes one of these domains, chosen by hashing its sequence number, so the
// same sequence number always lands on the same domain.
const std::vector<std::string> kDomains = {"inbox.sim.test", "post.sim.test", "letters.sim.test"};

// Caps one mailbox's list: sent mail fills it first, then generated mail up to the same total.
constexpr std::size_t kMaxMessages = 30;

// Searching again from the end of the inserted text keeps a replacement that contains the
// placeholder from being expanded again. Callers only pass non-empty placeholders such as
// "{code}".
void replaceAll(std::string& text, const std::string& from, const std::string& to) {
  for (std::size_t at = text.find(from); at != std::string::npos; at = text.find(from, at + to.size())) {
    text.replace(at, from.size(), to);
  }
}

// One kind of message that mailFor fills with a code, a name and the mailbox address.
struct Template {
  const char* from;
  const char* subject;
  const char* html;  // empty: a plain-text message
  const char* text;
  // When set, readMessage lists a fixed receipt.pdf entry under attachments; the PDF itself is
  // never served.
  bool attachment;
};

// {code}, {name} and {address} are filled per message.
const Template kTemplates[] = {
    {"Kestrel Outdoor <news@kestrel-outdoor.test>", "Fr\u00fchlingsangebote \u2013 bis zu 30 % Rabatt",
     R"(<!DOCTYPE html><html><head><meta charset="utf-8"><title>Newsletter</title>
<style type="text/css">body{font-family:'Halvard Neo',Arlen Sans,sans-serif;font-size:15px;color:#333333;line-height:22px}
.btn{background:#2b7a4b;color:#fff}@media (max-width:600px){.col{display:block!important}}</style>
<script>window.track&&track('open')</script></head>
<body style="margin:0;padding:0;background:#f4f4f4">
<div style="display:none;max-height:0;overflow:hidden">Nur diese Woche: Jacken, Zelte &amp; mehr &#8199;&#847;</div>
<table role="presentation" width="100%" cellpadding="0" cellspacing="0" border="0"><tr><td align="center">
<table width="600" cellpadding="0" cellspacing="0" style="background:#ffffff">
<tr><td style="padding:24px"><a href="https://kestrel-outdoor.test/?utm_source=mail"><img src="https://cdn.kestrel-outdoor.test/logo.png" width="160" alt="Kestrel Outdoor" style="display:block;border:0"></a></td></tr>
<tr><td style="padding:0 24px"><h1 style="font-size:26px;margin:0 0 12px">Hallo {name},</h1>
<p style="margin:0 0 16px">der Fr&uuml;hling ist da! Entdecke unsere <strong>neuen Kollektionen</strong> und spare bis zu <span style="color:#c0392b;font-weight:bold">30&nbsp;%</span>.</p></td></tr>
<tr><td class="col" style="padding:0 24px"><table width="100%"><tr>
<td width="50%" valign="top"><img src="https://cdn.kestrel-outdoor.test/jacke.jpg" alt="Regenjacke &quot;Sturm&quot;" width="260"><br><b>Regenjacke &bdquo;Sturm&ldquo;</b><br>statt <s>149,00&nbsp;&euro;</s> nur 104,30&nbsp;&euro;</td>
<td width="50%" valign="top"><img src="https://cdn.kestrel-outdoor.test/zelt.jpg" alt="Zelt f&uuml;r 2 Personen" width="260"><br><b>Zelt &laquo;Fjell&raquo;</b><br>219,00&nbsp;&euro;</td>
</tr></table></td></tr>
<tr><td align="center" style="padding:24px"><a class="btn" href="https://kestrel-outdoor.test/sale?c={code}" style="padding:12px 28px;text-decoration:none;border-radius:4px">Jetzt shoppen &rarr;</a></td></tr>
<tr><td style="padding:16px 24px;font-size:11px;color:#999999">&copy; 2024 Kestrel Outdoor GmbH &middot; Musterstra&szlig;e 1 &middot; 12345 Beispielstadt<br>
Du erh&auml;ltst diese E-Mail, weil du dich mit {address} angemeldet hast. <a href="https://kestrel-outdoor.test/unsubscribe?e={address}" style="color:#999">Abmelden</a></td></tr>
</table></td></tr></table><img src="https://track.kestrel-outdoor.test/o.gif?id={code}" width="1" height="1" alt=""></body></html>)",
     "Hallo {name}, der Fr\u00fchling ist da! Bis zu 30 % Rabatt: https://kestrel-outdoor.test/sale", false},
    {"Plover <no-reply@plover.test>",
     "\u041a\u043e\u0434 \u043f\u043e\u0434\u0442\u0432\u0435\u0440\u0436\u0434\u0435\u043d\u0438\u044f: {code}",
     R"(<html><body><div style="font-family:Arlen Sans,sans-serif;max-width:480px;margin:auto">
<h2 style="color:#1a73e8">Plover</h2>
<p>&#1047;&#1076;&#1088;&#1072;&#1074;&#1089;&#1090;&#1074;&#1091;&#1081;&#1090;&#1077;!</p>
<p>&#1042;&#1072;&#1096; &#1082;&#1086;&#1076; &#1087;&#1086;&#1076;&#1090;&#1074;&#1077;&#1088;&#1078;&#1076;&#1077;&#1085;&#1080;&#1103;:</p>
<p style="font-size:32px;letter-spacing:6px;font-weight:700;text-align:center">{code}</p>
<p>Код действует 10&nbsp;минут. Если вы не запрашивали код, просто проигнорируйте это письмо.</p>
<hr style="border:none;border-top:1px solid #eee"><p style="font-size:12px;color:#888">Plover &copy; 2024</p>
</div></body></html>)",
     "Ваш код подтверждения: {code}", false},
    {"Acme Cloud <security@acme-cloud.test>", "Reset your password",
     R"(<table width="100%" bgcolor="#f6f8fa"><tr><td><table align="center" width="520" bgcolor="#ffffff" style="border:1px solid #e1e4e8">
<tr><td style="padding:32px;font:14px/1.5 system-ui,Sorrel UI,sans-serif">
<h3>Password reset</h3><p>Someone (hopefully you) asked to reset the password for <b>{address}</b>.</p>
<p><a href="https://acme-cloud.test/reset?token={code}{code}" style="background:#2ea44f;color:#fff;padding:10px 16px;border-radius:6px;text-decoration:none">Choose a new password</a></p>
<p>If the button does not work, copy this link:<br><a href="https://acme-cloud.test/reset?token={code}{code}">https://acme-cloud.test/reset?token={code}{code}</a></p>
<p><i>This link expires in 24&nbsp;hours.</i> If you didn't ask, ignore this mail &mdash; your password won't change.</p>
<form action="https://acme-cloud.test/report" method="post"><input type="submit" value="Report"></form>
</td></tr></table></td></tr></table>)",
     "Reset your password: https://acme-cloud.test/reset?token={code}{code}", false},
    {"Tern Market <orders@tern-market.test>", "Your order #{code} is confirmed",
     R"(<div style="font-family:Gerrit Serif,serif"><p>Hi {name},</p><p>thanks for your order! Here is your receipt:</p>
<table border="1" cellpadding="6" style="border-collapse:collapse"><thead><tr><th>Item</th><th>Qty</th><th align="right">Price</th></tr></thead>
<tbody><tr><td>Caf&eacute; cr&egrave;me beans 1&nbsp;kg</td><td>2</td><td align="right">&euro;&nbsp;31.80</td></tr>
<tr><td>Ceramic mug &ndash; &ldquo;Morning&rdquo;</td><td>1</td><td align="right">&euro;&nbsp;12.00</td></tr>
<tr><td colspan="2"><b>Total</b></td><td align="right"><b>&euro;&nbsp;43.80</b></td></tr></tbody></table>
<ol><li>We pack your parcel today.</li><li>You get a tracking link by mail.</li><li>Delivery in 2&ndash;3 days.</li></ol>
<p>Questions? Reply to this mail or visit <a href="https://tern-market.test/help">our help centre</a>.</p>
<p>&#x1F4E6; Tern Market</p></div>)",
     "Order #{code} confirmed. Total EUR 43.80", true},
    {"Heron Social <hello@heron.test>",
     "\u3054\u767b\u9332\u3042\u308a\u304c\u3068\u3046\u3054\u3056\u3044\u307e\u3059", "",
     "{name} \u69d8\n\n\u3054\u767b\u9332\u3042\u308a\u304c\u3068\u3046\u3054\u3056\u3044\u307e\u3059\u3002\n"
     "\u78ba\u8a8d\u30b3\u30fc\u30c9: {code}\n\nHeron Social",
     false},
    {"Wren Games <team@wren-games.test>", "Welcome aboard, {name}! \U0001F3AE",
     R"(<style>body{font-family:'Tressel';font-size:16px;color:#222;line-height:1.4;text-align:left}</style>
<h1>Welcome!</h1><p>Your account <u>{address}</u> is ready.</p>
<ul><li>Play <em>daily challenges</em></li><li>Join a guild<ul><li>or create your own</li></ul></li></ul>
<p>Use code <code>{code}</code> for 500 bonus gems &#128142;</p><p><a href="https://wren-games.test/start">Start playing</a></p>)",
     "Welcome aboard! Use code {code} for 500 bonus gems.", false},
};

// The {name} value, chosen by the bits from 40 upward of the message's hash.
const char* const kNames[] = {"Anna", "Jonas", "Mia", "Lukas", "Sofia", "Elias", "Olga", "Kenji"};

// One message as getMessages lists it and readMessage returns it. Sent mail carries only text, so
// its body falls back to the text.
struct SimMail {
  std::int64_t id = 0;
  std::string from;
  std::string subject;
  std::string date;
  std::string html;
  std::string text;
  bool attachment = false;
};

// The mail of one mailbox so far, newest first. A few mailboxes start with mail; every mailbox
// receives a message every 20 to 60 seconds.
std::vector<SimMail> mailFor(const SimContext& context, const std::string& login, const std::string& domain) {
  // Login and domain are lowercased so differently-cased spellings share one mailbox and one inbox
  // of sent mail. The {address} text below keeps the caller's spelling.
  const std::string key = "mail/" + tolvane::ascii::lower(login) + "@" + tolvane::ascii::lower(domain);
  const std::string address = login + "@" + domain;
  // Both values come only from the mailbox key and a fixed slot, so every request for this mailbox
  // sees the same start and pace. interval is a divisor below, so it must not be zero.
  const std::uint64_t initial = context.pick(key, 1, 0, 3);
  const std::uint64_t interval = context.pick(key, 2, 20, 60);
  const double elapsed = context.secondsSinceStart();
  // A mailbox has its initial messages plus one per full interval since start. Example: initial 2,
  // interval 30 s, 95 s elapsed gives 2 + 3 = 5 messages, indices 0 to 4.
  const std::uint64_t total = initial + static_cast<std::uint64_t>(elapsed) / interval;
  const auto now = std::chrono::system_clock::now();

  std::vector<SimMail> out;
  // Sent mail comes before any generated message, and alone it can fill the cap.
  for (const auto& sent : context.inbox().sentTo(key)) {
    if (out.size() >= kMaxMessages) break;
    SimMail mail;
    mail.id = static_cast<std::int64_t>(sent.serial);  // below every generated id
    mail.from = sent.sender;
    mail.subject = sent.subject;
    mail.text = sent.text;
    mail.date = SimContext::localDate(sent.at);
    out.push_back(std::move(mail));
  }
  // Runs from the highest index down, so the newest generated mail comes first. Writing i-- > 0
  // keeps the unsigned counter from wrapping when total is 0. Once the cap is reached, the oldest
  // generated messages are dropped.
  for (std::uint64_t i = total; i-- > 0 && out.size() < kMaxMessages;) {
    // Template, code and name all come from this one hash of the index, so message i reads the
    // same on every request.
    const std::uint64_t h = context.hash(key, 100 + i);
    const Template& t = kTemplates[h % std::size(kTemplates)];
    // Always six digits: 100000 plus a remainder below 900000, taken from the bits from 16 upward.
    const std::string code = std::to_string(100000 + (h >> 16) % 900000);
    const std::string name = kNames[(h >> 40) % std::size(kNames)];
    // Works on a copy of the template text. Code and name hold no braces, so filling them first
    // cannot create a new placeholder.
    auto fill = [&](std::string text) {
      replaceAll(text, "{code}", code);
      replaceAll(text, "{name}", name);
      replaceAll(text, "{address}", address);
      return text;
    };
    SimMail mail;
    // Ids come from a separate hash slot and fall in 100000000 to 999999999. readMessage rebuilds
    // the list and takes the first message with a matching id.
    mail.id = static_cast<std::int64_t>(100000000 + context.hash(key, 5000 + i) % 900000000);
    mail.from = t.from;
    mail.subject = fill(t.subject);
    mail.html = fill(t.html);
    mail.text = fill(t.text);
    mail.attachment = t.attachment;
    // Arrival in seconds after start. Messages past the initial ones arrive one interval apart:
    // with initial 2 and interval 30, i=2 arrives at 30 s and i=4 at 90 s. Initial ones are set 11
    // minutes apart before start: i=1 at -660 s and i=0 at -1320 s.
    const double arrivedAt = i >= initial ? static_cast<double>((i - initial + 1) * interval)
                                          : -static_cast<double>((initial - i) * 11 * 60);
    // The message's age is elapsed minus arrival. With 95 s elapsed, i=4 is 5 s old and i=1 is 755
    // s old.
    mail.date =
        SimContext::localDate(now - std::chrono::milliseconds(static_cast<long long>((elapsed - arrivedAt) * 1000)));
    out.push_back(std::move(mail));
  }
  return out;
}

// Used for the error replies; the status defaults to 200.
void answer(httplib::Response& res, const json& body, int status = 200) {
  res.status = status;
  res.set_content(body.dump(), "application/json");
}

// Accepts 1 to 18 decimal digits only, so stoll neither overflows nor throws. Signs, spaces and
// empty text give nullopt.
std::optional<long long> number(const httplib::Request& req, const char* name) {
  if (!req.has_param(name)) return std::nullopt;
  const std::string text = req.get_param_value(name);
  if (text.empty() || text.size() > 18 || text.find_first_not_of("0123456789") != std::string::npos) {
    return std::nullopt;
  }
  return std::stoll(text);
}

}  // namespace

std::string MailService::baseUrl() const { return tolvane::config::kMailUrl; }

// created_ goes up once per mailbox and keeps counting across calls, so each call hands out new
// logins. Being atomic, it gives concurrent requests different n.
std::string MailService::randomMailboxes(const SimContext& context, long count) {
  json out = json::array();
  for (long i = 0; i < count; ++i) {
    const std::uint64_t n = created_++;
    std::string login;
    for (int c = 0; c < 10; ++c) {
      // Slot n*16+c with c below 10 keeps the ten characters of one mailbox from reusing the slots
      // of another. Each character is one of 36 letters and digits.
      login += "abcdefghijklmnopqrstuvwxyz0123456789"[context.hash("mailbox", n * 16 + c) % 36];
    }
    out.push_back(login + "@" + kDomains[context.hash("mailbox-domain", n) % kDomains.size()]);
  }
  return out.dump();
}

// Only summary fields are listed; bodies are returned by readMessage alone.
std::string MailService::messageList(const SimContext& context, const std::string& login, const std::string& domain) {
  json out = json::array();
  for (const auto& mail : mailFor(context, login, domain)) {
    out.push_back({{"id", mail.id}, {"from", mail.from}, {"subject", mail.subject}, {"date", mail.date}});
  }
  return out.dump();
}

// The mailbox is rebuilt on every read, so the id must be one a list of this same mailbox would
// show at this time.
std::string MailService::message(const SimContext& context, const std::string& login, const std::string& domain,
                                 std::int64_t id) {
  for (const auto& mail : mailFor(context, login, domain)) {
    if (mail.id != id) continue;
    json attachments = json::array();
    if (mail.attachment) {
      attachments.push_back({{"filename", "receipt.pdf"}, {"contentType", "application/pdf"}, {"size", 48213}});
    }
    return json{
        {"id", mail.id},         {"from", mail.from},          {"subject", mail.subject},
        {"date", mail.date},     {"attachments", attachments}, {"body", mail.html.empty() ? mail.text : mail.html},
        {"textBody", mail.text}, {"htmlBody", mail.html}}
        .dump();
  }
  // The error text goes out through the same set_content call as a found message, not through
  // answer with an error status.
  return json("Message not found").dump();
}

void MailService::registerRoutes(httplib::Server& server, SimContext& context) {
  // One route for every action, dispatched on the action parameter. A missing parameter reads as
  // empty text, which the checks below reject.
  server.Get(urlPath(baseUrl()), [this, &context](const httplib::Request& req, httplib::Response& res) {
    const std::string action = req.get_param_value("action");
    const std::string login = req.get_param_value("login");
    const std::string domain = req.get_param_value("domain");
    if (action == "genRandomMailbox") {
      // Missing or malformed counts give 1, and larger ones are clamped: count=9999 yields 500
      // mailboxes.
      const long count = static_cast<long>(std::clamp<long long>(number(req, "count").value_or(1), 1, 500));
      res.set_content(randomMailboxes(context, count), "application/json");
    } else if (action == "getMessages") {
      if (login.empty() || domain.empty()) return answer(res, json("Invalid login or domain"), 400);
      res.set_content(messageList(context, login, domain), "application/json");
    } else if (action == "readMessage") {
      const auto id = number(req, "id");
      // The id must pass number(), so a negative or non-numeric id is a 400, not a lookup.
      if (login.empty() || domain.empty() || !id) return answer(res, json("Invalid id, login or domain"), 400);
      res.set_content(message(context, login, domain, *id), "application/json");
    } else {
      // Any other action, including none at all, is rejected.
      answer(res, json("Wrong action"), 400);
    }
  });
}

}  // namespace nimbrel::sim
