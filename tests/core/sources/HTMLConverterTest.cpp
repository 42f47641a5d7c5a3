// The dispatcher against nimbrel-sim at the compiled-in addresses, and against test servers.
#include <gtest/gtest.h>

#include <atomic>
#include <mutex>
#include <thread>

#include "tolvane/sources/HTMLConverter.h"
#include "tolvane/sources/OnlineSimParcer.h"
#include "support/LoopbackServer.h"
#include "support/SimProcess.h"
#include "support/TestEnvironment.h"

namespace tolvane {
namespace {

using nimbrel::test::LoopbackServer;
using nimbrel::test::SimProcess;
using nimbrel::test::waitUntil;

// Records every delivery of one request and the thread it came on.
template <class T>
struct Recorder {
  std::mutex mutex;
  std::vector<T> deliveries;
  std::vector<std::thread::id> threads;

  std::function<void(T)> completion() {
    return [this](T value) {
      std::lock_guard lock(mutex);
      deliveries.push_back(std::move(value));
      threads.push_back(std::this_thread::get_id());
    };
  }
  std::size_t count() {
    std::lock_guard lock(mutex);
    return deliveries.size();
  }
  T last() {
    std::lock_guard lock(mutex);
    return deliveries.back();
  }
};

std::size_t deliveriesFor(ServerType type) { return type == ServerType::onlineSim ? 2 : 1; }

TEST(HTMLConverter, LoadsEverySourceAndItsMessagesFromTheSimulator) {
  SimProcess sim({"--seed", "5"});
  auto converter = HTMLConverter::create();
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
    for (const auto& sms : messages[i]->last()) EXPECT_FALSE(sms.text.empty());
  }
  // Every simulated number has messages except the API's notices without a sender, rarely all.
  EXPECT_GE(withMessages, messages.size() - 2);
}

TEST(HTMLConverter, UnreachableSitesGiveEmptyLists) {
  SimProcess sim({"--fault", "refuse"});
  auto converter = HTMLConverter::create();
  for (auto type : ServerTypeDataProvider::standard().serverTypes) {
    Recorder<TelefonDataList> numbers;
    converter->requestTelefonData(type, numbers.completion());
    ASSERT_TRUE(waitUntil([&] { return numbers.count() == deliveriesFor(type); })) << caseName(type);
    EXPECT_TRUE(numbers.last().empty()) << caseName(type);  // receiveSms too, though its list is fixed
    Recorder<std::vector<SmsData>> messages;
    converter->requestSmsData(type, type == ServerType::onlineSim ? "9652345678" : rawValue(type) + "sms/1",
                              messages.completion());
    ASSERT_TRUE(waitUntil([&] { return messages.count() == deliveriesFor(type); })) << caseName(type);
    EXPECT_TRUE(messages.last().empty());
  }
}

TEST(HTMLConverter, PagesThatAreNotUtf8GiveEmptyLists) {
  SimProcess sim({"--fault", "invalid-utf8"});
  auto converter = HTMLConverter::create();
  for (auto type : {ServerType::sim7, ServerType::smsOnline}) {
    Recorder<TelefonDataList> numbers;
    converter->requestTelefonData(type, numbers.completion());
    ASSERT_TRUE(waitUntil([&] { return numbers.count() == 1; }));
    EXPECT_TRUE(numbers.last().empty());
  }
  const std::pair<ServerType, std::string> pages[] = {
      {ServerType::sim7, "http://127.0.0.1:47801/free-phone-number/447400555001"},
      {ServerType::smsOnline, "http://127.0.0.1:47803/receive-free-sms/4369912345678"},
      {ServerType::receiveSms, "http://127.0.0.1:47804/sms/79161234567"},
  };
  for (const auto& [type, url] : pages) {
    Recorder<std::vector<SmsData>> messages;
    converter->requestSmsData(type, url, messages.completion());
    ASSERT_TRUE(waitUntil([&] { return messages.count() == 1; })) << url;
    EXPECT_TRUE(messages.last().empty()) << url;
  }
}

TEST(HTMLConverter, InvalidMessageUrlsGiveEmptyLists) {
  auto converter = HTMLConverter::create();
  for (auto type : {ServerType::sim7, ServerType::smsOnline, ServerType::receiveSms}) {
    for (const char* url : {"", "not a url", "ftp://127.0.0.1/x"}) {
      Recorder<std::vector<SmsData>> messages;
      converter->requestSmsData(type, url, messages.completion());
      ASSERT_TRUE(waitUntil([&] { return messages.count() == 1; })) << caseName(type) << " " << url;
      EXPECT_TRUE(messages.last().empty());
    }
  }
}

TEST(HTMLConverter, MessagePagesFromAnyAddressAreParsed) {
  LoopbackServer server;
  server.server().Get("/m", [](const httplib::Request&, httplib::Response& res) {
    res.set_content(
        "<ul class=\"body_sms_row \"><em class=\"hidden_desktop abc\">From</em>Bank</li>"
        "<li role=\"listitem\" class=\"content_sms\"><span>Code 1</span></li></ul>",
        "text/html");
  });
  server.start();
  auto converter = HTMLConverter::create();
  Recorder<std::vector<SmsData>> messages;
  converter->requestSmsData(ServerType::receiveSms, server.url("/m"), messages.completion());
  ASSERT_TRUE(waitUntil([&] { return messages.count() == 1; }));
  ASSERT_EQ(messages.last().size(), 1u);
  EXPECT_EQ(messages.last()[0].text, "Code 1");
  EXPECT_NE(messages.threads[0], std::this_thread::get_id());
}

TEST(HTMLConverter, EndpointFollowsTheLastRequestedSource) {
  auto converter = HTMLConverter::create();
  Recorder<TelefonDataList> first, second;
  converter->requestTelefonData(ServerType::receiveSms, first.completion());
  converter->requestTelefonData(ServerType::onlineSim, second.completion());
  std::string expected = rawValue(ServerType::onlineSim);
  expected.pop_back();
  EXPECT_EQ(converter->networkManagerForTesting().endpointsForTesting(), std::vector<std::string>{expected});
  ASSERT_TRUE(waitUntil([&] { return first.count() == 1 && second.count() >= 1; }));
  // Let the API's second delivery (a failure here) arrive before the recorder goes away.
  waitUntil([&] { return second.count() == 2; }, std::chrono::milliseconds(3000));
}

}  // namespace
}  // namespace tolvane

