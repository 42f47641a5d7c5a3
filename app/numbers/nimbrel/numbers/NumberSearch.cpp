// SPDX-FileCopyrightText: 2026 The Nimbrel developers
// SPDX-License-Identifier: Apache-2.0

#include "nimbrel/numbers/NumberSearch.h"

#include <QRegularExpression>
#include <string.h>

#include <algorithm>
#include <future>
#include <unordered_set>

#include "nimbrel/platform/CharacterEntities.h"
#include "tolvane/codes/ServiceName.h"
#include "tolvane/platform/Dispatch.h"
#include "tolvane/sources/MessageIdentity.h"
#include "tolvane/sources/TelefonData.h"

namespace nimbrel {

namespace {

// When this run of the application first saw each message that the sources do not date:
// number, a unit separator, identity.
struct LoadedMessages {
  static constexpr std::size_t kMost = 500000;
  std::mutex mutex;
  std::unordered_map<std::string, SeenTime> firstSeen;
};

LoadedMessages& loadedMessages() {
  static LoadedMessages* loaded = new LoadedMessages;
  return *loaded;
}

std::string seenKey(const std::string& number, const std::string& identity) { return number + '\x1f' + identity; }

QString digitsOf(const QString& text) {
  QString digits;
  digits.reserve(text.size());
  for (QChar c : text) {
    if (c.isDigit()) digits += c;
  }
  return digits;
}

// "+49", "151-22", "(030)": only digits and what phone numbers are written with.
bool isNumberWord(const QString& word) {
  bool digit = false;
  for (QChar c : word) {
    if (c.isDigit()) {
      digit = true;
    } else if (c != QLatin1Char('+') && c != QLatin1Char('-') && c != QLatin1Char('(') && c != QLatin1Char(')') &&
               c != QLatin1Char('.') && c != QLatin1Char('/')) {
      return false;
    }
  }
  return digit;
}

bool holds(std::string_view haystack, const std::string& word) {
  return ::memmem(haystack.data(), haystack.size(), word.data(), word.size()) != nullptr;
}

// Folded words in UTF-8 (a byte search finds what a character search would: UTF-8 sequences
// never start inside one another).
bool holdsEvery(const std::vector<std::string>& words, std::string_view haystack, std::string_view digits) {
  for (const std::string& word : words) {
    if (!holds(haystack, word) && !holds(digits, word)) return false;
  }
  return true;
}

// Whether `words` narrow `before`: each earlier word lies within one of the new ones, so a
// message that holds every new word holds every earlier one too.
bool narrows(const QStringList& words, const QStringList& before) {
  if (before.isEmpty()) return false;
  return std::all_of(before.begin(), before.end(), [&](const QString& old) {
    return std::any_of(words.begin(), words.end(), [&](const QString& word) { return word.contains(old); });
  });
}

}  // namespace

NumberSearch::NumberSearch(ServiceOf serviceOf, std::shared_ptr<MessageHistorySearch> history)
    : serviceOf_(std::move(serviceOf)), history_(std::move(history)) {}

QStringList NumberSearch::words(const QString& query) {
  QStringList words;
  for (const QString& word : query.split(QRegularExpression(QStringLiteral("\\s+")), Qt::SkipEmptyParts)) {
    words << (isNumberWord(word) ? digitsOf(word) : word.toCaseFolded());
  }
  words.removeDuplicates();
  return words;
}

void NumberSearch::noteLoaded(const std::string& number, const std::vector<tolvane::SmsData>& messages, SeenTime now) {
  if (messages.empty()) return;
  const auto identities = tolvane::messageIdentities(messages);
  auto& loaded = loadedMessages();
  std::lock_guard lock(loaded.mutex);
  if (loaded.firstSeen.size() + identities.size() > LoadedMessages::kMost) loaded.firstSeen.clear();
  for (const auto& identity : identities) loaded.firstSeen.try_emplace(seenKey(number, identity), now);
}

const NumberSearch::FoldedNumber& NumberSearch::folded(const TelefonDataPtr& record, bool checked) {
  auto& [owner, entry] = folded_[record.get()];
  if (checked && entry.ready && owner.lock() == record) return entry;
  const auto messages = record->smsList();
  const std::string newest =
      messages.empty() ? std::string() : messages.front().sender + '\x1f' + messages.front().text;
  // The same object with the same messages: folded already. A record that went and whose address
  // a new one took is folded anew.
  if (owner.lock() == record && entry.count == messages.size() && entry.newest == newest && entry.ready) {
    return entry;
  }
  const auto identities = tolvane::messageIdentities(messages);
  owner = record;
  entry = {};
  entry.count = messages.size();
  entry.newest = newest;
  entry.ready = true;
  entry.digits = digitsOf(QString::fromStdString(record->number)).toStdString();
  entry.messages.reserve(messages.size());
  for (std::size_t i = 0; i < messages.size(); ++i) {
    const auto& sms = messages[i];
    FoldedMessage message;
    const std::string service = serviceOf_ ? serviceOf_(sms) : std::string();
    message.service = QString::fromStdString(service.empty() ? sms.sender : service);
    const QString text = platform::resolveCharacterEntities(QString::fromStdString(sms.text));
    // The service also as it groups ("Loop Chat" is found as "loopchat").
    const std::string key = service.empty() ? std::string() : tolvane::serviceKey(service);
    const std::string folded = (QString::fromStdString(service) + QLatin1Char('\n') + QString::fromStdString(key) +
                                QLatin1Char('\n') + QString::fromStdString(sms.sender) + QLatin1Char('\n') + text)
                                   .toCaseFolded()
                                   .toStdString();
    message.begin = entry.words.size();
    message.length = folded.size();
    entry.words += folded;
    entry.words += '\n';
    message.identity = identities[i];
    message.receivedAt = sms.receivedAt;
    entry.messages.push_back(std::move(message));
  }
  return entry;
}

NumberSearchResult NumberSearch::find(const QStringList& words, const std::vector<TelefonDataPtr>& numbers,
                                      SeenTime now, std::optional<std::uint64_t> listVersion) {
  const bool checked = listVersion && checkedVersion_ == listVersion;
  NumberSearchResult result;
  if (words.isEmpty()) return result;

  // The history is asked on another thread while the messages loaded now are matched here: a
  // keystroke takes the longer of the two, not both.
  std::future<std::optional<std::vector<HistoryMatch>>> fromHistory;
  if (history_) {
    auto asked = std::make_shared<std::promise<std::optional<std::vector<HistoryMatch>>>>();
    fromHistory = asked->get_future();
    tolvane::platform::Dispatch::global().async([asked, history = history_, words] {
      try {
        asked->set_value(history->newestMatches(words));
      } catch (...) {
        asked->set_exception(std::current_exception());
      }
    });
  }

  // The same numbers with the same messages, and a query that only narrows the last one: the
  // numbers whose messages did not match then cannot match now.
  std::vector<const tolvane::TelefonData*> searched;
  searched.reserve(numbers.size());
  for (const auto& record : numbers) searched.push_back(record.get());
  const bool narrowing = checked && searched == lastSearched_ && narrows(words, lastWords_);
  std::vector<std::string> needles;
  for (const QString& word : words) needles.push_back(word.toStdString());
  std::vector<bool> matched(numbers.size(), false);
  struct Loaded {
    const TelefonDataPtr* record;
    std::optional<NumberMatch> best;  // the newest loaded message that matches
    const std::string* identity = nullptr;
  };
  std::vector<Loaded> loaded;
  loaded.reserve(numbers.size());
  // While the list stays the same, every number of it is folded already and none is to be dropped.
  std::unordered_set<const tolvane::TelefonData*> present;
  for (std::size_t at = 0; at < numbers.size(); ++at) {
    const auto& record = numbers[at];
    if (!record) continue;
    if (!checked) present.insert(record.get());
    Loaded entry{&record, std::nullopt};
    const bool candidate = !narrowing || lastMatched_[at];
    static const FoldedNumber kNone;
    const FoldedNumber* number = candidate ? &folded(record, checked) : &kNone;
    // Newest message first: the first that matches is the number's newest match.
    const bool someMessage = !number->messages.empty() && holdsEvery(needles, number->words, number->digits);
    for (const auto& message : someMessage ? number->messages : kNone.messages) {
      if (!holdsEvery(needles, std::string_view(number->words).substr(message.begin, message.length), number->digits))
        continue;
      SeenTime seen = now;
      if (message.receivedAt) {
        seen = *message.receivedAt;
      } else {
        auto& firstLoaded = loadedMessages();
        std::lock_guard lock(firstLoaded.mutex);
        if (auto it = firstLoaded.firstSeen.find(seenKey(record->number, message.identity));
            it != firstLoaded.firstSeen.end())
          seen = it->second;
      }
      entry.best = NumberMatch{record, message.service, seen};
      entry.identity = &message.identity;
      matched[at] = true;
      break;
    }
    loaded.push_back(std::move(entry));
  }

  // The history's newest match of each number, where the history can be read.
  std::unordered_map<std::string, HistoryMatch> inHistory;
  if (fromHistory.valid()) {
    if (auto matches = fromHistory.get()) {
      for (auto& match : *matches) inHistory.try_emplace(match.number, std::move(match));
    } else {
      result.historyFailed = true;
    }
  }

  for (auto& [record, best, identity] : loaded) {
    if (auto it = inHistory.find((*record)->number); it != inHistory.end()) {
      const HistoryMatch& old = it->second;
      if (best && old.identity == *identity) {
        // The same message: the history knows when it was first seen, maybe before this run.
        best->seenAt = std::min(best->seenAt, old.seenAt);
      } else if (!best || old.seenAt > best->seenAt) {
        best = NumberMatch{*record, QString::fromStdString(old.service.empty() ? old.sender : old.service), old.seenAt};
      }
    }
    if (best) result.matches.push_back(std::move(*best));
  }

  if (!checked) keepOnly(present, listVersion);
  lastWords_ = words;
  lastSearched_ = std::move(searched);
  lastMatched_ = std::move(matched);

  std::stable_sort(result.matches.begin(), result.matches.end(),
                   [](const NumberMatch& a, const NumberMatch& b) { return a.seenAt > b.seenAt; });
  return result;
}

void NumberSearch::prepare(const std::vector<TelefonDataPtr>& numbers, std::optional<std::uint64_t> listVersion) {
  const bool checked = listVersion && checkedVersion_ == listVersion;
  if (checked) return;  // folded for this list already
  std::unordered_set<const tolvane::TelefonData*> present;
  for (const auto& record : numbers) {
    if (!record) continue;
    present.insert(record.get());
    folded(record, false);
  }
  keepOnly(present, listVersion);
}

void NumberSearch::keepOnly(const std::unordered_set<const tolvane::TelefonData*>& present,
                            std::optional<std::uint64_t> listVersion) {
  if (!listVersion || checkedVersion_ != listVersion) {
    // What the last search matched holds for the list it was made on only.
    lastWords_.clear();
    lastSearched_.clear();
    lastMatched_.clear();
  }
  checkedVersion_ = listVersion;
  // Numbers no longer listed are not kept folded.
  std::erase_if(folded_, [&](const auto& entry) { return !present.contains(entry.first); });
}

}  // namespace nimbrel
