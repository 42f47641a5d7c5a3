// SPDX-FileCopyrightText: 2026 The Nimbrel developers
// SPDX-License-Identifier: Apache-2.0

// The dispatcher against test servers (tests/e2e/HTMLConverterSimulatorTest.cpp: against nimbrel-sim).
#include <gtest/gtest.h>

#include <atomic>
#include <thread>

#include "tolvane/sources/HTMLConverter.h"
#include "tolvane/sources/OnlineSimParcer.h"
#include "support/Deliveries.h"
#include "support/LoopbackServer.h"
#include "support/TestEnvironment.h"

namespace tolvane {
namespace {

using nimbrel::test::Failures;
using nimbrel::test::LoopbackServer;
using nimbrel::test::Recorder;
using nimbrel::test::waitUntil;

TEST(HTMLConverter, AMessagePageWithAnErrorStatusIsAFailureNotAnEmptyList) {
  // A page that would parse into a message, served under each status; a refusing service says
  // when to come back.
  LoopbackServer server;
  // The route captures the digits of the path, so one handler serves every status in the loop
  // below; for example, "/404" answers with status 404.
  server.server().Get(R"(/(\d+))", [](const httplib::Request& req, httplib::Response& res) {
    res.status = std::stoi(req.matches[1]);
    // Only 429 and 503 carry a Retry-After of 7, which the checks below expect back as seven
    // seconds; every other status must leave retryAfter empty.
    if (res.status == 429 || res.status == 503) res.set_header("Retry-After", "7");
    // The body holds a sim7-style table and a receiveSms-style row, so under status 200 the same
    // content parses into a message.
    res.set_content(
        "<html><body><tbody><td>Bank</td><td>Code 1</td></tbody>"
        "<ul class=\"body_sms_row \"><em class=\"hidden_desktop abc\">From</em>Bank</li>"
        "<li role=\"listitem\" class=\"content_sms\"><span>Code 1</span></li></ul></body></html>",
        "text/html");
  });
  server.server().Get("/latin1", [](const httplib::Request&, httplib::Response& res) {
    // This body is not valid UTF-8, and each type is expected to report it as undecodable instead
    // of reading it.
    res.set_content("<tbody><td>B\xe4nk</td></tbody>", "text/html");
  });
  server.start();
  // One converter serves every type and status in turn, so each request is checked on a converter
  // that earlier requests have already used.
  auto converter = HTMLConverter::create();
  for (auto type : {ServerType::sim7, ServerType::smsOnline, ServerType::receiveSms}) {
    for (int status : {200, 404, 429, 500, 503}) {
      Recorder<std::vector<SmsData>> messages;
      Failures failures;
      const std::string url = server.url("/" + std::to_string(status));
      converter->requestSmsData(type, url, messages.completion(), failures.handler());
      // Even a failed request delivers exactly one list through the completion; the assertion
      // fails if that delivery does not come, and it names the type and status.
      ASSERT_TRUE(waitUntil([&] { return messages.count() == 1; })) << caseName(type) << " " << status;
      const auto errors = failures.all();
      if (status == 200) {
        // The body has no markup of the smsOnline kind, so for that type an empty list under 200
        // is accepted; only the absence of failures is required.
        if (type != ServerType::smsOnline) {
          EXPECT_FALSE(messages.last().empty()) << caseName(type);
        }
        EXPECT_TRUE(errors.empty()) << caseName(type);
        continue;
      }
      EXPECT_TRUE(messages.last().empty()) << caseName(type) << " " << status;
      ASSERT_EQ(errors.size(), 1u) << caseName(type) << " " << status;
      // The description joins the type name, the URL and the status; for 404 it ends with ": HTTP
      // status 404".
      EXPECT_EQ(errors[0].describe(),
                caseName(type) + ", messages of " + url + ": HTTP status " + std::to_string(status));
      EXPECT_EQ(errors[0].kind, LoadErrorKind::status);
      EXPECT_EQ(errors[0].statusCode, status);
      if (status == 429 || status == 503) {
        EXPECT_EQ(errors[0].retryAfter, std::chrono::seconds(7)) << caseName(type) << " " << status;
      } else {
        EXPECT_FALSE(errors[0].retryAfter) << caseName(type) << " " << status;
      }
    }
    // Fresh recorders start their counts at zero; the undecodable page is requested once per type,
    // after the status loop.
    Recorder<std::vector<SmsData>> messages;
    Failures failures;
    converter->requestSmsData(type, server.url("/latin1"), messages.completion(), failures.handler());
    ASSERT_TRUE(waitUntil([&] { return messages.count() == 1; })) << caseName(type);
    const auto errors = failures.all();
    ASSERT_EQ(errors.size(), 1u) << caseName(type);
    EXPECT_EQ(errors[0].kind, LoadErrorKind::undecodable) << caseName(type);
  }
}

// Noise instead of a page cannot be read: it fails, for a listing and for a message page; a page
// of the site that lists nothing is an intact empty answer.
TEST(HTMLConverter, NoiseIsUnreadableAndAnEmptyPageIsAnEmptyAnswer) {
  LoopbackServer server;
  server.server().Get("/noise", [](const httplib::Request&, httplib::Response& res) {
    std::string noise;
    // Characters step from '!' to 'z' by i*7919 mod 90; for example, i = 1 gives 89, which is 'z'.
    // All are printable ASCII, so the body is valid UTF-8 and fails only as a page.
    for (int i = 0; i < 3000; ++i) noise += static_cast<char>('!' + (i * 7919) % 90);
    res.set_content(noise, "text/html");
  });
  server.server().Get("/empty", [](const httplib::Request&, httplib::Response& res) {
    // A well-formed page with an empty table, which must give an empty list and no failure.
    res.set_content("<!DOCTYPE html><html><body><table><tbody></tbody></table></body></html>", "text/html");
  });
  server.start();
  for (auto type : {ServerType::sim7, ServerType::smsOnline, ServerType::receiveSms}) {
    ServiceAddresses addresses;
    // Every service address points at the noise, so the number listings read it as well.
    addresses.sim7 = addresses.smsOnline = addresses.receiveSms = server.url("/noise");
    auto converter = HTMLConverter::create(addresses);
    if (type != ServerType::receiveSms) {  // whose numbers are known without their page
      Recorder<TelefonDataList> numbers;
      Failures numberFailures;
      // No address is passed here, so the request goes to the address given to create for this
      // type.
      converter->requestTelefonData(type, numbers.completion(), numberFailures.handler());
      ASSERT_TRUE(waitUntil([&] { return numbers.count() == 1; })) << caseName(type);
      EXPECT_TRUE(numbers.last().empty());
      ASSERT_EQ(numberFailures.all().size(), 1u) << caseName(type);
      EXPECT_EQ(numberFailures.all()[0].kind, LoadErrorKind::undecodable) << caseName(type);
    }
    for (const char* path : {"/noise", "/empty"}) {
      Recorder<std::vector<SmsData>> messages;
      Failures failures;
      converter->requestSmsData(type, server.url(path), messages.completion(), failures.handler());
      ASSERT_TRUE(waitUntil([&] { return messages.count() == 1; })) << caseName(type) << path;
      EXPECT_TRUE(messages.last().empty());
      // Only the noise page fails; the empty page is an answer, not an error.
      if (std::string(path) == "/noise") {
        ASSERT_EQ(failures.all().size(), 1u) << caseName(type);
        EXPECT_EQ(failures.all()[0].kind, LoadErrorKind::undecodable) << caseName(type);
      } else {
        EXPECT_TRUE(failures.all().empty()) << caseName(type);
      }
    }
  }
}

TEST(HTMLConverter, InvalidMessageUrlsGiveEmptyLists) {
  auto converter = HTMLConverter::create();
  for (auto type : {ServerType::sim7, ServerType::smsOnline, ServerType::receiveSms}) {
    // An empty string, text that is not a URL, and an ftp address: none of them can be fetched,
    // yet each must still get one empty list.
    for (const char* url : {"", "not a url", "ftp://127.0.0.1/x"}) {
      Recorder<std::vector<SmsData>> messages;
      // No failure handler is passed, so only the delivered list is checked.
      converter->requestSmsData(type, url, messages.completion());
      ASSERT_TRUE(waitUntil([&] { return messages.count() == 1; })) << caseName(type) << " " << url;
      EXPECT_TRUE(messages.last().empty());
    }
  }
}

TEST(HTMLConverter, MessagePagesFromAnyAddressAreParsed) {
  LoopbackServer server;
  // The page is served at an arbitrary path instead of a configured address, and it carries only
  // the receiveSms row markup.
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
  // The text is the content of the span inside the content_sms item.
  EXPECT_EQ(messages.last()[0].text, "Code 1");
  // The completion ran on a thread other than the test's, so the delivery is asynchronous.
  EXPECT_NE(messages.threads[0], std::this_thread::get_id());
}

TEST(HTMLConverter, EndpointFollowsTheLastRequestedSource) {
  // Addresses where nothing answers: the requests fail at once.
  ServiceAddresses nowhere;
  // A loopback port with nothing listening makes each connection fail at once.
  const std::string dead = "http://127.0.0.1:" + std::to_string(nimbrel::test::unusedLoopbackPort());
  nowhere.receiveSms = dead + "/";
  nowhere.onlineSim = dead + "/api/";
  auto converter = HTMLConverter::create(nowhere);
  Recorder<TelefonDataList> first, second;
  converter->requestTelefonData(ServerType::receiveSms, first.completion());
  converter->requestTelefonData(ServerType::onlineSim, second.completion());
  // The manager's only endpoint must be the onlineSim address without its trailing slash (dead +
  // "/api"), since that source was requested last.
  std::string expected = nowhere.onlineSim;
  expected.pop_back();
  EXPECT_EQ(converter->networkManagerForTesting().endpointsForTesting(), std::vector<std::string>{expected});
  // Both deliveries of the API (the second a failure here) arrive before the recorder goes away.
  ASSERT_TRUE(waitUntil([&] { return first.count() == 1 && second.count() == 2; }));
}

}  // namespace
}  // namespace tolvane

