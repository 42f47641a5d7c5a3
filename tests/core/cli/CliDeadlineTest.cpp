// SPDX-FileCopyrightText: 2026 The Nimbrel developers
// SPDX-License-Identifier: Apache-2.0

// The time limits of the command-line tool hold whatever the mail service does: a listing whose
// every read stalls, and bodies that take long to read as text, end the command at its deadline
// with a clear failure.
#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <nlohmann/json.hpp>
#include <string>
#include <thread>

#include "support/LoopbackServer.h"
#include "support/TestEnvironment.h"

namespace {

using nimbrel::test::LoopbackServer;

// A mail service with 40 messages whose reads never answer (until the test ends), or answer
// with large bodies; or one where every request stalls, or trickles its answer a byte at a time
// without end.
class MailService {
 public:
  enum class Reads { stall, largeBodies, everyRequestStalls, everyRequestTrickles };

  explicit MailService(Reads reads) {
    server_.server().Get("/mail/", [this, reads](const httplib::Request& req, httplib::Response& res) {
      if (reads == Reads::everyRequestStalls) return stall();
      if (reads == Reads::everyRequestTrickles) {
        res.set_chunked_content_provider("application/json", [this](std::size_t, httplib::DataSink& sink) {
          std::this_thread::sleep_for(std::chrono::milliseconds(100));
          return !released_ && sink.write(" ", 1);
        });
        return;
      }
      const std::string action = req.get_param_value("action");
      if (action == "getMessages") {
        nlohmann::json list = nlohmann::json::array();
        for (int id = 1; id <= 40; ++id) {
          list.push_back({{"id", id}, {"from", "a@b.test"}, {"subject", "s"}, {"date", "2026-01-02 03:04:05"}});
        }
        res.set_content(list.dump(), "application/json");
        return;
      }
      if (reads == Reads::stall) return stall();
      std::string body;
      while (body.size() < 1024 * 1024) body += "<div><p><b>x</b> y</p></div>";
      res.set_content(nlohmann::json{{"id", std::stoi(req.get_param_value("id"))},
                                     {"from", "a@b.test"},
                                     {"subject", "s"},
                                     {"date", "2026-01-02 03:04:05"},
                                     {"body", body}}
                          .dump(),
                      "application/json");
    });
    server_.start();
  }
  ~MailService() { released_ = true; }

  std::string environment() const { return "NIMBREL_MAIL_URL=" + server_.url("/mail/"); }

 private:
  void stall() const {
    while (!released_) std::this_thread::sleep_for(std::chrono::milliseconds(20));
  }

  std::atomic<bool> released_{false};
  LoopbackServer server_;
};

struct Timed {
  nimbrel::test::CommandResult run;
  double seconds;
};

Timed runCli(const MailService& service, const std::string& args) {
  const auto start = std::chrono::steady_clock::now();
  auto run = nimbrel::test::runCommand(nimbrel::test::withEnvironment({service.environment()}) + TOLVANE_CLI + " " +
                                       args + " 2>&1");
  return {run, std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count()};
}

// The limit is the behaviour under test: the command ends near it, not after the reads' own
// limits (a minute each, four at a time). The margin is wide for a loaded machine.
constexpr double kMargin = 20;

// Each request may take the request limit (--timeout), a mail command twice that, whatever the
// service does: 40 stalled reads of a listing, four at a time, would otherwise take ten times the
// limit, and an answer that trickles on is never done. The command names what it could not read
// (a single request may run into its own limit first and be named by it).
TEST(CliDeadline, MailCommandsEndAtTwiceTheirRequestTimeoutWhateverTheService) {
  using Reads = MailService::Reads;
  const struct Case {
    const char* args;
    Reads reads;
    const char* said;
  } cases[] = {
      {"mail list --timeout 2 box@mail.test", Reads::stall,
       "tolvane: box@mail.test: the messages could not all be read within 4 s"},
      {"mail list --timeout 2 box@mail.test", Reads::everyRequestStalls, "tolvane: box@mail.test: no answer"},
      {"mail list --timeout 2 box@mail.test", Reads::everyRequestTrickles, "tolvane: box@mail.test: no answer"},
      {"mail new --timeout 2", Reads::everyRequestStalls, "tolvane: new mailboxes: no answer"},
      {"mail new --timeout 2", Reads::everyRequestTrickles, "tolvane: new mailboxes: no answer"},
      {"mail read --timeout 2 7 box@mail.test", Reads::stall, "tolvane: box@mail.test, message 7: no answer"},
      {"mail read --timeout 2 7 box@mail.test", Reads::everyRequestTrickles,
       "tolvane: box@mail.test, message 7: no answer"},
  };
  for (const auto& c : cases) {
    MailService service(c.reads);
    const auto timed = runCli(service, c.args);
    EXPECT_EQ(timed.run.status, 1) << c.args << ": " << timed.run.out;
    EXPECT_NE(timed.run.out.find(c.said), std::string::npos) << c.args << ": " << timed.run.out;
    EXPECT_LT(timed.seconds, 4 + kMargin) << c.args;
  }
}

TEST(CliDeadline, WaitMailEndsAtItsTimeoutWhateverTheService) {
  for (const auto reads : {MailService::Reads::stall, MailService::Reads::largeBodies}) {
    MailService service(reads);
    const auto timed = runCli(service, "wait mail --timeout 2 box@mail.test");
    EXPECT_NE(timed.run.status, 0) << timed.run.out;
    EXPECT_LT(timed.seconds, 2 + kMargin) << timed.run.out;
  }
}

}  // namespace
