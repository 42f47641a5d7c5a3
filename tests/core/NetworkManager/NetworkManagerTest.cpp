// SPDX-FileCopyrightText: 2026 The Nimbrel developers
// SPDX-License-Identifier: Apache-2.0

#include "tolvane/NetworkManager/NetworkManager.h"

#include <gtest/gtest.h>

#include <atomic>
#include <condition_variable>
#include <mutex>
#include <thread>

#include "support/LoopbackServer.h"
#include "support/TestEnvironment.h"

using namespace tolvane;
using nimbrel::test::LoopbackServer;
using nimbrel::test::waitUntil;
using json = nlohmann::json;

namespace {

struct Answer {
  std::string value;
  static Answer decode(const json& j) { return {json_fields::required<std::string>(j, "value")}; }
};

struct PhoneQuery {
  std::int64_t page;
  std::string phone;
};
void to_json(json& j, const PhoneQuery& q) { j = json{{"page", q.page}, {"phone", q.phone}}; }

template <class T>
struct Result {
  std::mutex mutex;
  int calls = 0;
  std::optional<T> value;
  std::optional<RequestError> error;
  std::thread::id thread;

  RequestCompletion<T> completion() {
    return [this](std::optional<T> v, std::optional<RequestError> e) {
      std::lock_guard lock(mutex);
      ++calls;
      value = std::move(v);
      error = std::move(e);
      thread = std::this_thread::get_id();
    };
  }
  bool arrived() {
    std::lock_guard lock(mutex);
    return calls > 0;
  }
};

std::string captureStdout(const std::function<void()>& body) {
  testing::internal::CaptureStdout();
  body();
  return testing::internal::GetCapturedStdout();
}

class NetworkManagerTest : public testing::Test {
 protected:
  void SetUp() override {
    server.server().Get("/ok", [](const httplib::Request&, httplib::Response& res) {
      res.set_content(R"({"value":"fine"})", "application/json");
    });
    server.server().Get("/fail500", [](const httplib::Request&, httplib::Response& res) {
      res.status = 500;
      res.set_content(R"({"value":"from an error page"})", "application/json");
    });
    server.server().Get(R"(/status/(\d+))", [](const httplib::Request& req, httplib::Response& res) {
      res.status = std::stoi(req.matches[1]);
      res.set_content(R"({"value":"from an error page"})", "application/json");
    });
    server.server().Get("/html", [](const httplib::Request&, httplib::Response& res) {
      res.set_content("<html>not json</html>", "text/html");
    });
    server.server().Get(
        "/latin1", [](const httplib::Request&, httplib::Response& res) { res.set_content("caf\xE9", "text/plain"); });
    server.server().Get("/echo", [this](const httplib::Request& req, httplib::Response& res) {
      std::lock_guard lock(seenMutex);
      seenTarget = req.target;
      seenParams = req.params;
      res.set_content(R"({"value":"echo"})", "application/json");
    });
    server.server().Post("/echo", [this](const httplib::Request& req, httplib::Response& res) {
      std::lock_guard lock(seenMutex);
      seenTarget = req.target;
      seenBody = req.body;
      seenMethod = req.method;
      res.set_content(R"({"value":"posted"})", "application/json");
    });
    server.start();
  }

  LoopbackServer server;
  std::mutex seenMutex;
  std::string seenTarget, seenBody, seenMethod;
  httplib::Params seenParams;
};

}  // namespace

