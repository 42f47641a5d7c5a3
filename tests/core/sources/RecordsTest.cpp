// SPDX-FileCopyrightText: 2026 The Nimbrel developers
// SPDX-License-Identifier: Apache-2.0

#include <gtest/gtest.h>

#include <algorithm>
#include <atomic>
#include <thread>

#include "tolvane/platform/PreferencesStore.h"
#include "tolvane/sources/MessageIdentity.h"
#include "tolvane/sources/ServerType.h"
#include "tolvane/sources/TelefonData.h"
#include "support/TestEnvironment.h"

using namespace tolvane;

// For every configured type, the raw value is a non-empty base URL ending in '/'. It maps back to
// the same type only when matched exactly, so the same text without its final slash matches
// nothing. The case name round-trips as well.
TEST(ServerType, RawValuesAreTheConfiguredBaseUrlsMatchedExactly) {
  for (auto type : kAllServerTypes) {
    const std::string raw = rawValue(type);
    ASSERT_FALSE(raw.empty());
    EXPECT_EQ(raw.back(), '/');
    EXPECT_EQ(serverTypeFromRawValue(raw), type);
    EXPECT_FALSE(serverTypeFromRawValue(raw.substr(0, raw.size() - 1))) << "without its final slash";
    EXPECT_EQ(serverTypeFromCaseName(caseName(type)), type);
  }
  EXPECT_NE(rawValue(ServerType::onlineSim).find("/api/"), std::string::npos);
  EXPECT_NE(rawValue(ServerType::smsOnline).find("/receive-free-sms/"), std::string::npos);
  EXPECT_FALSE(serverTypeFromRawValue(""));
  // sim7 is the first enumerator. TelefonData::loadData falls back to it for a fresh store and for
  // an unknown stored source, as the next test shows.
  EXPECT_EQ(static_cast<int>(ServerType::sim7), 0);
  // The standard provider lists the sources in this order, which is not the order of the
  // enumeration.
  EXPECT_EQ(ServerTypeDataProvider::standard().serverTypes,
            (std::vector<ServerType>{ServerType::receiveSms, ServerType::onlineSim, ServerType::smsOnline,
                                     ServerType::sim7}));
}

// These expectations depend on the store starting empty, so loadData first gives empty strings and
// sim7.
TEST(TelefonData, FavouriteStoreRoundTripReplacementAndFallbacks) {
  nimbrel::test::ScopedConfigHome home;
  auto fresh = TelefonData::loadData();
  EXPECT_EQ(fresh->number, "");
  EXPECT_EQ(fresh->country, "");
  EXPECT_EQ(fresh->smsUrl, "");
  EXPECT_EQ(fresh->serverType, ServerType::sim7);
  EXPECT_TRUE(fresh->smsList().empty());

  // The saved record carries a message so that the load can show that messages are left out of the
  // store.
  TelefonData first("+44 7700 900123", "44", "http://s.test/sms/447700900123", {{"Bank", "code 1234"}},
                    ServerType::smsOnline);
  TelefonData::saveData(first);
  auto loaded = TelefonData::loadData();
  EXPECT_EQ(loaded->number, first.number);
  EXPECT_EQ(loaded->country, "44");
  EXPECT_EQ(loaded->smsUrl, first.smsUrl);
  EXPECT_EQ(loaded->serverType, ServerType::smsOnline);
  EXPECT_TRUE(loaded->smsList().empty());  // messages are never stored

  // A second save replaces every stored field of the first one.
  TelefonData::saveData(TelefonData("79161234567", "7", "u2", {}, ServerType::receiveSms));
  loaded = TelefonData::loadData();
  EXPECT_EQ(loaded->number, "79161234567");
  EXPECT_EQ(loaded->serverType, ServerType::receiveSms);

  // A stored source that is no longer configured reads as the first source.
  platform::PreferencesStore(TelefonData::kSuite).setString(TelefonData::kServerTypeKey, "https://gone.test/");
  // Only the unknown source falls back; the stored number is still read.
  loaded = TelefonData::loadData();
  EXPECT_EQ(loaded->serverType, ServerType::sim7);
  EXPECT_EQ(loaded->number, "79161234567");

  // Clearing is saving an all-empty record, which loads like a fresh store.
  TelefonData::saveData(TelefonData("", "", "", {}, ServerType::sim7));
  loaded = TelefonData::loadData();
  EXPECT_EQ(loaded->number, "");
  EXPECT_EQ(loaded->serverType, ServerType::sim7);
}