namespace tolvane {
namespace {

TEST(OnlineSimParcer, DeliversAnEmptyListFirstThenTheAnswer) {
  nimbrel::test::SimProcess sim({"--seed", "2"});
  Recorder<TelefonDataList> numbers;
  OnlineSimParcer().parce("", numbers.completion());
  ASSERT_GE(numbers.count(), 1u);  // the first delivery comes before parce returns
  EXPECT_TRUE(numbers.deliveries[0].empty());
  EXPECT_EQ(numbers.threads[0], std::this_thread::get_id());
  ASSERT_TRUE(waitUntil([&] { return numbers.count() == 2; }));
  EXPECT_NE(numbers.threads[1], std::this_thread::get_id());
  const auto list = numbers.last();
  ASSERT_EQ(list.size(), 7u);

  Recorder<std::vector<SmsData>> messages;
  OnlineSimParcer().smsParce(list[0]->smsUrl, messages.completion());
  EXPECT_TRUE(messages.deliveries.at(0).empty());
  ASSERT_TRUE(waitUntil([&] { return messages.count() == 2; }));
  EXPECT_FALSE(messages.last().empty());

  Recorder<std::vector<SmsData>> unknown;
  OnlineSimParcer().smsParce("0000", unknown.completion());  // the service answers an error text
  ASSERT_TRUE(waitUntil([&] { return unknown.count() == 2; }));
  EXPECT_TRUE(unknown.last().empty());
}

}  // namespace
}  // namespace tolvane