TEST_F(NetworkManagerTest, EndpointListRulesAndTheirLogLines) {
  auto manager = NetworkManager::create();
  std::string out = captureStdout([&] { manager->setEndpoint("http://h.test/api//"); });
  EXPECT_EQ(manager->endpointsForTesting(), std::vector<std::string>{"http://h.test/api/"});
  EXPECT_NE(out.find("-- [info] thread: main file: NetworkManager function: setEndpoint(endpoint:) line: "),
            std::string::npos);
  EXPECT_NE(out.find(" setted endpoint http://h.test/api//\n"), std::string::npos) << out;

  out = captureStdout([&] {
    manager->addEndpoint("http://a.test/");
    manager->addEndpoint("http://b.test");
  });
  EXPECT_EQ(manager->endpointsForTesting(),
            (std::vector<std::string>{"http://h.test/api/", "http://a.test", "http://b.test"}));
  EXPECT_EQ(manager->currentEndpointIndexForTesting(), 2);
  EXPECT_NE(out.find("added endpoint http://a.test/\n"), std::string::npos);

  out = captureStdout([&] {
    EXPECT_TRUE(manager->setCurrentEndpoint(0));
    EXPECT_FALSE(manager->setCurrentEndpoint(3));
  });
  EXPECT_NE(out.find("set current endpoint index is 0\n"), std::string::npos);
  EXPECT_NE(out.find("set current endpoint index is -1\n"), std::string::npos);
  EXPECT_FALSE(manager->setCurrentEndpoint(-1));

  // Without a current endpoint nothing can be built until one is set again.
  Result<Answer> result;
  out = captureStdout([&] {
    auto task = manager->createTask<Answer>(Request(Request::RestType::get, "ok", std::nullopt), result.completion());
    EXPECT_FALSE(task.run());
  });
  EXPECT_NE(out.find("-- [error] thread: main file: NetworkManager function: "
                     "createURLRequest(restType:method:headers:) line: "),
            std::string::npos);
  EXPECT_NE(out.find(" Cannot send request\n"), std::string::npos);
  captureStdout([&] { manager->setEndpoint(server.url("/")); });
  auto task = manager->createTask<Answer>(Request(Request::RestType::get, "ok", std::nullopt), result.completion());
  EXPECT_TRUE(task.run());
  ASSERT_TRUE(waitUntil([&] { return result.arrived(); }));
  ASSERT_TRUE(nimbrel::test::waitUntilQuiet());
  EXPECT_EQ(result.calls, 1);
}

TEST_F(NetworkManagerTest, BuildsQueriesFromJsonObjectsWithEscapedPairs) {
  auto manager = NetworkManager::create();
  captureStdout([&] { manager->setEndpoint("http://h.test/api/"); });
  struct Case {
    json body;
    std::optional<std::string> query;
  };
  const Case cases[] = {
      {json::object(), ""},
      {json{{"a", 1}}, "?a=1"},
      {json{{"action", "getMessages"}, {"login", "x"}}, "?action=getMessages&login=x"},
      {json{{"q", "a&b=c"}}, "?q=a%26b%3Dc"},
      {json{{"k y", "é ~._-"}}, "?k%20y=%C3%A9%20~._-"},
      {json::array({1, 2}), std::nullopt},
      {json("text"), std::nullopt},
  };
  for (const auto& c : cases) {
    std::optional<std::string> query;
    captureStdout([&] { query = manager->buildGetURL(c.body); });
    EXPECT_EQ(query, c.query) << c.body.dump();
  }
  auto request = manager->createURLRequest(Request::RestType::get, "getFreePhoneList", std::nullopt, json::object());
  ASSERT_TRUE(request);
  EXPECT_EQ(request->url, "http://h.test/api/getFreePhoneList");
  EXPECT_EQ(request->method, "get");
  EXPECT_EQ(request->timeout, std::chrono::seconds(60));
}

TEST_F(NetworkManagerTest, GetSendsTheQueryAsOneValuePerKey) {
  auto manager = NetworkManager::create();
  captureStdout([&] { manager->setEndpoint(server.url("/")); });
  Result<Answer> result;
  BodyRequest<json> request(Request::RestType::get, "echo", std::nullopt, json{{"login", "a&b=c"}, {"page", 1}});
  ASSERT_TRUE(manager->createTask<Answer>(request, result.completion()).run());
  ASSERT_TRUE(waitUntil([&] { return result.arrived(); }));
  std::lock_guard lock(seenMutex);
  EXPECT_EQ(seenParams.size(), 2u);
  EXPECT_EQ(seenParams.find("login")->second, "a&b=c");
  EXPECT_EQ(seenParams.find("page")->second, "1");
}

TEST_F(NetworkManagerTest, PostSendsTheEncodedBodyWithoutQueryAndRejectsArrays) {
  auto manager = NetworkManager::create();
  captureStdout([&] { manager->setEndpoint(server.url("/")); });
  Result<Answer> result;
  BodyRequest<PhoneQuery> request(Request::RestType::post, "echo", Request::Headers{{"X-Key", "1"}},
                                  PhoneQuery{1, "+100"});
  ASSERT_TRUE(manager->createTask<Answer>(request, result.completion()).run());
  ASSERT_TRUE(waitUntil([&] { return result.arrived(); }));
  {
    std::lock_guard lock(seenMutex);
    EXPECT_EQ(seenTarget, "/echo");
    EXPECT_EQ(json::parse(seenBody), json({{"page", 1}, {"phone", "+100"}}));
    EXPECT_EQ(seenMethod, "POST");
  }
  EXPECT_EQ(result.value->value, "posted");

  Result<Answer> arrayResult;
  const std::string out = captureStdout([&] {
    BodyRequest<std::vector<int>> arrayRequest(Request::RestType::post, "echo", std::nullopt, {1, 2});
    EXPECT_FALSE(manager->createTask<Answer>(arrayRequest, arrayResult.completion()).run());
  });
  EXPECT_NE(out.find("function: buildGetURL(body:) line: "), std::string::npos);
  EXPECT_NE(out.find(" json serialization error\n"), std::string::npos);
}

