// SPDX-FileCopyrightText: 2026 The Nimbrel developers
// SPDX-License-Identifier: Apache-2.0

#include "SimInbox.h"

#include <algorithm>
#include <array>

namespace nimbrel::sim {

namespace {

// Each key keeps at most 200 messages; at the limit, the oldest is dropped before a new one is
// added.
constexpr std::size_t kMaxSentPerKey = 200;
constexpr std::size_t kMaxText = 64 * 1024;
// Paths counted one by one; requests to further paths count in the total only.
constexpr std::size_t kMaxCountedPaths = 4096;

// Lowercases ASCII letters only; other bytes pass through unchanged.
std::string lower(std::string text) {
  for (char& c : text) {
    if (c >= 'A' && c <= 'Z') c = static_cast<char>(c - 'A' + 'a');
  }
  return text;
}

// Accepts 1 to 20 ASCII digits.
bool digitsOnly(const std::string& text) {
  return !text.empty() && text.size() <= 20 && text.find_first_not_of("0123456789") == std::string::npos;
}

// A missing parameter yields the fallback, which is not checked against max. A parameter that is
// present but empty, not all digits, longer than 6 characters or above max yields nullopt. The
// six-digit limit keeps stoi within int range.
std::optional<int> smallNumber(const httplib::Request& req, const char* name, int fallback, int max) {
  if (!req.has_param(name)) return fallback;
  const std::string text = req.get_param_value(name);
  if (text.empty() || text.size() > 6 || text.find_first_not_of("0123456789") != std::string::npos) return std::nullopt;
  const int value = std::stoi(text);
  if (value > max) return std::nullopt;
  return value;
}

void refuse(httplib::Response& res, const std::string& why) {
  res.status = 400;
  res.set_content(why + "\n", "text/plain");
}

}  // namespace

// Messages are stored oldest first, so reversing the copy returns them newest first. An unknown
// key gives an empty list.
std::vector<SimInbox::Sent> SimInbox::sentTo(const std::string& key) const {
  std::lock_guard lock(mutex_);
  const auto it = sent_.find(key);
  if (it == sent_.end()) return {};
  return {it->second.rbegin(), it->second.rend()};
}

void SimInbox::registerRoutes(httplib::Server& server) {
  // `age` (seconds, optional) dates the message that long before now: a test can send mail that was
  // plainly there before a command started.
  auto store = [this](const std::string& key, Sent sent, const httplib::Request& req, httplib::Response& res) {
    const auto age = smallNumber(req, "age", 0, 86400);
    if (!age) return refuse(res, "age must be seconds, to 86400");
    std::lock_guard lock(mutex_);
    // The serial counts across all keys. The reply reports the serial of the message just stored.
    sent.serial = ++serial_;
    sent.at = std::chrono::system_clock::now() - std::chrono::seconds(*age);
    auto& list = sent_[key];
    if (list.size() >= kMaxSentPerKey) list.erase(list.begin());
    list.push_back(std::move(sent));
    res.set_content("sent " + std::to_string(serial_) + "\n", "text/plain");
  };
  server.Post("/sim/sms", [store](const httplib::Request& req, httplib::Response& res) {
    static const std::array<std::string, 4> kSources = {"sim7", "onlineSim", "smsOnline", "receiveSms"};
    const std::string source = req.get_param_value("source");
    const std::string number = req.get_param_value("number");
    const std::string text = req.get_param_value("text");
    if (std::find(kSources.begin(), kSources.end(), source) == kSources.end()) {
      return refuse(res, "source must be one of sim7, onlineSim, smsOnline, receiveSms");
    }
    if (!digitsOnly(number)) return refuse(res, "number must be the number's digits");
    if (text.empty() || text.size() > kMaxText) return refuse(res, "text must be 1 to 65536 bytes");
    // The sender defaults to "nimbrel-sim" when no from parameter is given.
    store(source + "/" + number,
          Sent{req.has_param("from") ? req.get_param_value("from") : "nimbrel-sim", "", text, {}}, req, res);
  });
  server.Post("/sim/mail", [store](const httplib::Request& req, httplib::Response& res) {
    const std::string address = req.get_param_value("address");
    const std::string text = req.get_param_value("text");
    const auto at = address.find('@');
    // Checks only that the first '@' is neither first nor last and that the address is at most 254
    // characters. Lowercasing below makes the mailbox key case-insensitive.
    if (at == std::string::npos || at == 0 || at + 1 == address.size() || address.size() > 254) {
      return refuse(res, "address must be a mailbox address");
    }
    // Unlike SMS, mail text may be empty.
    if (text.size() > kMaxText) return refuse(res, "text must be at most 65536 bytes");
    const std::string from = req.has_param("from") ? req.get_param_value("from") : "nimbrel-sim <sim@sim.test>";
    store("mail/" + lower(address), Sent{from, req.get_param_value("subject"), text, {}}, req, res);
  });
  server.Post("/sim/throttle", [this](const httplib::Request& req, httplib::Response& res) {
    // count defaults to 1 when absent. An explicit 0 passes the check and leaves nothing to hold
    // back.
    const auto count = smallNumber(req, "count", 1, 1000);
    const auto retryAfter = smallNumber(req, "retry-after", 1, 3600);
    const auto status = smallNumber(req, "status", 429, 599);
    if (!count || !retryAfter || !status || (*status != 429 && *status != 503)) {
      return refuse(res, "count (0 to 1000), retry-after (seconds, to 3600) and status (429 or 503) expected");
    }
    std::lock_guard lock(mutex_);
    // Replaces any earlier throttle, including its remaining count.
    throttle_ = Throttle{*count, *retryAfter, *status};
    res.set_content("throttling " + std::to_string(*count) + "\n", "text/plain");
  });
  // Without a path parameter this returns the total. With one, it sums every counted key that
  // starts with it; for example, "/sms/" adds up "/sms/123456" and "/sms/999999".
  server.Get("/sim/requests", [this](const httplib::Request& req, httplib::Response& res) {
    const std::string prefix = req.get_param_value("path");
    std::lock_guard lock(mutex_);
    std::uint64_t counted = requests_;
    if (!prefix.empty()) {
      counted = 0;
      // The paths starting with the prefix sort right after it.
      for (auto it = requestsByPath_.lower_bound(prefix);
           it != requestsByPath_.end() && it->first.rfind(prefix, 0) == 0; ++it) {
        counted += it->second;
      }
    }
    res.set_content(std::to_string(counted) + "\n", "text/plain");
  });
}

// Requests under /sim/ are never counted, so test control traffic does not disturb the figures.
void SimInbox::count(const httplib::Request& req) {
  if (req.path.rfind("/sim/", 0) == 0) return;
  // An API that names what it does in an "action" parameter is counted by action too.
  const std::string key =
      req.has_param("action") ? req.path + "?action=" + req.get_param_value("action").substr(0, 64) : req.path;
  std::lock_guard lock(mutex_);
  ++requests_;
  // Once 4096 distinct keys exist, new keys only raise the total, while keys already present keep
  // counting.
  if (requestsByPath_.size() < kMaxCountedPaths || requestsByPath_.count(key) != 0) ++requestsByPath_[key];
}

// Returns true when it has filled the response with the throttle status and Retry-After header.
// Each request held back uses up one of the remaining count, and /sim/ routes are never held back.
bool SimInbox::holdBack(const httplib::Request& req, httplib::Response& res) {
  if (req.path.rfind("/sim/", 0) == 0) return false;
  std::lock_guard lock(mutex_);
  if (throttle_.remaining <= 0) return false;
  --throttle_.remaining;
  res.status = throttle_.status;
  res.set_header("Retry-After", std::to_string(throttle_.retryAfter));
  res.set_content(throttle_.status == 429 ? "Too Many Requests\n" : "Service Unavailable\n", "text/plain");
  return true;
}

}  // namespace nimbrel::sim
