// SPDX-FileCopyrightText: 2026 The Nimbrel developers
// SPDX-License-Identifier: Apache-2.0

#include "nimbrel/numbers/NumberSearch.h"

#include <QRegularExpression>
#include <algorithm>
#include <unordered_set>

#include "nimbrel/platform/CharacterEntities.h"
#include "tolvane/codes/ServiceName.h"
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

bool holdsEvery(const QStringList& words, const QString& haystack, const QString& digits) {
  for (const QString& word : words) {
    if (!haystack.contains(word) && !digits.contains(word)) return false;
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
  if (checked && !entry.digits.isNull() && owner.lock() == record) return entry;
  const auto messages = record->smsList();
  const std::string newest =
      messages.empty() ? std::string() : messages.front().sender + '\x1f' + messages.front().text;
  // The same object with the same messages: folded already. A record that went and whose address
  // a new one took is folded anew.
  if (owner.lock() == record && entry.count == messages.size() && entry.newest == newest && !entry.digits.isNull()) {
    return entry;
  }
  const auto identities = tolvane::messageIdentities(messages);
  owner = record;
  entry = {};
  entry.count = messages.size();
  entry.newest = newest;
  entry.digits = digitsOf(QString::fromStdString(record->number));
  entry.messages.reserve(messages.size());
  for (std::size_t i = 0; i < messages.size(); ++i) {
    const auto& sms = messages[i];
    FoldedMessage message;
    const std::string service = serviceOf_ ? serviceOf_(sms) : std::string();
    message.service = QString::fromStdString(service.empty() ? sms.sender : service);
    const QString text = platform::resolveCharacterEntities(QString::fromStdString(sms.text));
    // The service also as it groups ("Loop Chat" is found as "loopchat").
    const std::string key = service.empty() ? std::string() : tolvane::serviceKey(service);
    message.haystack = (QString::fromStdString(service) + QLatin1Char('\n') + QString::fromStdString(key) +
                        QLatin1Char('\n') + QString::fromStdString(sms.sender) + QLatin1Char('\n') + text)
                           .toCaseFolded();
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
  // The same list and a query that only narrows the last one: the numbers whose messages did not
  // match then cannot match now.
  const bool narrowing = checked && narrows(words, lastWords_);
  std::unordered_set<const tolvane::TelefonData*> matched;

  // The history's newest match of each number, where the history can be read.
  std::unordered_map<std::string, HistoryMatch> inHistory;
  if (history_) {
    if (auto matches = history_->newestMatches(words)) {
      for (auto& match : *matches) inHistory.try_emplace(match.number, std::move(match));
    } else {
      result.historyFailed = true;
    }
  }

  std::unordered_set<const tolvane::TelefonData*> present;
  for (const auto& record : numbers) {
    if (!record) continue;
    present.insert(record.get());
    std::optional<NumberMatch> best;
    std::string bestIdentity;
    const bool candidate = !narrowing || lastMatched_.contains(record.get());
    static const FoldedNumber kNone;
    const FoldedNumber* number = candidate ? &folded(record, checked) : &kNone;
    // Newest message first: the first that matches is the number's newest match.
    for (const auto& message : number->messages) {
      if (!holdsEvery(words, message.haystack, number->digits)) continue;
      SeenTime seen = now;
      if (message.receivedAt) {
        seen = *message.receivedAt;
      } else {
        auto& loaded = loadedMessages();
        std::lock_guard lock(loaded.mutex);
        if (auto it = loaded.firstSeen.find(seenKey(record->number, message.identity)); it != loaded.firstSeen.end())
          seen = it->second;
      }
      best = NumberMatch{record, message.service, seen};
      bestIdentity = message.identity;
      matched.insert(record.get());
      break;
    }
    if (auto it = inHistory.find(record->number); it != inHistory.end()) {
      const HistoryMatch& old = it->second;
      if (best && old.identity == bestIdentity) {
        // The same message: the history knows when it was first seen, maybe before this run.
        best->seenAt = std::min(best->seenAt, old.seenAt);
      } else if (!best || old.seenAt > best->seenAt) {
        best = NumberMatch{record, QString::fromStdString(old.service.empty() ? old.sender : old.service), old.seenAt};
      }
    }
    if (best) result.matches.push_back(std::move(*best));
  }

  checkedVersion_ = listVersion;
  lastWords_ = words;
  lastMatched_ = std::move(matched);
  // Numbers no longer listed are not kept folded.
  std::erase_if(folded_, [&](const auto& entry) { return !present.contains(entry.first); });

  std::stable_sort(result.matches.begin(), result.matches.end(),
                   [](const NumberMatch& a, const NumberMatch& b) { return a.seenAt > b.seenAt; });
  return result;
}

}  // namespace nimbrel