// A reader thread keeps copying the message list while the main thread replaces it 2000 times.
TEST(TelefonData, MessagesCanBeReplacedWhileOtherThreadsReadThem) {
  auto data = TelefonData::make("1", "1", "u", {}, ServerType::sim7);
  std::atomic<bool> stop{false};
  std::thread reader([&] {
    while (!stop) {
      const auto list = data->smsList();
      if (!list.empty()) {
        // Each list set below holds k copies of the sender "s" + k. A read that mixed two lists,
        // or saw a list half replaced, would break this match between the first sender and the
        // size.
        ASSERT_EQ(list.front().sender, "s" + std::to_string(list.size()));
      }
    }
  });
  for (int i = 1; i <= 2000; ++i) {
    // The size runs from 1 to 7, as i % 7 + 1.
    std::vector<SmsData> list(static_cast<std::size_t>(i % 7 + 1), SmsData{"s" + std::to_string(i % 7 + 1), "t"});
    data->setSmsList(std::move(list));
  }
  stop = true;
  reader.join();
  // The last list was set for i = 2000, and 2000 % 7 = 5, so it holds 6 messages.
  EXPECT_EQ(data->smsCount(), 2000u % 7 + 1);
}

// Leading and trailing whitespace is removed. Each inner run of whitespace, including tabs, CR/LF
// and Unicode spaces such as no-break, thin and ideographic space, becomes a single ASCII space.
TEST(MessageIdentity, WhitespaceTheLayoutMovesAroundDoesNotMakeAnotherMessage) {
  const struct {
    const char* text;
    const char* normalised;
  } cases[] = {
      {"Code: 5913", "Code: 5913"},
      {" Code: 5913", "Code: 5913"},
      {"  Code:\t5913 \n", "Code: 5913"},
      {"Code:\r\n\r\n5913", "Code: 5913"},
      {"Code:\u00a05913\u2009", "Code: 5913"},  // no-break and thin space
      {"\u3000\u202fCode:\u200a 5913", "Code: 5913"},
      {"", ""},
      {" \t\u00a0", ""},
      {"Kod\u00e9 5913", "Kod\u00e9 5913"},  // other non-ASCII letters stay as they are
  };
  for (const auto& c : cases) EXPECT_EQ(normalisedWhitespace(c.text), c.normalised) << c.text;
}

TEST(MessageIdentity, ARefreshThatInsertsAboveKeepsTheOldMessagesIdentities) {
  // The first load, and a later one with two messages on top; the page's cleaning left another
  // leading space on the old rows, and one of the new ones repeats an old text.
  const std::vector<SmsData> before = {
      {"ACME", " Your code is 1234"}, {"BANK", "Code 99"}, {"ACME", "Your code is 1234"}};
  const std::vector<SmsData> after = {{"ACME", "Your code is 1234"},
                                      {"PARCEL", " Arrives today"},
                                      {"ACME", "Your code is 1234 "},
                                      {" BANK", "Code  99"},
                                      {"ACME", " Your code is 1234"}};
  // Equal messages are told apart by an occurrence counter, and the cases show it is counted from
  // the bottom of the list. In `after`, ACME's normalised text appears at rows 0, 2 and 4. Rows 4
  // and 2 are its 0th and 1st occurrences from the bottom, as `before` rows 2 and 0 were. Row 0 is
  // a new 2nd occurrence.
  const auto old = messageIdentities(before);
  const auto now = messageIdentities(after);
  ASSERT_EQ(now.size(), 5u);
  // The three old rows keep their identities even though rows were inserted above them and their
  // whitespace changed.
  EXPECT_EQ(std::vector<std::string>(now.begin() + 2, now.end()), old);
  for (std::size_t i = 0; i < 2; ++i) {
    // Neither of the two new top rows may take an identity that an old row already had.
    EXPECT_EQ(std::count(old.begin(), old.end(), now[i]), 0) << i;
  }
  // Sender and text cannot run into each other, nor a text into the number of equal messages.
  EXPECT_NE(messageIdentities({{"AB", "C"}}), messageIdentities({{"A", "BC"}}));
  // A text that ends in "#1" must not collide with the counter of a second equal message.
  EXPECT_NE(messageIdentities({{"A", "x#1"}}).front(), messageIdentities({{"A", "x"}, {"A", "x"}}).front());

  // Mail: the service's id, whatever the text.
  const auto at = std::chrono::system_clock::time_point{};
  // Mail identities are the service's id followed by "#0", so two mails with identical content
  // still differ.
  const std::vector<EmailsData::EmailData> mail = {{7, "a", at, "s", "b"}, {5, "a", at, "s", "b"}};
  EXPECT_EQ(messageIdentities(mail), (std::vector<std::string>{"7#0", "5#0"}));
}
