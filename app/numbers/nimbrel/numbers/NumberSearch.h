// SPDX-FileCopyrightText: 2026 The Nimbrel developers
// SPDX-License-Identifier: Apache-2.0

#pragma once

#include <QString>
#include <QStringList>
#include <chrono>
#include <cstdint>
#include <functional>
#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <unordered_map>
#include <unordered_set>
#include <vector>

#include "nimbrel/numbers/MainNumbersProtocols.h"
#include "tolvane/sources/SmsData.h"

namespace nimbrel {

using SeenTime = std::chrono::system_clock::time_point;

// The newest message of a number that the history holds for a search.
struct HistoryMatch {
  std::string number;    // as its source lists it
  std::string identity;  // the message's stable identity
  std::string service;   // the service the message names; empty when it names none
  std::string sender;
  SeenTime seenAt;  // when it was first seen
};

// The messages seen before, as the search asks them: the history, or a stand-in in a test.
class MessageHistorySearch {
 public:
  virtual ~MessageHistorySearch() = default;
  // The newest message of each number whose service, sender, text or number holds every word of
  // `words` (folded, see NumberSearch::words), newest first. Called on a worker thread, one call
  // at a time. No value: the history could not be read (it is damaged, locked or gone).
  virtual std::optional<std::vector<HistoryMatch>> newestMatches(const QStringList& words) = 0;
};

// A number of the list that matches a search, with what matched: the service (or the sender,
// where the message names no service) and when that message was seen.
struct NumberMatch {
  TelefonDataPtr record;
  QString service;
  SeenTime seenAt;
};

struct NumberSearchResult {
  std::vector<NumberMatch> matches;  // newest first
  bool historyFailed = false;        // only the messages loaded now were searched
};

// Finds the numbers of the list whose messages (loaded now, and in the history) match what the
// user typed: every word of it is found in a message's service, sender, text or number. Each
// number comes once, with its newest matching message. Runs on a worker thread, one search at a
// time: it keeps each number's messages folded for matching between searches.
class NumberSearch {
 public:
  // The service a message comes from; empty when it names none.
  using ServiceOf = std::function<std::string(const tolvane::SmsData&)>;

  NumberSearch(ServiceOf serviceOf, std::shared_ptr<MessageHistorySearch> history);

  // The words of a query: split at white space and case-folded; a word that is a phone
  // number or part of one ("+49", "151-22") keeps only its digits.
  static QStringList words(const QString& query);

  // `listVersion`, where given, changes whenever a number's messages may have changed: while it
  // stays the same, the messages folded for the last search are taken as they are, without
  // reading each number's messages again.
  NumberSearchResult find(const QStringList& words, const std::vector<TelefonDataPtr>& numbers, SeenTime now,
                          std::optional<std::uint64_t> listVersion = std::nullopt);

  // Folds the messages of `numbers` for matching ahead of the first search of this list (naming
  // each message's service is most of a first search's work), so that the keystroke that follows
  // finds them folded. Numbers folded already are only checked; those no longer listed go.
  void prepare(const std::vector<TelefonDataPtr>& numbers, std::optional<std::uint64_t> listVersion = std::nullopt);

  // When each message of the lists loaded so far was first seen in this run of the application,
  // for messages that neither the source nor the history dates. Any thread.
  static void noteLoaded(const std::string& number, const std::vector<tolvane::SmsData>& messages, SeenTime now);

 private:
  struct FoldedMessage {
    // Where the message's words lie in its number's `words`: service, its grouping form, sender
    // and text, folded, one line each.
    std::size_t begin = 0;
    std::size_t length = 0;
    QString service;  // as shown
    std::string identity;
    std::optional<SeenTime> receivedAt;
  };
  struct FoldedNumber {
    std::size_t count = 0;
    std::string newest;  // the newest message's sender and text
    bool ready = false;
    std::string digits;  // the number's digits
    // Every message's words, one after the other, each message ending with a line feed (no word
    // typed holds one), in UTF-8: a number none of whose messages holds a word is passed over at
    // one look.
    std::string words;
    std::vector<FoldedMessage> messages;
  };
  const FoldedNumber& folded(const TelefonDataPtr& record, bool checked);
  // Forgets the folded messages of the numbers that are not in `present`, and what the last
  // search matched when the list is not the one it was made on.
  void keepOnly(const std::unordered_set<const tolvane::TelefonData*>& present,
                std::optional<std::uint64_t> listVersion);

  ServiceOf serviceOf_;
  std::shared_ptr<MessageHistorySearch> history_;
  std::unordered_map<const tolvane::TelefonData*, std::pair<std::weak_ptr<tolvane::TelefonData>, FoldedNumber>> folded_;
  std::optional<std::uint64_t> checkedVersion_;  // the list version the folded messages were checked at
  // The last search's words, the numbers it searched, and by their place there those whose loaded
  // messages matched: while the same numbers are searched (another country shows others) and the
  // user types on, only those can match.
  QStringList lastWords_;
  std::vector<const tolvane::TelefonData*> lastSearched_;
  std::vector<bool> lastMatched_;
};

}  // namespace nimbrel
