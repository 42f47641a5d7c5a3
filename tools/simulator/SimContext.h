// SPDX-FileCopyrightText: 2026 The Nimbrel developers
// SPDX-License-Identifier: Apache-2.0

#pragma once

#include <chrono>
#include <cstdint>
#include <map>
#include <mutex>
#include <string>
#include <string_view>
#include <vector>

#include "NumberPool.h"
#include "SimInbox.h"

namespace nimbrel::sim {

// Deterministic content source shared by every simulated site. Everything a page shows is a
// function of the seed, a key naming the thing shown and the time since start, so two runs with
// the same seed serve the same pages at the same moments and new messages keep arriving.
class SimContext {
 public:
  // `numbersPerSource` 0: every site lists its slice of the hand-written pool (numberPool);
  // otherwise that many generated numbers in the countries of its slice.
  SimContext(std::uint64_t seed, std::chrono::steady_clock::time_point start, std::size_t numbersPerSource = 0);

  std::uint64_t seed() const { return seed_; }
  double secondsSinceStart() const;

  // A well-mixed 64-bit value for (seed, key, index).
  std::uint64_t hash(std::string_view key, std::uint64_t index = 0) const;
  // A value in [low, high] for (seed, key, index).
  std::uint64_t pick(std::string_view key, std::uint64_t index, std::uint64_t low, std::uint64_t high) const;

  struct Message {
    std::string sender;
    std::string text;  // plain text; sites escape or decorate it themselves
    int minutesAgo = 0;
    std::chrono::system_clock::time_point at;  // when it arrived
    bool markerPrefix = false;                 // starts with the "<#>" app-hash marker
    std::string code;                          // the code inside the text, for sites that emphasise it
  };
  // The messages a number has received so far, newest first; one more arrives every so often,
  // and those sent through the inbox come on top.
  std::vector<Message> messagesFor(std::string_view numberKey, std::size_t limit = 40) const;

  // The numbers a site lists: the pool's numbers [first, first + count), or as many generated
  // numbers as asked for at start in their countries. Made once per site; safe from any thread.
  const std::vector<SimNumber>& siteNumbers(std::string_view site, std::size_t first, std::size_t count) const;
  std::size_t numbersPerSource() const { return numbersPerSource_; }

  // Messages sent on request and answers held back (the /sim/ routes).
  SimInbox& inbox() const { return inbox_; }

  // Escapes &, <, > and " for HTML text.
  // "yyyy-MM-dd HH:mm:ss" in local time, as the mail and number services date their messages.
  static std::string localDate(std::chrono::system_clock::time_point at);
  static std::string escapeHtml(std::string_view text);

  // Surrounding page noise: document head with styles and scripts, navigation, ads, footer.
  std::string pageHead(std::string_view title, std::string_view site) const;
  std::string navigation(std::string_view site) const;
  std::string adBlock(std::string_view key, std::uint64_t index) const;
  std::string footer(std::string_view site) const;
  // A run of blank space of varying shape (spaces, tabs, line feeds).
  std::string whitespace(std::string_view key, std::uint64_t index) const;

 private:
  std::uint64_t seed_;
  std::chrono::steady_clock::time_point start_;
  std::size_t numbersPerSource_ = 0;
  mutable SimInbox inbox_;
  mutable std::mutex numbersMutex_;
  mutable std::map<std::string, std::vector<SimNumber>, std::less<>> numbers_;  // by site
};

}  // namespace nimbrel::sim
