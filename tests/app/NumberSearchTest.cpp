// SPDX-FileCopyrightText: 2026 The Nimbrel developers
// SPDX-License-Identifier: Apache-2.0

// Finding the numbers whose messages match a search: the matching rules, the history's part, and
// the numbers list's search off the main thread with stale answers dropped.
#include <gtest/gtest.h>

#include <deque>
#include <string_view>

#include "AppTestSupport.h"
#include "nimbrel/numbers/MainNumbersInteractor.h"
#include "nimbrel/numbers/NumberSearch.h"
#include "tolvane/sources/MessageIdentity.h"

namespace nimbrel {
namespace {

using namespace std::chrono_literals;
using std::chrono::system_clock;
using tolvane::ServerType;
using tolvane::SmsData;
using tolvane::TelefonData;

// A history that answers what the test says, and records what it was asked.
struct FakeHistory : MessageHistorySearch {
  std::optional<std::vector<HistoryMatch>> answer = std::vector<HistoryMatch>{};
  std::vector<QStringList> asked;
  std::optional<std::vector<HistoryMatch>> newestMatches(const QStringList& words) override {
    asked.push_back(words);
    return answer;
  }
};

// Service names as the data layer gives them: here, the word before "code" in the text.
std::string serviceBeforeCode(const SmsData& sms) {
  const auto at = sms.text.find(" code");
  if (at == std::string::npos) return {};
  const auto start = sms.text.rfind(' ', at - 1);
  return sms.text.substr(start == std::string::npos ? 0 : start + 1, at - (start == std::string::npos ? 0 : start + 1));
}

const SeenTime kNow = system_clock::time_point(std::chrono::seconds(1'800'000'000));

SmsData dated(std::string sender, std::string text, std::chrono::minutes ago) {
  SmsData sms{std::move(sender), std::move(text)};
  sms.receivedAt = kNow - ago;
  return sms;
}

std::vector<TelefonDataPtr> listed() {
  return {
      TelefonData::make("+447400123456", "44", "/gb/1",
                        {dated("BANK", "Your LoopChat code is 482913", 12min), dated("PARCEL", "Parcel today", 90min)},
                        ServerType::sim7),
      TelefonData::make("+12025550143", "1", "/us/1", {dated("", "Your loopchat code: 5521", 3min)},
                        ServerType::onlineSim),
      TelefonData::make("+4915112345678", "49", "/de/1", {dated("Acme", "Willkommen bei Acme", 30min)},
                        ServerType::smsOnline),
      TelefonData::make("+33612345678", "33", "/fr/1", {}, ServerType::sim7),
  };
}

std::vector<std::string> numbersOf(const NumberSearchResult& result) {
  std::vector<std::string> numbers;
  for (const auto& match : result.matches) numbers.push_back(match.record->number);
  return numbers;
}

TEST(NumberSearch, QueryWordsAreFoldedAndPhoneNumbersKeepTheirDigits) {
  const struct {
    QString query;
    QStringList words;
  } cases[] = {
      {QStringLiteral("  LoopChat  "), {QStringLiteral("loopchat")}},
      {QStringLiteral("ÄPFEL äpfel"), {QStringLiteral("äpfel")}},  // folded alike, once
      {QStringLiteral("+49 151-123"), {QStringLiteral("49"), QStringLiteral("151123")}},
      {QStringLiteral("(030) code"), {QStringLiteral("030"), QStringLiteral("code")}},
      {QStringLiteral("\t\n "), {}},
      {QStringLiteral("-"), {QStringLiteral("-")}},  // no digit: a word like any other
  };
  for (const auto& c : cases) EXPECT_EQ(NumberSearch::words(c.query), c.words) << c.query.toStdString();
}

TEST(NumberSearch, EveryWordMatchesTheServiceSenderTextOrNumberAndTheNewestComesFirst) {
  NumberSearch search(serviceBeforeCode, nullptr);
  const auto numbers = listed();
  const struct {
    const char* query;
    std::vector<std::string> found;
    const char* firstService;
  } cases[] = {
      // The service, in any case; newest first (3 min before 12 min).
      {"loopchat", {"+12025550143", "+447400123456"}, "loopchat"},
      {"bank", {"+447400123456"}, "LoopChat"},             // the sender
      {"willkommen", {"+4915112345678"}, "Acme"},          // the text; no service named: the sender
      {"+49 151", {"+4915112345678"}, "Acme"},             // the number, as it is written
      {"loopchat 482913", {"+447400123456"}, "LoopChat"},  // every word, in the same message
      {"loopchat parcel", {}, ""},                         // not in one message
      {"nothing-like-this", {}, ""},
  };
  for (const auto& c : cases) {
    const auto result = search.find(NumberSearch::words(QString::fromUtf8(c.query)), numbers, kNow);
    EXPECT_EQ(numbersOf(result), c.found) << c.query;
    EXPECT_FALSE(result.historyFailed);
    if (!result.matches.empty()) {
      EXPECT_EQ(result.matches.front().service.toStdString(), c.firstService) << c.query;
    }
  }
  // A number without messages never matches, not even by its number alone (nothing was received).
  EXPECT_TRUE(search.find(NumberSearch::words(QStringLiteral("+33 6")), numbers, kNow).matches.empty());
  // The age is the message's own time.
  const auto result = search.find(NumberSearch::words(QStringLiteral("loopchat")), numbers, kNow);
  ASSERT_EQ(result.matches.size(), 2u);
  EXPECT_EQ(result.matches[0].seenAt, kNow - 3min);
  EXPECT_EQ(result.matches[1].seenAt, kNow - 12min);
}

// Typing on narrows the last answer; any other change of the query (a letter taken back, another
// word) or of the list searches every number again: each answer is the one a fresh search gives.
TEST(NumberSearch, TypingOnFindsWhatAFreshSearchFinds) {
  NumberSearch typing(serviceBeforeCode, nullptr);
  auto numbers = listed();
  std::uint64_t version = 1;
  const char* keystrokes[] = {"l",     "lo",   "loop", "loopchat", "loopchat 4", "loopchat 48", "loopchat 5",
                              "loop",  "l",    "b",    "ba",       "bank p",     "4",           "44",
                              "+44 7", "acme", "a",    "parcel",   "p",          "pa"};
  for (const char* query : keystrokes) {
    if (std::string_view(query) == "bank p") {
      // The list changes while the user types: its new messages are found too.
      auto messages = numbers[3]->smsList();
      messages.insert(messages.begin(), dated("BANK", "Pay with code 7", 1min));
      numbers[3]->setSmsList(messages);
      ++version;
    }
    const auto words = NumberSearch::words(QString::fromUtf8(query));
    NumberSearch fresh(serviceBeforeCode, nullptr);
    EXPECT_EQ(numbersOf(typing.find(words, numbers, kNow, version)), numbersOf(fresh.find(words, numbers, kNow)))
        << query;
  }
}

TEST(NumberSearch, AnotherCountrysNumbersAreSearchedWholeForTheSameWords) {
  // The same list version, other numbers shown (a country chosen): none is passed over because it
  // was not among the last search's matches.
  NumberSearch search(serviceBeforeCode, nullptr);
  const auto numbers = listed();
  const std::vector<TelefonDataPtr> britain = {numbers[0], numbers[3]};
  const std::vector<TelefonDataPtr> unitedStates = {numbers[1], numbers[2]};
  for (const char* query : {"loop", "loopc"}) {
    const auto words = NumberSearch::words(QString::fromUtf8(query));
    EXPECT_EQ(numbersOf(search.find(words, britain, kNow, 1)), std::vector<std::string>{"+447400123456"}) << query;
    EXPECT_EQ(numbersOf(search.find(words, unitedStates, kNow, 1)), std::vector<std::string>{"+12025550143"}) << query;
  }
}

TEST(NumberSearch, MessagesFoldedAheadNeedNoWorkAtTheFirstKeystrokeAndStayCurrent) {
  int named = 0;
  NumberSearch search(
      [&named](const SmsData& sms) {
        ++named;
        return serviceBeforeCode(sms);
      },
      nullptr);
  auto numbers = listed();
  search.prepare(numbers, 1);
  const int messages = named;
  EXPECT_EQ(messages, 4);
  const auto loop = NumberSearch::words(QStringLiteral("loop"));
  EXPECT_EQ(numbersOf(search.find(loop, numbers, kNow, 1)),
            (std::vector<std::string>{"+12025550143", "+447400123456"}));
  EXPECT_EQ(named, messages);  // the keystroke named no service again

  // The list changes and is folded ahead again while the user types on: the number that matches
  // only now is found, although the last search (on the list before) did not match it.
  auto changed = numbers[3]->smsList();
  changed.insert(changed.begin(), dated("", "Your LoopChat code is 7", 1min));
  numbers[3]->setSmsList(changed);
  search.prepare(numbers, 2);
  EXPECT_EQ(named, messages + 1);  // only the number whose messages changed
  EXPECT_EQ(numbersOf(search.find(NumberSearch::words(QStringLiteral("loopc")), numbers, kNow, 2)),
            (std::vector<std::string>{"+33612345678", "+12025550143", "+447400123456"}));
  EXPECT_EQ(named, messages + 1);
}

TEST(NumberSearch, MessagesThatChangeAreSearchedAsTheyAreNow) {
  NumberSearch search(serviceBeforeCode, nullptr);
  auto numbers = listed();
  const auto words = NumberSearch::words(QStringLiteral("quickpay"));
  EXPECT_TRUE(search.find(words, numbers, kNow).matches.empty());
  auto messages = numbers[2]->smsList();
  messages.insert(messages.begin(), dated("", "Your QuickPay code is 1234", 1min));
  numbers[2]->setSmsList(messages);
  EXPECT_EQ(numbersOf(search.find(words, numbers, kNow)), std::vector<std::string>{"+4915112345678"});
  // A message without a date of its own counts from when this run first loaded it.
  auto undated = TelefonData::make("+34612345678", "34", "/es/1", {{"", "Your QuickPay code is 9"}}, ServerType::sim7);
  NumberSearch::noteLoaded(undated->number, undated->smsList(), kNow - 40min);
  NumberSearch::noteLoaded(undated->number, undated->smsList(), kNow - 5min);  // seen again: the first time holds
  numbers.push_back(undated);
  const auto result = search.find(words, numbers, kNow);
  EXPECT_EQ(numbersOf(result), (std::vector<std::string>{"+4915112345678", "+34612345678"}));
  EXPECT_EQ(result.matches.back().seenAt, kNow - 40min);
}

TEST(NumberSearch, TheHistoryAddsOlderMatchesOfListedNumbersAndDatesMessagesItSawFirst) {
  auto history = std::make_shared<FakeHistory>();
  NumberSearch search(serviceBeforeCode, history);
  const auto numbers = listed();
  const auto loopchat = NumberSearch::words(QStringLiteral("loopchat"));
  const std::string firstOfUs = tolvane::messageIdentities(numbers[1]->smsList()).front();
  history->answer = std::vector<HistoryMatch>{
      // A number no longer listed: not a row.
      {"+36201234567", "x#0", "LoopChat", "", kNow - 1min},
      // The message loaded now, first seen by an earlier run.
      {"+12025550143", firstOfUs, "loopchat", "", kNow - 2h},
      // Only in the history now: the site dropped it.
      {"+4915112345678", "gone#0", "LoopChat", "LOOP", kNow - 20min},
  };
  auto result = search.find(loopchat, numbers, kNow);
  ASSERT_EQ(history->asked.size(), 1u);
  EXPECT_EQ(history->asked.front(), loopchat);
  EXPECT_EQ(numbersOf(result), (std::vector<std::string>{"+447400123456", "+4915112345678", "+12025550143"}));
  EXPECT_EQ(result.matches[1].service, QStringLiteral("LoopChat"));
  EXPECT_EQ(result.matches[1].seenAt, kNow - 20min);
  EXPECT_EQ(result.matches[2].seenAt, kNow - 2h);

  // A history that cannot be read: the messages loaded now are still searched, and it is said.
  history->answer = std::nullopt;
  result = search.find(loopchat, numbers, kNow);
  EXPECT_TRUE(result.historyFailed);
  EXPECT_EQ(numbersOf(result), (std::vector<std::string>{"+12025550143", "+447400123456"}));
}

// The list's search runs on a worker; what it hands back for words typed before the last ones
// never shows, and an empty field gives back the whole list as it was.
TEST(NumbersListSearch, StaleAnswersAreDroppedAndClearingRestoresTheList) {
  auto interactor = std::make_shared<MainNumbersInteractor>();
  std::deque<std::function<void()>> worker;
  interactor->setSearchRunner([&](std::function<void()> task) { worker.push_back(std::move(task)); });
  const auto numbers = listed();
  interactor->mergeTelefons(numbers);
  const auto whole = interactor->telefonsData();
  ASSERT_EQ(whole.size(), numbers.size());

  interactor->search(QStringLiteral("bank"));
  EXPECT_TRUE(interactor->isSearching());
  EXPECT_EQ(interactor->telefonsData(), whole);  // nothing changes before the answer
  interactor->search(QStringLiteral("acme"));
  ASSERT_EQ(worker.size(), 2u);
  // The first task sees that newer words follow and does nothing; the second answers.
  for (auto& task : worker) task();
  worker.clear();
  test::runPostedWork();
  EXPECT_FALSE(interactor->isSearching());
  ASSERT_EQ(interactor->telefonsData().size(), 1u);
  EXPECT_EQ(interactor->telefonsData()[0]->number, "+4915112345678");
  ASSERT_NE(interactor->searchMatch(0), nullptr);
  EXPECT_EQ(interactor->searchMatch(0)->service, QStringLiteral("Acme"));

  // An answer that comes after the words changed is dropped too.
  interactor->search(QStringLiteral("parcel"));
  ASSERT_EQ(worker.size(), 1u);
  worker.front()();
  worker.clear();
  interactor->search(QString());
  test::runPostedWork();
  EXPECT_EQ(interactor->telefonsData(), whole);
  EXPECT_EQ(interactor->searchMatch(0), nullptr);

  // A new load while searching is searched as well.
  interactor->search(QStringLiteral("quickpay"));
  for (auto& task : worker) task();
  worker.clear();
  test::runPostedWork();
  EXPECT_TRUE(interactor->telefonsData().empty());
  auto late =
      TelefonData::make("+34612345678", "34", "/es/1", {dated("", "Your QuickPay code is 9", 1min)}, ServerType::sim7);
  interactor->mergeTelefons({late});
  ASSERT_EQ(worker.size(), 1u);
  worker.front()();
  worker.clear();
  test::runPostedWork();
  ASSERT_EQ(interactor->telefonsData().size(), 1u);
  EXPECT_EQ(interactor->telefonsData()[0], late);
}

// Without a runner of its own the search runs on a worker thread and answers on the main thread.
TEST(NumbersListSearch, RunsOffTheMainThread) {
  auto interactor = std::make_shared<MainNumbersInteractor>();
  auto history = std::make_shared<FakeHistory>();
  interactor->setHistory(history);
  interactor->mergeTelefons(listed());
  interactor->search(QStringLiteral("loopchat"));
  ASSERT_TRUE(test::processEventsUntil([&] { return !interactor->isSearching(); }, 10s));
  EXPECT_EQ(interactor->telefonsData().size(), 2u);
  EXPECT_EQ(history->asked.size(), 1u);
}

}  // namespace
}  // namespace nimbrel
