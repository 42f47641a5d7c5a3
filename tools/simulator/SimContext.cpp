// SPDX-FileCopyrightText: 2026 The Nimbrel developers
// SPDX-License-Identifier: Apache-2.0

#include "SimContext.h"

#include <algorithm>
#include <array>
#include <ctime>

#include "GeneratedNumbers.h"

namespace nimbrel::sim {

namespace {

// Adds a constant, then applies two xor-shift-and-multiply rounds and a final xor-shift. Inputs
// that differ in one bit give unrelated outputs, which hash relies on when it adds small indexes.
std::uint64_t mix(std::uint64_t x) {
  x += 0x9E3779B97F4A7C15ULL;
  x = (x ^ (x >> 30)) * 0xBF58476D1CE4E5B9ULL;
  x = (x ^ (x >> 27)) * 0x94D049BB133111EBULL;
  return x ^ (x >> 31);
}

// Xors each byte in and then multiplies, so the result depends on byte order. Empty text returns
// the starting value unchanged. siteNumbers uses this alone, without the seed, to derive per-site
// generation.
std::uint64_t fnv1a(std::string_view text) {
  std::uint64_t h = 1469598103934665603ULL;
  for (unsigned char c : text) {
    h ^= c;
    h *= 1099511628211ULL;
  }
  return h;
}

// Invented senders: short names, short codes and full numbers, as carriers show them.
constexpr std::array<const char*, 16> kSenders = {
    "Verifly",        "KESTREL BANK",  "Quillo", "Parcelo",   "Tandem Pay", "Veldormail", "LoopChat",  "Orbitix",
    "+4915771230099", "+447400100200", "72345",  "Zephyr ID", "Mintcart",   "Rideway",    "CloudNest", "90210"};

// messagesFor fills the {code} and {name} placeholders. The last template carries quotes and angle
// brackets, and one template holds a line feed, so pages have to escape the text.
constexpr std::array<const char*, 10> kTemplates = {
    "Your verification code is {code}. Do not share it with anyone.",
    "{code} is your login code for {name}.",
    "Use {code} to confirm your {name} account & finish signing up.",
    "{name}: your one-time password is {code}. It expires in 10 minutes.",
    "Welcome to {name}! Enter code {code} in the app.",
    "Code: {code}\nValid for 5 minutes.",
    "Your {name} parcel is on its way. Tracking PIN {code}.",
    "{name} security alert: sign-in code {code}. If this wasn't you, ignore this message.",
    "G-{code} is your {name} verification code.",
    "Reset code for {name}: {code} (\"quoted\" <notes> stay)"};

// Searching resumes after the inserted text, so a replacement that contains the pattern is not
// expanded again.
void replaceAll(std::string& text, std::string_view what, std::string_view with) {
  for (std::size_t at = text.find(what); at != std::string::npos; at = text.find(what, at + with.size())) {
    text.replace(at, what.size(), with);
  }
}

}  // namespace

SimContext::SimContext(std::uint64_t seed, std::chrono::steady_clock::time_point start, std::size_t numbersPerSource)
    : seed_(seed), start_(start), numbersPerSource_(numbersPerSource) {}

// The mutex covers both lookup and insertion, so two threads asking for the same site build one
// list. The returned reference stays valid because std::map never moves its nodes and nothing here
// erases entries.
const std::vector<SimNumber>& SimContext::siteNumbers(std::string_view site, std::size_t first,
                                                      std::size_t count) const {
  std::lock_guard lock(numbersMutex_);
  auto it = numbers_.find(site);
  if (it != numbers_.end()) return it->second;
  const auto& pool = numberPool();
  // Both ends are clamped to the pool size. A first beyond the pool gives an empty slice instead
  // of going out of range.
  const std::vector<SimNumber> slice(pool.begin() + static_cast<std::ptrdiff_t>(std::min(first, pool.size())),
                                     pool.begin() + static_cast<std::ptrdiff_t>(std::min(first + count, pool.size())));
  // The generator is seeded from the site name only, not seed_. Generated numbers therefore depend
  // on the site and the count, not on the run's seed.
  auto numbers = numbersPerSource_ == 0 ? slice : generatedNumbers(slice, numbersPerSource_, fnv1a(site));
  return numbers_.emplace(std::string(site), std::move(numbers)).first->second;
}

double SimContext::secondsSinceStart() const {
  return std::chrono::duration<double>(std::chrono::steady_clock::now() - start_).count();
}

// The seed and key are mixed first, then the index is added and mixed again. Nearby indexes such
// as 11, 12 and 13 give unrelated values for the same key.
std::uint64_t SimContext::hash(std::string_view key, std::uint64_t index) const {
  return mix(mix(seed_ ^ fnv1a(key)) + index);
}

std::uint64_t SimContext::pick(std::string_view key, std::uint64_t index, std::uint64_t low, std::uint64_t high) const {
  // The modulo maps the hash onto high - low + 1 values. For example, pick(key, 1, 2, 14) yields
  // one of 13 values from 2 to 14.
  return low + hash(key, index) % (high - low + 1);
}

std::vector<SimContext::Message> SimContext::messagesFor(std::string_view numberKey, std::size_t limit) const {
  // Each number starts with a few messages and receives another one every `interval` seconds.
  const std::uint64_t initial = pick(numberKey, 1, 2, 14);
  const std::uint64_t interval = pick(numberKey, 2, 8, 45);
  const auto elapsed = static_cast<std::uint64_t>(secondsSinceStart());
  // Example: initial 5, interval 10 s and 95 s elapsed give 5 + 9 = 14 generated messages. A new
  // one appears every 10 seconds.
  const std::uint64_t total = initial + elapsed / interval;

  std::vector<Message> out;
  // Inbox messages come first, newest first, as sentTo returns them. They keep an empty code and a
  // false markerPrefix, and their age comes from the time stored when they were sent.
  for (const auto& sent : inbox_.sentTo(std::string(numberKey))) {
    if (out.size() >= limit) break;
    Message m;
    m.sender = sent.sender;
    m.text = sent.text;
    m.at = sent.at;
    const auto ago = std::chrono::duration<double>(std::chrono::system_clock::now() - sent.at).count();
    m.minutesAgo = static_cast<int>(std::max(0.0, ago) / 60.0);
    out.push_back(std::move(m));
  }
  // i counts down from total - 1 to 0, so the newest generated message comes first. The loop stops
  // once the limit is reached, counting inbox messages too.
  for (std::uint64_t i = total; i-- > 0 && out.size() < limit;) {
    const std::uint64_t h = hash(numberKey, 1000 + i);
    Message m;
    m.sender = kSenders[h % kSenders.size()];
    // Taking the value modulo 8 restricts the name to the first eight senders. Those are the named
    // services, not the codes or phone numbers later in the array.
    std::string name = kSenders[(h >> 8) % 8];  // the named services, not codes or numbers
    if (name == "KESTREL BANK") name = "Kestrel";
    const bool longCode = (h >> 16) % 3 == 0;
    // One hash in three gives a six-digit code (100000..999999); the rest give four digits
    // (1000..9999).
    m.code = std::to_string(longCode ? 100000 + (h >> 20) % 900000 : 1000 + (h >> 20) % 9000);
    std::string text = kTemplates[(h >> 40) % kTemplates.size()];
    replaceAll(text, "{code}", m.code);
    replaceAll(text, "{name}", name);
    m.markerPrefix = (h >> 48) % 4 == 0;
    if (m.markerPrefix) text = "<#> " + text;
    m.text = std::move(text);
    // Message i arrived at initial-offset + i*interval seconds after start; older ones before.
    const double arrivedAt = static_cast<double>(i >= initial ? (i - initial + 1) * interval : 0) -
                             static_cast<double>(i < initial ? (initial - i) * 7 * 60 : 0);
    const double ago = std::max(0.0, secondsSinceStart() - arrivedAt);
    m.minutesAgo = static_cast<int>(ago / 60.0);
    // at is recomputed from the current wall clock on every call, so it stays consistent with
    // minutesAgo.
    m.at = std::chrono::system_clock::now() -
           std::chrono::duration_cast<std::chrono::system_clock::duration>(std::chrono::duration<double>(ago));
    out.push_back(std::move(m));
  }
  return out;
}

// Uses the POSIX localtime_r. The 19-character result fits the 32-byte buffer.
std::string SimContext::localDate(std::chrono::system_clock::time_point at) {
  const std::time_t t = std::chrono::system_clock::to_time_t(at);
  std::tm local{};
  localtime_r(&t, &local);
  char buffer[32];
  std::strftime(buffer, sizeof buffer, "%Y-%m-%d %H:%M:%S", &local);
  return buffer;
}

// Single quotes are left as they are. The output is therefore fit for element text and
// double-quoted attributes only.
std::string SimContext::escapeHtml(std::string_view text) {
  std::string out;
  out.reserve(text.size() + 16);
  for (char c : text) {
    switch (c) {
      case '&':
        out += "&amp;";
        break;
      case '<':
        out += "&lt;";
        break;
      case '>':
        out += "&gt;";
        break;
      case '"':
        out += "&quot;";
        break;
      default:
        out += c;
    }
  }
  return out;
}

std::string SimContext::pageHead(std::string_view title, std::string_view site) const {
  std::string out =
      "<!DOCTYPE html>\n<html lang=\"en\">\n<head>\n  <meta charset=\"utf-8\">\n"
      "  <meta name=\"viewport\" content=\"width=device-width, initial-scale=1\">\n  <title>";
  out += escapeHtml(title);
  // The title is escaped, but the site name is inserted as given.
  out += " &ndash; ";
  out += site;
  out +=
      "</title>\n  <link rel=\"stylesheet\" href=\"/static/main.css?v=3\">\n"
      "  <style>\n    body { font-family: sans-serif; margin: 0 }\n    .hidden { display: none }\n"
      "    a[href^=\"http\"]::after { content: \" \\2197\" }\n  </style>\n"
      "  <script>\n    window.dataLayer = window.dataLayer || [];\n"
      "    var cfg = {\"lang\": \"en\", \"theme\": \"light\", \"markup\": \"<b>x</b> & more\"};\n"
      "    if (cfg.lang && 1 < 2) { document.documentElement.className += ' js'; }\n  </script>\n"
      "  <script async src=\"/static/consent.js\"></script>\n</head>\n";
  return out;
}

std::string SimContext::navigation(std::string_view site) const {
  std::string out = "<header class=\"top\">\n\t<nav class=\"menu\">\n";
  out += "    <a href=\"/\" class=\"logo\">";
  out += site;
  out +=
      "</a>\n    <a href=\"/countries/\">Countries</a> | <a href=\"/faq/\">FAQ&nbsp;&amp;&nbsp;Help</a>\n"
      "    <a href=\"/blog/\" rel=\"nofollow\">Blog</a>\n\t</nav>\n</header>\n";
  return out;
}

std::string SimContext::adBlock(std::string_view key, std::uint64_t index) const {
  // The slot is one of 100..999, chosen per key and index. The data-ad-slot attribute is that slot
  // times 7919, so both attributes stay stable for the same page position.
  const auto slot = pick(key, 5000 + index, 100, 999);
  std::string out = "<div class=\"ad-slot\" id=\"ad-" + std::to_string(slot) +
                    "\">\n  <ins class=\"adsbox\" data-ad-slot=\"" + std::to_string(slot * 7919) +
                    "\" style=\"display:block\"></ins>\n  <script>(window.ads = window.ads || []).push({});</script>\n"
                    "  <span class=\"ad-label\">Advertisement &middot; &#169; 2024</span>\n</div>\n";
  return out;
}

std::string SimContext::footer(std::string_view site) const {
  std::string out = "<footer>\n  <p>&copy; 2024 ";
  out += site;
  out +=
      " &mdash; numbers are public; anyone can read these messages.</p>\n"
      "  <p><a href=\"/privacy/\">Privacy</a> &bull; <a href=\"/terms/\">Terms</a></p>\n</footer>\n"
      "<script>\n  document.querySelectorAll('.copy').forEach(function (b) { b.onclick = function () {}; });\n"
      "</script>\n</body>\n</html>\n";
  return out;
}

std::string SimContext::whitespace(std::string_view key, std::uint64_t index) const {
  static constexpr std::array<const char*, 6> kShapes = {"\n", "\n  ", "\n      ", "  ", "\n\n    ", " "};
  // Returns one of six fixed shapes. The same key and index always give the same shape, while
  // different positions on a page vary.
  return kShapes[hash(key, 7000 + index) % kShapes.size()];
}

}  // namespace nimbrel::sim
