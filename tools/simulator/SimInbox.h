// SPDX-FileCopyrightText: 2026 The Nimbrel developers
// SPDX-License-Identifier: Apache-2.0

#pragma once

#include <httplib.h>

#include <chrono>
#include <cstdint>
#include <map>
#include <mutex>
#include <optional>
#include <string>
#include <vector>

namespace nimbrel::sim {

// What a test or a person asks the running simulator for, on top of its generated content:
//   POST /sim/sms?source=receiveSms&number=79161234567&from=Acme&text=...   an SMS arrives now
//   POST /sim/mail?address=a@inbox.sim.test&from=...&subject=...&text=...   a mail arrives now
//   POST /sim/throttle?count=2&retry-after=1[&status=429|503]               the next answers refuse
//   GET  /sim/requests[?path=/sms/]   how many requests (to paths starting so) came in so far;
//                                     an API request with an "action" counts as PATH?action=ACTION
// Parameters may come in the query or as a form body. Every listener serves these routes.
class SimInbox {
 public:
  struct Sent {
    std::string sender;
    std::string subject;  // mail only
    std::string text;
    std::chrono::system_clock::time_point at;
    std::uint64_t serial = 0;  // 1, 2, ... in the order of sending
  };

  // The messages sent to `key` ("receiveSms/79161234567", "mail/a@inbox.sim.test"), newest first.
  std::vector<Sent> sentTo(const std::string& key) const;

  void registerRoutes(httplib::Server& server);
  // Answers a request with the held-back status when a throttle is pending; true when it did.
  // The simulator's own /sim/ routes are never held back.
  bool holdBack(const httplib::Request& req, httplib::Response& res);
  // Counts a request to the simulated services (the /sim/ routes are not counted).
  void count(const httplib::Request& req);

 private:
  struct Throttle {
    int remaining = 0;
    int retryAfter = 0;
    int status = 429;
  };

  mutable std::mutex mutex_;
  std::map<std::string, std::vector<Sent>> sent_;
  std::uint64_t serial_ = 0;
  Throttle throttle_;
  std::map<std::string, std::uint64_t> requestsByPath_;
  std::uint64_t requests_ = 0;
};

}  // namespace nimbrel::sim