namespace tolvane {
namespace {

// The service answers at once, so its answer can reach the client while the empty first delivery
// is still due: that delivery has to be made before the request leaves, never after.
TEST(OnlineSimParcer, DeliversAnEmptyListFirstThenTheAnswer) {
  LoopbackServer server;
  // The delivery callback counts empty lists here, and the handlers read the count to tell whether
  // they were reached before any empty delivery.
  std::atomic<int> emptyDeliveries{0};
  std::atomic<bool> askedBeforeEmptyDelivery{false};
  server.server().Get("/api/getFreePhoneList", [&](const httplib::Request&, httplib::Response& res) {
    if (emptyDeliveries == 0) askedBeforeEmptyDelivery = true;
    res.set_content(R"({"response":"1","numbers":[{"number":"9161234567","country":7,"updated_at":"t",)"
                    R"("data_humans":"now","full_number":"+79161234567","country_text":"Russia"}]})",
                    "application/json");
  });
  server.server().Get("/api/getFreeMessageList", [&](const httplib::Request& req, httplib::Response& res) {
    if (emptyDeliveries == 0) askedBeforeEmptyDelivery = true;
    // Only phone 9161234567 on page 1 gets messages; the "0000" case below gets the plain-text
    // error answer, which must yield an empty second delivery.
    if (req.get_param_value("phone") != "9161234567" || req.get_param_value("page") != "1") {
      res.set_content("ERROR_WRONG_PHONE", "text/plain");  // the service's error text, not JSON
      return;
    }
    // The numbers answer gives response as the string "1" and this one as the number 1; both cases
    // expect one item in the answer.
    res.set_content(R"({"response":1,"messages":{"data":[{"text":"Code 1","in_number":"Bank"}]}})", "application/json");
  });
  server.start();
  const std::string base = server.url("/api/");

  // Each delivery: the size of the list, its thread, and how often the server had been asked.
  struct Delivery {
    std::size_t size;
    std::thread::id thread;
    int requests;
  };
  using Deliver = std::function<void(std::size_t)>;
  // Each case makes a temporary OnlineSimParcer on the test address and reduces its delivered list
  // to a size; answerSize is the size the second delivery must have.
  const struct {
    const char* name;
    std::function<void(Deliver)> call;
    std::size_t answerSize;
  } cases[] = {
      {"numbers", [&](Deliver d) { OnlineSimParcer(base).parce("", [d](TelefonDataList l) { d(l.size()); }); }, 1},
      {"messages",
       [&](Deliver d) { OnlineSimParcer(base).smsParce("9161234567", [d](std::vector<SmsData> l) { d(l.size()); }); },
       1},
      {"error text",
       [&](Deliver d) { OnlineSimParcer(base).smsParce("0000", [d](std::vector<SmsData> l) { d(l.size()); }); }, 0},
  };
  for (const auto& c : cases) {
    emptyDeliveries = 0;
    askedBeforeEmptyDelivery = false;
    // Held by shared_ptr and captured by value, the recorder lives as long as any copy of the
    // callback, even if a delivery comes late.
    auto deliveries = std::make_shared<Recorder<Delivery>>();
    // Requests are counted from this point, so each case sees only its own; the first delivery
    // must see 0.
    const int before = server.requestCount();
    c.call([&server, &emptyDeliveries, deliveries, before](std::size_t size) {
      const Delivery delivery{size, std::this_thread::get_id(), server.requestCount() - before};
      deliveries->completion()(delivery);
      if (size == 0) ++emptyDeliveries;
    });
    // The empty delivery came before the call returned, on the calling thread, before the
    // service was asked.
    ASSERT_GE(deliveries->count(), 1u) << c.name;
    const Delivery first = deliveries->at(0);
    EXPECT_EQ(first.size, 0u) << c.name;
    EXPECT_EQ(first.thread, std::this_thread::get_id()) << c.name;
    EXPECT_EQ(first.requests, 0) << c.name;
    // Then the answer, once, on the manager's queue.
    ASSERT_TRUE(waitUntil([&] { return deliveries->count() == 2 && server.requestCount() == before + 1; })) << c.name;
    // The handlers did not run while emptyDeliveries was still 0.
    EXPECT_FALSE(askedBeforeEmptyDelivery) << c.name;
    const Delivery second = deliveries->at(1);
    // The answer arrives on a thread other than the caller's.
    EXPECT_NE(second.thread, std::this_thread::get_id()) << c.name;
    EXPECT_EQ(second.size, c.answerSize) << c.name;
  }
}

}  // namespace
}  // namespace tolvane
