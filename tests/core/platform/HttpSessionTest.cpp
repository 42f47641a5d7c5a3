// SPDX-FileCopyrightText: 2026 The Nimbrel developers
// SPDX-License-Identifier: Apache-2.0

#include "tolvane/platform/HttpSession.h"

#include <gtest/gtest.h>

#include <atomic>
#include <mutex>
#include <set>
#include <thread>

#include "tolvane/platform/Dispatch.h"
#include "support/LoopbackServer.h"
#include "support/TestEnvironment.h"

using namespace tolvane::platform;
using nimbrel::test::LoopbackServer;
using nimbrel::test::waitUntil;

namespace {

// What a data task's completion saw.
struct Outcome {
  // Guards every field below. The completion writes them from the session's queue while the test
  // thread reads them through callCount or by taking this lock itself.
  std::mutex mutex;
  // Counts how often the completion ran, so a test can tell one delivery from a repeated one.
  int calls = 0;
  // Filled in inside the completion, because queue().isCurrent() only answers for the thread that
  // calls it.
  bool onSessionQueue = false;
  std::thread::id thread;
  std::optional<std::string> body;
  std::optional<HttpResponse> response;
  std::optional<HttpError> error;

  // The lambda captures this by pointer and the session's shared_ptr by value. The Outcome must
  // therefore still exist when the completion finally runs.
  DataTaskCompletion completion(const std::shared_ptr<HttpSession>& session) {
    return [this, session](std::optional<std::string> b, std::optional<HttpResponse> r, std::optional<HttpError> e) {
      std::lock_guard lock(mutex);
      ++calls;
      // Evaluated at run time, so it records the queue the completion really ran on, not the one
      // it was created on.
      onSessionQueue = session->queue().isCurrent();
      thread = std::this_thread::get_id();
      // Each run overwrites the recorded arguments, so a second delivery would hide the first;
      // calls is what reveals it.
      body = std::move(b);
      response = std::move(r);
      error = std::move(e);
    };
  }
  // Polled by waitUntil on the test thread; the lock keeps it from racing a completion that is
  // running at the same moment.
  int callCount() {
    std::lock_guard lock(mutex);
    return calls;
  }
};

}  // namespace

TEST(HttpSession, TaskIsSuspendedUntilResumedAndCompletesOnceOnTheSessionQueue) {
  LoopbackServer server;
  server.server().Get("/hello", [](const httplib::Request&, httplib::Response& res) {
    res.set_header("X-Answer", "42");
    res.set_content("hi there", "text/plain");
  });
  server.start();

  auto session = HttpSession::create();
  Outcome outcome;
  // dataTask returns the task without starting it, so nothing is sent for it until resume.
  auto task = session->dataTask(server.url("/hello"), outcome.completion(session));
  // A task created and resumed after it goes all the way while the first one stays put.
  Outcome later;
  // This second task is resumed at once. Its finishing with the server's count still at 1 shows
  // that the first task sent nothing while suspended.
  session->dataTask(server.url("/hello"), later.completion(session))->resume();
  ASSERT_TRUE(waitUntil([&] { return later.callCount() == 1; }));
  EXPECT_EQ(server.requestCount(), 1);
  EXPECT_EQ(task->state(), DataTask::State::suspended);
  EXPECT_EQ(outcome.callCount(), 0);

  task->resume();
  // If this second resume started another transfer, the server would count four requests below
  // instead of three.
  task->resume();  // a second resume does nothing
  ASSERT_TRUE(waitUntil([&] { return outcome.callCount() == 1; }));
  // A completion that came twice would be on the session's serial queue before the one of a task
  // resumed now.
  Outcome last;
  // The session's queue is serial. Once this later task's completion has run, a repeated
  // completion of the first task, queued earlier, would already have run and raised calls above 1.
  session->dataTask(server.url("/hello"), last.completion(session))->resume();
  ASSERT_TRUE(waitUntil([&] { return last.callCount() == 1; }));
  // One request each from later, task and last: 1 + 1 + 1 = 3.
  EXPECT_EQ(server.requestCount(), 3);
  std::lock_guard lock(outcome.mutex);
  EXPECT_EQ(outcome.calls, 1);
  EXPECT_TRUE(outcome.onSessionQueue);
  // The completion ran on another thread, so delivery is asynchronous even for a quick local
  // answer.
  EXPECT_NE(outcome.thread, std::this_thread::get_id());
  ASSERT_TRUE(outcome.body);
  EXPECT_EQ(*outcome.body, "hi there");
  ASSERT_TRUE(outcome.response);
  EXPECT_EQ(outcome.response->statusCode, 200);
  // description() is expected to show the response headers as "Name: value" text, including the
  // one the handler set.
  EXPECT_NE(outcome.response->description().find("X-Answer: 42"), std::string::npos);
  EXPECT_FALSE(outcome.error);
  EXPECT_EQ(task->state(), DataTask::State::completed);
}

