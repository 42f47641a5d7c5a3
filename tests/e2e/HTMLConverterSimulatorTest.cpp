// SPDX-FileCopyrightText: 2026 The Nimbrel developers
// SPDX-License-Identifier: Apache-2.0

// The dispatcher against nimbrel-sim: every source, many numbers, unreachable and broken sites.
#include <gtest/gtest.h>

#include <set>
#include <thread>

#include "tolvane/codes/VerificationCode.h"
#include "tolvane/platform/PhoneNumbers.h"
#include "tolvane/sources/HTMLConverter.h"
#include "support/Deliveries.h"
#include "support/SimProcess.h"
#include "support/TestEnvironment.h"

namespace tolvane {
namespace {

using nimbrel::test::Failures;
using nimbrel::test::Recorder;
using nimbrel::test::SimProcess;
using nimbrel::test::waitUntil;

// The onlineSim parser delivers an empty list first, then the answer.
std::size_t deliveriesFor(ServerType type) { return type == ServerType::onlineSim ? 2 : 1; }

TEST(HTMLConverter, LoadsEverySourceAndItsMessagesFromTheSimulator) {
  SimProcess sim({"--seed", "5"});
  auto converter = HTMLConverter::create(sim.addresses());
  // The simulator lists 24, 7 and 10 numbers; of its 12 link-list numbers, those active hours ago.
  const std::pair<ServerType, std::size_t> expected[] = {
      {ServerType::receiveSms, 24}, {ServerType::onlineSim, 7}, {ServerType::smsOnline, 10}, {ServerType::sim7, 12}};
  Recorder<TelefonDataList> lists[4];
  for (int i = 0; i < 4; ++i) converter->requestTelefonData(expected[i].first, lists[i].completion());

  std::vector<std::shared_ptr<Recorder<std::vector<SmsData>>>> messages;
  std::vector<std::shared_ptr<TelefonData>> numbers;
  for (int i = 0; i < 4; ++i) {
    const auto type = expected[i].first;
    ASSERT_TRUE(waitUntil([&] { return lists[i].count() == deliveriesFor(type); })) << caseName(type);
    for (auto id : lists[i].threads) EXPECT_NE(id, std::this_thread::get_id());
    const auto list = lists[i].last();
    if (type == ServerType::sim7) {
      EXPECT_GE(list.size(), 1u);
      EXPECT_LE(list.size(), expected[i].second);
    } else {
      EXPECT_EQ(list.size(), expected[i].second) << caseName(type);
    }
    for (const auto& number : list) {
      EXPECT_EQ(number->serverType, type);
      auto recorder = std::make_shared<Recorder<std::vector<SmsData>>>();
      converter->requestSmsData(type, number->smsUrl, recorder->completion());
      messages.push_back(recorder);
      numbers.push_back(number);
    }
  }
  std::size_t withMessages = 0;
  for (std::size_t i = 0; i < messages.size(); ++i) {
    const auto type = numbers[i]->serverType;
    ASSERT_TRUE(waitUntil([&] { return messages[i]->count() == deliveriesFor(type); })) << numbers[i]->smsUrl;
    if (!messages[i]->last().empty()) ++withMessages;
    for (const auto& sms : messages[i]->last()) {
      EXPECT_FALSE(sms.text.empty());
      // Every simulated message holds a code of digits, found in the text as the page had it,
      // also where the record's cleaning joined its lines ("Code: 5913Valid for 5 minutes.").
      const auto code = verificationCode(sms);
      ASSERT_TRUE(code.has_value()) << caseName(type) << ": " << sms.text;
      EXPECT_EQ(code->find_first_not_of("0123456789"), std::string::npos) << caseName(type) << ": " << sms.text;
      EXPECT_NE(sms.text.find(*code), std::string::npos) << sms.text;
    }
  }
  // Every simulated number has messages except the API's notices without a sender, rarely all.
  EXPECT_GE(withMessages, messages.size() - 2);
}

// --numbers-per-source: every site with a listing lists that many numbers, each one a valid
// number of its country, all different, and each one's messages are found.
TEST(HTMLConverter, TheSimulatorListsAsManyValidNumbersAsAskedOnEverySite) {
  constexpr std::size_t kAsked = 60;
  SimProcess sim({"--seed", "5", "--numbers-per-source", std::to_string(kAsked)});
  auto converter = HTMLConverter::create(sim.addresses());
  platform::PhoneNumbers library;
  for (const ServerType type : {ServerType::onlineSim, ServerType::smsOnline, ServerType::sim7}) {
    SCOPED_TRACE(caseName(type));
    Recorder<TelefonDataList> list;
    converter->requestTelefonData(type, list.completion());
    ASSERT_TRUE(waitUntil([&] { return list.count() == deliveriesFor(type); }));
    const auto numbers = list.last();
    if (type == ServerType::sim7) {
      // The link list shows every number; the source keeps those active hours ago.
      EXPECT_GT(numbers.size(), kAsked / 2);
      EXPECT_LE(numbers.size(), kAsked);
    } else {
      EXPECT_EQ(numbers.size(), kAsked);
    }
    std::set<std::string> distinct;
    std::set<std::uint32_t> countries;
    for (const auto& number : numbers) {
      distinct.insert(number->number);
      const auto parsed = library.parse(number->number, "ZZ");
      ASSERT_TRUE(parsed) << number->number;
      countries.insert(parsed->countryCode);
    }
    EXPECT_EQ(distinct.size(), numbers.size());
    EXPECT_GT(countries.size(), 1u);
    // The message pages of the first and the last number.
    for (const auto& number : {numbers.front(), numbers.back()}) {
      Recorder<std::vector<SmsData>> messages;
      converter->requestSmsData(type, number->smsUrl, messages.completion());
      ASSERT_TRUE(waitUntil([&] { return messages.count() == deliveriesFor(type); })) << number->smsUrl;
      EXPECT_FALSE(messages.last().empty()) << number->smsUrl;
    }
  }
}

TEST(HTMLConverter, UnreachableSitesGiveEmptyListsAndNameTheirCause) {
  SimProcess sim({"--fault", "refuse"});
  auto converter = HTMLConverter::create(sim.addresses());
  for (auto type : ServerTypeDataProvider::standard().serverTypes) {
    Recorder<TelefonDataList> numbers;
    Failures numberFailures;
    converter->requestTelefonData(type, numbers.completion(), numberFailures.handler());
    ASSERT_TRUE(waitUntil([&] { return numbers.count() == deliveriesFor(type); })) << caseName(type);
    EXPECT_TRUE(numbers.last().empty()) << caseName(type);  // receiveSms too, though its list is fixed
    const auto errors = numberFailures.all();
    ASSERT_EQ(errors.size(), 1u) << caseName(type);
    EXPECT_EQ(errors[0].source, caseName(type));
    EXPECT_TRUE(errors[0].item.empty());
    EXPECT_NE(errors[0].cause.find("onnect"), std::string::npos) << errors[0].cause;

    Recorder<std::vector<SmsData>> messages;
    Failures messageFailures;
    const std::string url = type == ServerType::onlineSim ? "9652345678" : baseUrl(type, sim.addresses()) + "sms/1";
    converter->requestSmsData(type, url, messages.completion(), messageFailures.handler());
    ASSERT_TRUE(waitUntil([&] { return messages.count() == deliveriesFor(type); })) << caseName(type);
    EXPECT_TRUE(messages.last().empty());
    ASSERT_EQ(messageFailures.all().size(), 1u) << caseName(type);
    EXPECT_EQ(messageFailures.all()[0].item, "messages of " + url);
  }
}

TEST(HTMLConverter, PagesThatAreNotUtf8GiveEmptyLists) {
  SimProcess sim({"--fault", "invalid-utf8"});
  auto converter = HTMLConverter::create(sim.addresses());
  for (auto type : {ServerType::sim7, ServerType::smsOnline}) {
    Recorder<TelefonDataList> numbers;
    converter->requestTelefonData(type, numbers.completion());
    ASSERT_TRUE(waitUntil([&] { return numbers.count() == 1; }));
    EXPECT_TRUE(numbers.last().empty());
  }
  const auto& at = sim.addresses();
  const std::pair<ServerType, std::string> pages[] = {
      {ServerType::sim7, at.sim7Site + "free-phone-number/447400555001"},
      {ServerType::smsOnline, at.smsOnline + "4369912345678"},
      {ServerType::receiveSms, at.receiveSms + "sms/79161234567"},
  };
  for (const auto& [type, url] : pages) {
    Recorder<std::vector<SmsData>> messages;
    converter->requestSmsData(type, url, messages.completion());
    ASSERT_TRUE(waitUntil([&] { return messages.count() == 1; })) << url;
    EXPECT_TRUE(messages.last().empty()) << url;
  }
}

}  // namespace
}  // namespace tolvane
