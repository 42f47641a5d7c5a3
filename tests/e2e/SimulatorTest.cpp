// nimbrel-sim as a program: what it serves at the compiled-in addresses, its faults, its exit.
#include <gtest/gtest.h>
#include <httplib.h>
#include <sys/wait.h>

#include <string>

#include <condition_variable>
#include <cstdio>
#include <cstdlib>
#include <mutex>

#include "tolvane/Configuration.h"
#include "tolvane/NetworkManager/NetworkManager.h"
#include "tolvane/platform/HttpSession.h"
#include "tolvane/platform/Utf8.h"
#include "tolvane/sources/OnlineSimParcer.h"
#include "support/SimProcess.h"

namespace {

using nimbrel::test::SimProcess;

struct Page {
  std::string path;
  int port;
  const char* marker;
};

const Page kPages[] = {
    {"/", 47801, "<a class=\"npn nol\" href=\""},
    {"/free-phone-number/447400555001", 47801, "<tbody>"},
    {"/api/getFreePhoneList", 47802, "\"full_number\""},
    {"/api/getFreeMessageList?page=1&phone=9652345678", 47802, "\"in_number\""},
    {"/receive-free-sms/", 47803, "<a class=\"numbersNavigation\" href=\""},
    {"/receive-free-sms/4369912345678", 47803, "<h3 class=\"list-item-title\">"},
    {"/sms/79161234567", 47804, "<em class=\"hidden_desktop abc\">From</em>"},
    {"/app/1000000001", 47800, "<h1>"},
};

httplib::Result get(int port, const std::string& path) {
  httplib::Client client("127.0.0.1", port);
  client.set_connection_timeout(5);
  client.set_read_timeout(10);
  return client.Get(path.c_str());
}

TEST(Simulator, ServesEverySiteAndStopsCleanly) {
  SimProcess sim({"--seed", "7"});
  for (const auto& page : kPages) {
    auto res = get(page.port, page.path);
    ASSERT_TRUE(res) << page.path;
    EXPECT_EQ(res->status, 200) << page.path;
    EXPECT_NE(res->body.find(page.marker), std::string::npos) << page.path;
    EXPECT_TRUE(tolvane::platform::isValidUtf8(res->body)) << page.path;
  }
  auto unknown = get(47801, "/no/such/page");
  ASSERT_TRUE(unknown);
  EXPECT_EQ(unknown->status, 404);
  const int status = sim.stop();
  ASSERT_TRUE(WIFEXITED(status));
  EXPECT_EQ(WEXITSTATUS(status), 0);
}

TEST(Simulator, SameSeedServesTheSamePages) {
  std::string first;
  {
    SimProcess sim({"--seed", "42"});
    first = get(47801, "/").value().body;
  }
  SimProcess sim({"--seed", "42"});
  EXPECT_EQ(get(47801, "/").value().body, first);
}

TEST(Simulator, Faults) {
  {
    SimProcess sim({"--fault", "refuse"});
    EXPECT_FALSE(get(47801, "/"));
  }
  {
    SimProcess sim({"--fault", "reset"});
    EXPECT_FALSE(get(47803, "/receive-free-sms/"));
  }
  {
    SimProcess sim({"--fault", "invalid-utf8"});
    auto res = get(47804, "/sms/79161234567");
    ASSERT_TRUE(res);
    EXPECT_FALSE(tolvane::platform::isValidUtf8(res->body));
  }
  {
    SimProcess sim({"--fault", "garbage"});
    auto res = get(47802, "/api/getFreePhoneList");
    ASSERT_TRUE(res);
    EXPECT_EQ(res->body.find("\"numbers\""), std::string::npos);
  }
  {
    SimProcess sim({"--fault", "huge"});
    auto res = get(47801, "/");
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

FaultOutcome clientOutcome() {
  FaultOutcome out;
  (void)tolvane::platform::downloadString(tolvane::config::kSim7Url, &out.downloadError);
  testing::internal::CaptureStdout();
  {
    std::mutex mutex;
    std::condition_variable changed;
    int deliveries = 0;
    tolvane::OnlineSimParcer().parce("", [&](tolvane::TelefonDataList) {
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
    httplib::Client client("127.0.0.1", 47801);
    client.set_read_timeout(30);
    client.set_decompress(false);
    auto res = client.Get("/", {{"Accept-Encoding", "gzip, deflate, br"}});
    ASSERT_TRUE(res) << c.fault;
    EXPECT_FALSE(res->has_header("Content-Encoding")) << c.fault;

    const FaultOutcome outcome = clientOutcome();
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
  FILE* pipe = ::popen("ss -Hltn 'sport = :47801'", "r");
  ASSERT_NE(pipe, nullptr);
  char state[32] = {}, local[64] = {};
  long queued = -1, backlog = -1;
  const int read = std::fscanf(pipe, "%31s %ld %ld %63s", state, &queued, &backlog, local);
  ::pclose(pipe);
  ASSERT_EQ(read, 4);
  EXPECT_STREQ(state, "LISTEN");
  EXPECT_GE(backlog, 128);
}

TEST(Simulator, RejectsBadOptions) {
  for (const char* option : {"--latency-ms x", "--fault sideways", "--seed", "--bogus 1"}) {
    const std::string command = SimProcess::executable() + " " + option + " >/dev/null 2>&1";
    const int status = std::system(command.c_str());
    ASSERT_TRUE(WIFEXITED(status)) << option;
    EXPECT_EQ(WEXITSTATUS(status), 2) << option;
  }
}

}  // namespace