TEST(HttpSession, SendsMethodUpperCaseWithTheCallersHeadersAndBody) {
  LoopbackServer server;
  std::mutex m;
  std::string seenMethod, seenHeader, seenBody, seenContentType;
  auto record = [&](const httplib::Request& req, httplib::Response& res) {
    std::lock_guard lock(m);
    seenMethod = req.method;
    seenHeader = req.get_header_value("X-Token");
    seenContentType = req.get_header_value("Content-Type");
    seenBody = req.body;
    res.set_content("{}", "application/json");
  };
  server.server().Post("/p", record);
  server.start();

  auto session = HttpSession::create();
  Outcome outcome;
  // The method is given in lower case on purpose; the server must still see "POST".
  HttpRequest request;
  request.url = server.url("/p");
  request.method = "post";
  request.headers = {{"X-Token", "abc"}};
  request.body = R"({"a":1})";
  session->dataTask(request, outcome.completion(session))->resume();
  ASSERT_TRUE(waitUntil([&] { return outcome.callCount() == 1; }));
  std::lock_guard lock(m);
  EXPECT_EQ(seenMethod, "POST");
  EXPECT_EQ(seenHeader, "abc");
  EXPECT_EQ(seenBody, R"({"a":1})");
  // httplib's get_header_value returns an empty string for a header that was not sent, so empty
  // here means none was added.
  EXPECT_EQ(seenContentType, "");  // no content type unless the caller sets one
}

TEST(HttpSession, FailuresReachTheCompletionWithoutBody) {
  // A loopback port with nothing listening, so connecting fails at the transport level rather than
  // with an HTTP status.
  const int deadPort = nimbrel::test::unusedLoopbackPort();
  struct Case {
    std::string url;
    HttpError::Kind kind;
  };
  // A refused connection gives transport. Text that is no URL, and a URL with a scheme other than
  // http or https, give invalidUrl before any connection is tried.
  const Case cases[] = {
      {"http://127.0.0.1:" + std::to_string(deadPort) + "/x", HttpError::Kind::transport},
      {"not a url", HttpError::Kind::invalidUrl},
      {"ftp://127.0.0.1/file", HttpError::Kind::invalidUrl},
  };
  for (const auto& c : cases) {
    // A new ephemeral session per case keeps any state of one case from reaching the next.
    auto session = HttpSession::create(HttpSession::Configuration::ephemeral);
    Outcome outcome;
    session->dataTask(c.url, outcome.completion(session))->resume();
    ASSERT_TRUE(waitUntil([&] { return outcome.callCount() == 1; })) << c.url;
    std::lock_guard lock(outcome.mutex);
    EXPECT_FALSE(outcome.body) << c.url;
    ASSERT_TRUE(outcome.error) << c.url;
    EXPECT_EQ(outcome.error->kind, c.kind) << c.url;
    // Even errors found before any network activity come back on the session's queue, like a real
    // answer.
    EXPECT_TRUE(outcome.onSessionQueue) << c.url;
  }
}