TEST_F(NetworkManagerTest, AnswersAreDeliveredOffTheCallingThreadAndAnErrorStatusIsAFailure) {
  auto manager = NetworkManager::create();
  captureStdout([&] { manager->setEndpoint(server.url("/")); });
  Result<Answer> ok, error500, html;
  manager->createTask<Answer>(Request(Request::RestType::get, "ok", std::nullopt), ok.completion()).run();
  manager->createTask<Answer>(Request(Request::RestType::get, "fail500", std::nullopt), error500.completion()).run();
  std::string out;
  testing::internal::CaptureStdout();
  manager->createTask<Answer>(Request(Request::RestType::get, "html", std::nullopt), html.completion()).run();
  ASSERT_TRUE(waitUntil([&] { return ok.arrived() && error500.arrived() && html.arrived(); }));
  out = testing::internal::GetCapturedStdout();

  EXPECT_EQ(ok.value->value, "fine");
  EXPECT_NE(ok.thread, std::this_thread::get_id());
  // An error page is a failed request although its body would decode.
  EXPECT_FALSE(error500.value);
  ASSERT_TRUE(error500.error);
  EXPECT_TRUE(isResponseDataIsNil(error500.error));
  EXPECT_EQ(std::get<ResponseFailure>(*error500.error).statusCode, 500);
  EXPECT_EQ(describe(*error500.error), "HTTP status 500");
  EXPECT_FALSE(html.value);
  ASSERT_TRUE(html.error);
  EXPECT_TRUE(std::holds_alternative<DecodingError>(*html.error));
  EXPECT_NE(out.find("function: createTask(request:completion:) line: "), std::string::npos);
  EXPECT_NE(out.find("dataCorrupted"), std::string::npos) << out;
  EXPECT_EQ(out.find("server response"), std::string::npos);  // debug lines never appear
}

TEST_F(NetworkManagerTest, EveryStatusOutside2xxFailsBothKindsOfTaskWithItsStatus) {
  auto manager = NetworkManager::create();
  captureStdout([&] { manager->setEndpoint(server.url("/")); });
  struct Case {
    int status;
    bool success;
  };
  for (const Case c : {Case{200, true}, Case{203, true}, Case{299, true}, Case{300, false}, Case{304, false},
                       Case{400, false}, Case{404, false}, Case{429, false}, Case{503, false}}) {
    const std::string method = "status/" + std::to_string(c.status);
    Result<Answer> decoded;
    Result<std::string> text;
    captureStdout([&] {
      manager->createTask<Answer>(Request(Request::RestType::get, method, std::nullopt), decoded.completion()).run();
      manager
          ->createStringTask(BodyRequest<json>(Request::RestType::get, method, std::nullopt, json::object()),
                             text.completion())
          .run();
      ASSERT_TRUE(waitUntil([&] { return decoded.arrived() && text.arrived(); }));
    });
    EXPECT_EQ(decoded.value.has_value(), c.success) << c.status;
    EXPECT_EQ(text.value.has_value(), c.success) << c.status;
    if (c.success) continue;
    ASSERT_TRUE(decoded.error && text.error) << c.status;
    EXPECT_EQ(describe(*decoded.error), "HTTP status " + std::to_string(c.status));
    EXPECT_EQ(std::get<ResponseFailure>(*text.error).statusCode, c.status);
  }
}

