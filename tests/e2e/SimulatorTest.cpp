// SPDX-FileCopyrightText: 2026 The Nimbrel developers
// SPDX-License-Identifier: Apache-2.0

// nimbrel-sim as a program: where it listens, what it serves there, its faults, its exit.
#include <gtest/gtest.h>
#include <httplib.h>
#include <signal.h>
#include <sys/wait.h>

#include <set>
#include <string>

#include <chrono>
#include <condition_variable>
#include <cstdio>
#include <cstdlib>
#include <mutex>
#include <thread>
#include <vector>

#include "tolvane/NetworkManager/NetworkManager.h"
#include "tolvane/platform/HttpSession.h"
#include "tolvane/platform/Utf8.h"
#include "tolvane/sources/OnlineSimParcer.h"
#include "support/SimProcess.h"
#include "support/TestEnvironment.h"

namespace {

using nimbrel::test::SimProcess;

// "http://host:port" of one of the simulator's services.
std::string originOf(const SimProcess& sim, const std::string& service) {
  const std::string url = sim.url(service);
  return url.substr(0, url.find('/', std::string("http://").size()));
}

httplib::Result get(const SimProcess& sim, const std::string& service, const std::string& path) {
  httplib::Client client(originOf(sim, service));
  client.set_connection_timeout(5);
  client.set_read_timeout(10);
  return client.Get(path.c_str());
}

struct Page {
  const char* service;
  std::string path;
  const char* marker;
};

const Page kPages[] = {
    {"sim7", "/", "<a class=\"npn nol\" href=\""},
    {"sim7", "/free-phone-number/447400555001", "<tbody>"},
    {"onlineSim", "/api/getFreePhoneList", "\"full_number\""},
    {"onlineSim", "/api/getFreeMessageList?page=1&phone=9652345678", "\"in_number\""},
    {"smsOnline", "/receive-free-sms/", "<a class=\"numbersNavigation\" href=\""},
    {"smsOnline", "/receive-free-sms/4369912345678", "<h3 class=\"list-item-title\">"},
    {"receiveSms", "/sms/79161234567", "<em class=\"hidden_desktop abc\">From</em>"},
    {"store", "/app/1000000001", "<h1>"},
    {"mail", "/api/v1/?action=genRandomMailbox&count=2", "@"},
};

TEST(Simulator, ServesEverySiteAndStopsCleanly) {
  SimProcess sim({"--seed", "7"});
  for (const auto& page : kPages) {
    auto res = get(sim, page.service, page.path);
    ASSERT_TRUE(res) << page.path;
    EXPECT_EQ(res->status, 200) << page.path;
    EXPECT_NE(res->body.find(page.marker), std::string::npos) << page.path;
    EXPECT_TRUE(tolvane::platform::isValidUtf8(res->body)) << page.path;
  }
  auto unknown = get(sim, "sim7", "/no/such/page");
  ASSERT_TRUE(unknown);
  EXPECT_EQ(unknown->status, 404);
  const int status = sim.stop();
  ASSERT_TRUE(WIFEXITED(status));
  EXPECT_EQ(WEXITSTATUS(status), 0);
}

TEST(Simulator, ReportsWhereItListensAndLinksThere) {
  SimProcess sim({"--seed", "7"});
  const auto& at = sim.addresses();
  std::set<std::string> origins;
  for (const char* service : {"store", "sim7", "onlineSim", "smsOnline", "receiveSms", "mail"}) {
    ASSERT_EQ(sim.url(service).rfind("http://127.0.0.1:", 0), 0u) << service << " " << sim.url(service);
    origins.insert(originOf(sim, service));
  }
  EXPECT_EQ(origins.size(), 6u);  // every service on a port of its own
  EXPECT_EQ(at.sim7Site, at.sim7);
  EXPECT_EQ(at.onlineSim, originOf(sim, "onlineSim") + "/api/");
  EXPECT_EQ(at.mail, originOf(sim, "mail") + "/api/v1/");
  // Pages that link to their own site link to where it is served.
  EXPECT_NE(get(sim, "sim7", "/")->body.find("href=\"" + at.sim7Site + "free-phone-number/"), std::string::npos);
  EXPECT_NE(get(sim, "smsOnline", "/receive-free-sms/")->body.find("href=\"" + at.smsOnline), std::string::npos);
  EXPECT_NE(get(sim, "onlineSim", "/api/getFreeMessageList?page=1&phone=9652345678")
                ->body.find(at.onlineSim + "getFreeMessageList"),
            std::string::npos);

  // A second one beside it gets ports of its own.
  SimProcess other({"--seed", "7"});
  for (const char* service : {"store", "sim7", "onlineSim", "smsOnline", "receiveSms", "mail"}) {
    EXPECT_EQ(origins.count(originOf(other, service)), 0u) << service;
  }
  EXPECT_EQ(get(other, "sim7", "/free-phone-number/447400555001")->body,
            get(sim, "sim7", "/free-phone-number/447400555001")->body);
}

TEST(Simulator, ReadyLines) {
  struct Case {
    const char* line;
    bool ready;
    std::map<std::string, std::string> urls;
  };
  const Case cases[] = {
      {"ready", true, {}},
      {"ready a=http://127.0.0.1:1/ b=http://127.0.0.1:2/x/",
       true,
       {{"a", "http://127.0.0.1:1/"}, {"b", "http://127.0.0.1:2/x/"}}},
      {"ready  a=x=y", true, {{"a", "x=y"}}},
      {"", false, {}},
      {"readyish", false, {}},
      {"ready =http://127.0.0.1:1/", false, {}},
      {"ready a", false, {}},
  };
  for (const auto& c : cases) {
    std::map<std::string, std::string> urls;
    EXPECT_EQ(SimProcess::parseReadyLine(c.line, urls), c.ready) << c.line;
    if (c.ready) EXPECT_EQ(urls, c.urls) << c.line;
  }
}

TEST(Simulator, APortInUseEndsItWithTheReason) {
  SimProcess first;
  const std::string taken = originOf(first, "store").substr(originOf(first, "store").rfind(':') + 1);
  // The store page has the lowest compiled-in port and is bound first: a base port puts it there.
  const auto run = nimbrel::test::runCommand(SimProcess::executable() + " --port " + taken + " 2>&1");
  EXPECT_EQ(run.status, 1);
  EXPECT_NE(run.out.find("cannot listen on 127.0.0.1:" + taken), std::string::npos) << run.out;
  EXPECT_NE(run.out.rfind("ready", 0), 0u) << run.out;  // no ready line
  EXPECT_EQ(run.out.find("\nready"), std::string::npos) << run.out;
}

TEST(Simulator, SameSeedServesTheSamePages) {
  std::string first;
  {
    SimProcess sim({"--seed", "42"});
    first = get(sim, "receiveSms", "/sms/79161234567").value().body;
  }
  SimProcess sim({"--seed", "42"});
  EXPECT_EQ(get(sim, "receiveSms", "/sms/79161234567").value().body, first);
}

TEST(Simulator, Faults) {
  {
    SimProcess sim({"--fault", "refuse"});
    EXPECT_FALSE(get(sim, "sim7", "/"));
    EXPECT_FALSE(get(sim, "mail", "/api/v1/"));
  }
  {
    SimProcess sim({"--fault", "reset"});
    EXPECT_FALSE(get(sim, "smsOnline", "/receive-free-sms/"));
  }
  {
    SimProcess sim({"--fault", "invalid-utf8"});
    auto res = get(sim, "receiveSms", "/sms/79161234567");
    ASSERT_TRUE(res);
    EXPECT_FALSE(tolvane::platform::isValidUtf8(res->body));
  }
  {
    SimProcess sim({"--fault", "garbage"});
    auto res = get(sim, "onlineSim", "/api/getFreePhoneList");
    ASSERT_TRUE(res);
    EXPECT_EQ(res->body.find("\"numbers\""), std::string::npos);
  }
  {
    SimProcess sim({"--fault", "huge"});
    auto res = get(sim, "sim7", "/");
    ASSERT_TRUE(res);
    EXPECT_GT(res->body.size(), std::size_t{40} << 20);
  }
}

// What a fault did to a request of the client: the error of a page download, and the lines the
// request layer wrote while the number service's list was fetched.
struct FaultOutcome {
  std::string downloadError;
  std::string requestLog;
};

FaultOutcome clientOutcome(const SimProcess& sim) {
  FaultOutcome out;
  (void)tolvane::platform::downloadString(sim.addresses().sim7, &out.downloadError);
  testing::internal::CaptureStdout();
  {
    std::mutex mutex;
    std::condition_variable changed;
    int deliveries = 0;
    tolvane::OnlineSimParcer(sim.addresses().onlineSim).parce("", [&](tolvane::TelefonDataList) {
      std::lock_guard lock(mutex);
      ++deliveries;
      changed.notify_all();
    });
    std::unique_lock lock(mutex);
    changed.wait(lock, [&] { return deliveries == 2; });  // the empty one at once, then the answer
  }
  out.requestLog = testing::internal::GetCapturedStdout();
  return out;
}

// Each fault reaches the check it is named after in a client that asks for compressed answers,
// as the application's does: garbage the decoder, bytes that are not UTF-8 the text check (and
// the decoder), a huge answer the size limit.
TEST(Simulator, FaultsReachTheChecksTheyAreNamedAfter) {
  struct Case {
    const char* fault;
    const char* downloadError;
    const char* requestLog;
  };
  const Case cases[] = {
      {"garbage", "", "The given data was not valid JSON"},
      {"invalid-utf8", "not UTF-8 text", "The given data was not valid JSON"},
      {"huge", "response larger than", ""},
  };
  for (const auto& c : cases) {
    SimProcess sim({"--fault", c.fault});
    // A fault body is never sent as gzip when it is not.
    httplib::Client client(originOf(sim, "sim7"));
    client.set_read_timeout(30);
    client.set_decompress(false);
    auto res = client.Get("/", {{"Accept-Encoding", "gzip, deflate, br"}});
    ASSERT_TRUE(res) << c.fault;
    EXPECT_FALSE(res->has_header("Content-Encoding")) << c.fault;

    const FaultOutcome outcome = clientOutcome(sim);
    EXPECT_NE(outcome.downloadError.find(c.downloadError), std::string::npos)
        << c.fault << ": " << outcome.downloadError;
    if (*c.downloadError == '\0') {
      EXPECT_TRUE(outcome.downloadError.empty()) << c.fault << ": " << outcome.downloadError;
    }
    EXPECT_NE(outcome.requestLog.find(c.requestLog), std::string::npos) << c.fault << ": " << outcome.requestLog;
  }
}

// A burst of connections (a full load opens two dozen at once) must not overflow the queue of
// connections waiting to be accepted: the listening sockets have the system's backlog, not 5.
TEST(Simulator, ListensWithAFullBacklog) {
  if (std::system("command -v ss >/dev/null 2>&1") != 0) GTEST_SKIP() << "ss (iproute2) is not installed";
  SimProcess sim;
  // For a listening socket, ss shows the backlog in its Send-Q column.
  const std::string origin = originOf(sim, "sim7");
  const std::string command = "ss -Hltn 'sport = :" + origin.substr(origin.rfind(':') + 1) + "'";
  FILE* pipe = ::popen(command.c_str(), "r");
  ASSERT_NE(pipe, nullptr);
  char state[32] = {}, local[64] = {};
  long queued = -1, backlog = -1;
  const int read = std::fscanf(pipe, "%31s %ld %ld %63s", state, &queued, &backlog, local);
  ::pclose(pipe);
  ASSERT_EQ(read, 4);
  EXPECT_STREQ(state, "LISTEN");
  EXPECT_GE(backlog, 128);
}

// However long the answers it is serving would still take (a delay of ten minutes, a large page
// trickling at 2 KiB/s), SIGTERM and SIGINT end the simulator at once. The limit only turns a
// simulator that waits its answers out into a failure instead of a hung test.
TEST(Simulator, EndsOnSigtermAndSigintWhateverItIsServing) {
  struct Pending {
    const char* what;
    std::vector<std::string> options;
    const char* path;  // on sim7
  };
  const Pending pendings[] = {
      {"a delayed answer", {"--latency-ms", "600000"}, "/free-phone-number/447400555001"},
      {"a trickling answer", {"--fault", "slow", "--numbers-per-source", "3000"}, "/"},
  };
  for (const int signal : {SIGTERM, SIGINT}) {
    for (const auto& pending : pendings) {
      SCOPED_TRACE(std::string(pending.what) + (signal == SIGTERM ? ", SIGTERM" : ", SIGINT"));
      SimProcess sim(pending.options);
      std::thread client([&] {
        httplib::Client c(originOf(sim, "sim7"));
        c.set_read_timeout(900);
        (void)c.Get(pending.path);  // cut off when the simulator ends
      });
      // The request has come in once the simulator counts it; its answer is then pending.
      const std::string counted = std::string("/sim/requests?path=") + pending.path;
      for (;;) {
        auto res = get(sim, "sim7", counted);
        ASSERT_TRUE(res);
        if (res->body == "1\n") break;
        std::this_thread::yield();
      }
      const auto status = sim.stopWithin(signal, std::chrono::seconds(60));
      client.join();
      ASSERT_TRUE(status) << "still running a minute after the signal";
      ASSERT_TRUE(WIFEXITED(*status));
      EXPECT_EQ(WEXITSTATUS(*status), 0);
    }
  }
}

TEST(Simulator, RejectsBadOptions) {
  for (const char* option :
       {"--latency-ms x", "--fault sideways", "--seed", "--bogus 1", "--port 65536", "--port -1", "--port x"}) {
    const std::string command = SimProcess::executable() + " " + option + " >/dev/null 2>&1";
    const int status = std::system(command.c_str());
    ASSERT_TRUE(WIFEXITED(status)) << option;
    EXPECT_EQ(WEXITSTATUS(status), 2) << option;
  }
}

}  // namespace