TEST(HttpSession, AnswerOverTheSizeLimitFailsLikeATransportError) {
  LoopbackServer server;
  server.server().Get("/big", [](const httplib::Request&, httplib::Response& res) {
    res.set_content(std::string(200000, 'x'), "text/plain");
  });
  server.start();
  // The limit is process-wide, so it is saved here and put back below. The 200000-byte body is
  // twice the 100000-byte limit.
  const auto previous = responseSizeLimit();
  setResponseSizeLimit(100000);
  auto session = HttpSession::create();
  Outcome outcome;
  session->dataTask(server.url("/big"), outcome.completion(session))->resume();
  ASSERT_TRUE(waitUntil([&] { return outcome.callCount() == 1; }));
  std::string error;
  // downloadString obeys the same limit and says so in its error text.
  EXPECT_FALSE(downloadString(server.url("/big"), &error));
  EXPECT_NE(error.find("larger"), std::string::npos) << error;
  // Restored before the remaining checks, so that an ASSERT ending the test below cannot leave the
  // smaller limit in place for later tests.
  setResponseSizeLimit(previous);
  std::lock_guard lock(outcome.mutex);
  EXPECT_FALSE(outcome.body);
  ASSERT_TRUE(outcome.error);
  EXPECT_EQ(outcome.error->kind, HttpError::Kind::responseTooLarge);
}

// One header line past curl's own limit, and many lines past ours together: a clear "header too
// large", never "out of memory".
TEST(HttpSession, AnOversizedResponseHeaderIsSaidToBeTooLarge) {
  LoopbackServer server;
  server.server().Get("/long", [](const httplib::Request&, httplib::Response& res) {
    // A single header line of 1 MiB.
    res.set_header("X-Long", std::string(1024 * 1024, 'x'));
    res.set_content("ok", "text/plain");
  });
  server.server().Get("/many", [](const httplib::Request&, httplib::Response& res) {
    // 400 lines of 1000 bytes each, about 400 KB in total, while no single line is large.
    for (int i = 0; i < 400; ++i) res.set_header("X-Many-" + std::to_string(i), std::string(1000, 'x'));
    res.set_content("ok", "text/plain");
  });
  server.start();
  for (const char* path : {"/long", "/many"}) {
    std::string error;
    // Both the single long line and the many shorter ones must fail with the same "header too
    // large" wording.
    EXPECT_FALSE(downloadString(server.url(path), &error)) << path;
    EXPECT_NE(error.find("header too large"), std::string::npos) << path << ": " << error;
  }
}

TEST(HttpSession, DefaultSessionKeepsCookiesAndEphemeralDoesNot) {
  LoopbackServer server;
  server.server().Get("/set", [](const httplib::Request&, httplib::Response& res) {
    res.set_header("Set-Cookie", "visit=1; Path=/");
    res.set_content("set", "text/plain");
  });
  server.server().Get("/get", [](const httplib::Request& req, httplib::Response& res) {
    res.set_content(req.get_header_value("Cookie"), "text/plain");
  });
  server.start();
  // Both configurations run the same steps; only the expected cookie differs.
  for (auto config : {HttpSession::Configuration::defaultConfiguration, HttpSession::Configuration::ephemeral}) {
    auto session = HttpSession::create(config);
    Outcome first, second;
    // /set is awaited before /get is sent, so any cookie it set is in the session by then.
    session->dataTask(server.url("/set"), first.completion(session))->resume();
    ASSERT_TRUE(waitUntil([&] { return first.callCount() == 1; }));
    session->dataTask(server.url("/get"), second.completion(session))->resume();
    ASSERT_TRUE(waitUntil([&] { return second.callCount() == 1; }));
    std::lock_guard lock(second.mutex);
    ASSERT_TRUE(second.body);
    // /get echoes the Cookie request header back as its body. The ephemeral session sends none, so
    // its body is empty.
    EXPECT_EQ(*second.body, config == HttpSession::Configuration::ephemeral ? "" : "visit=1");
  }
}