TEST_F(NetworkManagerTest, TransportFailuresOversizedAndNonUtf8AnswersGiveResponseDataIsNilWithTheirCause) {
  auto manager = NetworkManager::create();
  Result<Answer> refused;
  captureStdout(
      [&] { manager->setEndpoint("http://127.0.0.1:" + std::to_string(nimbrel::test::unusedLoopbackPort()) + "/"); });
  manager->createTask<Answer>(Request(Request::RestType::get, "ok", std::nullopt), refused.completion()).run();
  ASSERT_TRUE(waitUntil([&] { return refused.arrived(); }));
  EXPECT_TRUE(isResponseDataIsNil(refused.error));
  EXPECT_NE(describe(*refused.error).find("onnect"), std::string::npos) << describe(*refused.error);

  captureStdout([&] { manager->setEndpoint(server.url("/")); });
  Result<std::string> latin1, text;
  manager
      ->createStringTask(BodyRequest<json>(Request::RestType::get, "latin1", std::nullopt, json::object()),
                         latin1.completion())
      .run();
  manager
      ->createStringTask(BodyRequest<json>(Request::RestType::get, "ok", std::nullopt, json::object()),
                         text.completion())
      .run();
  ASSERT_TRUE(waitUntil([&] { return latin1.arrived() && text.arrived(); }));
  EXPECT_TRUE(isResponseDataIsNil(latin1.error));
  EXPECT_EQ(describe(*latin1.error), "the answer is not UTF-8 text");
  EXPECT_EQ(text.value, R"({"value":"fine"})");

  const auto previous = platform::responseSizeLimit();
  platform::setResponseSizeLimit(4);
  Result<Answer> big;
  manager->createTask<Answer>(Request(Request::RestType::get, "ok", std::nullopt), big.completion()).run();
  ASSERT_TRUE(waitUntil([&] { return big.arrived(); }));
  platform::setResponseSizeLimit(previous);
  EXPECT_TRUE(isResponseDataIsNil(big.error));
  EXPECT_EQ(describe(*big.error), "response larger than 4 bytes");
}

TEST_F(NetworkManagerTest, AnAnswerThatDoesNotComeInTimeIsATimeOutNotATransportFailure) {
  // The server holds its answer until the test is over; the request gives up first.
  std::mutex heldMutex;
  std::condition_variable released;
  bool over = false;
  LoopbackServer silent;
  silent.server().Get("/ok", [&](const httplib::Request&, httplib::Response& res) {
    std::unique_lock lock(heldMutex);
    released.wait_for(lock, std::chrono::seconds(30), [&] { return over; });
    res.set_content(R"({"value":"late"})", "application/json");
  });
  silent.start();
  const auto previous = platform::requestTimeout();
  platform::setRequestTimeout(std::chrono::milliseconds(200));
  auto manager = NetworkManager::create();
  captureStdout([&] { manager->setEndpoint(silent.url("/")); });
  Result<Answer> late;
  manager->createTask<Answer>(Request(Request::RestType::get, "ok", std::nullopt), late.completion()).run();
  platform::setRequestTimeout(previous);
  ASSERT_TRUE(waitUntil([&] { return late.arrived(); }));
  {
    std::lock_guard lock(heldMutex);
    over = true;
  }
  released.notify_all();
  ASSERT_TRUE(late.error);
  EXPECT_EQ(describe(*late.error), "no answer in time");
  const auto report = loadError("sim7", {}, late.error);
  EXPECT_EQ(report.kind, LoadErrorKind::timeout);
  EXPECT_STREQ(kindName(report.kind), "timeout");
  EXPECT_EQ(report.describe(), "sim7: no answer in time");
}

TEST_F(NetworkManagerTest, ManagerLivesUntilItsAnswersAreHandledAndNoLonger) {
  Result<Answer> result;
  std::weak_ptr<NetworkManager> weak;
  {
    auto manager = NetworkManager::create();
    weak = manager;
    captureStdout([&] { manager->setEndpoint(server.url("/")); });
    EXPECT_TRUE(
        manager->createTask<Answer>(Request(Request::RestType::get, "ok", std::nullopt), result.completion()).run());
  }  // the owner lets go right after starting
  ASSERT_TRUE(waitUntil([&] { return result.arrived(); }));
  EXPECT_EQ(result.value->value, "fine");
  EXPECT_TRUE(waitUntil([&] { return weak.expired(); }));

  // A task that is created but never started does not keep its manager either.
  std::weak_ptr<NetworkManager> weakIdle;
  {
    auto manager = NetworkManager::create();
    weakIdle = manager;
    captureStdout([&] { manager->setEndpoint(server.url("/")); });
    auto task = manager->createTask<Answer>(Request(Request::RestType::get, "ok", std::nullopt), result.completion());
  }
  EXPECT_TRUE(weakIdle.expired());
}

TEST(RequestTypes, RestTypeRawValues) {
  EXPECT_EQ(Request::restTypeFromRawValue(0), Request::RestType::get);
  EXPECT_EQ(Request::restTypeFromRawValue(1), Request::RestType::post);
  EXPECT_FALSE(Request::restTypeFromRawValue(2));
  EXPECT_FALSE(Request::restTypeFromRawValue(-1));
  EXPECT_STREQ(Request::methodText(Request::RestType::get), "get");
  EXPECT_STREQ(Request::methodText(Request::RestType::post), "post");
}