TEST(HttpSession, DroppingTheCallersReferencesDoesNotCancelARunningTask) {
  LoopbackServer server;
  server.server().Get("/slow", [](const httplib::Request&, httplib::Response& res) {
    std::this_thread::sleep_for(std::chrono::milliseconds(100));
    res.set_content("late", "text/plain");
  });
  server.start();
  // The Outcome is declared outside the block so that it outlives the session and the task
  // pointer.
  auto outcome = std::make_shared<Outcome>();
  {
    auto session = HttpSession::create();
    // The session and the returned task both go out of scope at the closing brace, while the
    // handler is still sleeping for 100 ms.
    session->dataTask(server.url("/slow"), outcome->completion(session))->resume();
  }
  // The completion still arrives with the late body, so the transfer ran to the end after the
  // caller let go.
  ASSERT_TRUE(waitUntil([&] { return outcome->callCount() == 1; }));
  std::lock_guard lock(outcome->mutex);
  ASSERT_TRUE(outcome->body);
  EXPECT_EQ(*outcome->body, "late");
}

TEST(HttpSession, CancelEndsARunningTaskOnce) {
  LoopbackServer server;
  server.server().Get("/hang", [](const httplib::Request&, httplib::Response& res) {
    // The 500 ms sleep keeps the transfer in flight while cancel is called.
    std::this_thread::sleep_for(std::chrono::milliseconds(500));
    res.set_content("never read", "text/plain");
  });
  server.start();
  auto session = HttpSession::create();
  Outcome outcome;
  auto task = session->dataTask(server.url("/hang"), outcome.completion(session));
  task->resume();
  // Called straight after resume, while the request is waiting on the server.
  task->cancel();
  ASSERT_TRUE(waitUntil([&] { return outcome.callCount() == 1; }));
  std::lock_guard lock(outcome.mutex);
  ASSERT_TRUE(outcome.error);
  // With callCount having reached exactly 1, this shows a single delivery carrying kind cancelled.
  EXPECT_EQ(outcome.error->kind, HttpError::Kind::cancelled);
}

// A burst of requests to one host, as a source's load of every number's messages makes, is
// carried over a few connections instead of one connection each: a connection per request
// overran the server's queue and the last requests waited out their timeout.
TEST(HttpSession, ManyTransfersToOneHostShareAFewConnections) {
  // The mutex and set are declared before the server, so they are destroyed after it; its handler
  // threads write to them.
  std::mutex mutex;
  std::set<int> clientPorts;  // outlive the server's handler threads
  LoopbackServer server;
  // 64 server threads, so that the server's own thread count does not limit how many connections
  // it can serve at once.
  server.server().new_task_queue = [] { return new httplib::ThreadPool(64); };
  server.server().set_keep_alive_max_count(1000);
  // The timeout is in seconds: the server closes idle connections after 1 second, since the client
  // keeps them open.
  server.server().set_keep_alive_timeout(1);  // the client keeps its connections open: the server ends them
  server.server().Get("/page", [&](const httplib::Request& req, httplib::Response& res) {
    {
      std::lock_guard lock(mutex);
      clientPorts.insert(req.remote_port);
    }
    res.set_content("page", "text/plain");
  });
  server.start();

  auto session = HttpSession::create();
  // All 150 tasks are resumed in one burst without waiting, which is the load the per-host
  // connection limit must absorb.
  constexpr int kTransfers = 150;
  std::atomic<int> ok{0};
  std::atomic<int> ended{0};
  for (int i = 0; i < kTransfers; ++i) {
    session
        ->dataTask(
            server.url("/page"),
            [&](std::optional<std::string> body, std::optional<HttpResponse> response, std::optional<HttpError>) {
              if (body && *body == "page" && response && response->statusCode == 200) ++ok;
              ++ended;
            })
        ->resume();
  }
  // A generous 60 s allowance, so a slow machine is not mistaken for a lost request.
  ASSERT_TRUE(waitUntil([&] { return ended.load() == kTransfers; }, std::chrono::seconds(60)));
  EXPECT_EQ(ok.load(), kTransfers);
  std::lock_guard lock(mutex);
  // Each distinct client port is a distinct connection, so the set's size counts connections and
  // must stay within kMaxConnectionsPerHost.
  EXPECT_LE(clientPorts.size(), static_cast<std::size_t>(HttpSession::kMaxConnectionsPerHost));
}

TEST(DownloadString, DecodesUtf8AndRejectsOtherText) {
  LoopbackServer server;
  server.server().Get("/utf8", [](const httplib::Request&, httplib::Response& res) {
    // A multi-byte UTF-8 body served as text/html.
    res.set_content("\xD0\x9F\xD1\x80\xD0\xB8\xD0\xB2\xD0\xB5\xD1\x82", "text/html");
  });
  server.server().Get("/latin1",
                      [](const httplib::Request&, httplib::Response& res) { res.set_content("caf\xE9", "text/html"); });
  server.start();
  auto ok = downloadString(server.url("/utf8"));
  ASSERT_TRUE(ok);
  EXPECT_EQ(*ok, "\xD0\x9F\xD1\x80\xD0\xB8\xD0\xB2\xD0\xB5\xD1\x82");
  std::string error;
  EXPECT_FALSE(downloadString(server.url("/latin1"), &error));
  // The exact error text is part of the behaviour checked.
  EXPECT_EQ(error, "not UTF-8 text");
  // An unreachable port and an empty URL both give no value instead of throwing.
  EXPECT_FALSE(downloadString("http://127.0.0.1:" + std::to_string(nimbrel::test::unusedLoopbackPort()) + "/"));
  EXPECT_FALSE(downloadString(""));
}

TEST(DownloadString, AStatusOutside2xxIsAFailedDownloadWhateverItsPage) {
  LoopbackServer server;
  // The route captures the status digits; the handler answers with that status and the same HTML
  // page every time.
  server.server().Get(R"(/status/(\d+))", [](const httplib::Request& req, httplib::Response& res) {
    res.status = std::stoi(req.matches[1]);
    res.set_content("<html><a class=\"numbersNavigation\" href=\"/447400123456\">a listing</a></html>", "text/html");
  });
  server.start();
  // Both ends of the 2xx range succeed.
  for (int status : {200, 201, 299}) {
    std::string error;
    EXPECT_TRUE(downloadString(server.url("/status/" + std::to_string(status)), &error)) << status << " " << error;
  }
  // Redirect, client-error and server-error codes all fail, even though the page body would parse.
  for (int status : {300, 304, 404, 410, 500, 503}) {
    std::string error;
    EXPECT_FALSE(downloadString(server.url("/status/" + std::to_string(status)), &error)) << status;
    // The error names the status number, for example "HTTP status 404".
    EXPECT_EQ(error, "HTTP status " + std::to_string(status));
  }
}

TEST(DownloadString, ManyBlockingDownloadsFromThePoolAllFinish) {
  LoopbackServer server;
  server.server().Get("/page", [](const httplib::Request&, httplib::Response& res) {
    std::this_thread::sleep_for(std::chrono::milliseconds(20));
    res.set_content("page", "text/html");
  });
  server.start();
  std::atomic<int> ok{0};
  // 80 blocking downloads, each run as a task on the global Dispatch pool and each held at least
  // 20 ms by the server.
  for (int i = 0; i < 80; ++i) {
    Dispatch::global().async([&] {
      if (downloadString(server.url("/page"))) ++ok;
    });
  }
  // Passes only if every blocking call on the pool returns.
  EXPECT_TRUE(waitUntil([&] { return ok.load() == 80; }, std::chrono::seconds(60)));
}

TEST(IsValidUrl, AcceptsOnlyAbsoluteHttpUrls) {
  EXPECT_TRUE(isValidUrl("http://127.0.0.1:47801/"));
  EXPECT_TRUE(isValidUrl("https://example.invalid/a?b=c"));
  // Empty, relative, host-less and space-containing addresses are all refused.
  EXPECT_FALSE(isValidUrl(""));
  EXPECT_FALSE(isValidUrl("/relative/path"));
  EXPECT_FALSE(isValidUrl("http://"));
  EXPECT_FALSE(isValidUrl("http://host/with space"));
  // Only http and https count; file and javascript schemes are refused.
  EXPECT_FALSE(isValidUrl("file:///etc/passwd"));
  EXPECT_FALSE(isValidUrl("javascript:alert(1)"));
}
