// SPDX-FileCopyrightText: 2026 The Nimbrel developers
// SPDX-License-Identifier: Apache-2.0

// tolvane wait against nimbrel-sim: a message sent after the start is printed, one that was there
// before is not, time-outs exit 124 with nothing printed, and refusals with Retry-After are
// waited out.
#include <gtest/gtest.h>
#include <httplib.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <future>
#include <nlohmann/json.hpp>
#include <sstream>
#include <string>

#include "support/SimProcess.h"
#include "support/TestEnvironment.h"

namespace {

using nimbrel::test::CommandResult;
using nimbrel::test::SimProcess;

// The page of the number the tests send to, on `sim`.
std::string numberUrl(const SimProcess& sim) { return sim.url("receiveSms") + "sms/79161234567"; }

// A `tolvane wait ...` running in the background; its standard error goes to a file, so that
// the test can wait for the line saying the command has taken stock.
class WaitRun {
 public:
  // Runs against the simulator `sim`.
  WaitRun(const SimProcess& sim, const std::string& args)
      : errors_(std::filesystem::temp_directory_path() /
                ("tolvane-wait-" + std::to_string(::getpid()) + "-" + std::to_string(counter_++))) {
    result_ = std::async(std::launch::async,
                         [command = nimbrel::test::withEnvironment(sim.environment()) + TOLVANE_CLI + " wait " + args +
                                    " 2>'" + errors_.string() + "'"] { return nimbrel::test::runCommand(command); });
  }
  ~WaitRun() { std::filesystem::remove(errors_); }

  std::string errors() const {
    std::ifstream in(errors_);
    std::stringstream text;
    text << in.rdbuf();
    return text.str();
  }
  bool waitUntilWatching() {
    return nimbrel::test::waitUntil([this] { return errors().find("waiting for a new message") != std::string::npos; },
                                    std::chrono::seconds(60));
  }
  CommandResult finish() { return result_.get(); }

 private:
  static inline int counter_ = 0;
  std::filesystem::path errors_;
  std::future<CommandResult> result_;
};

// Posts to the host and port of one of the simulator's services ("receiveSms", "mail").
void post(const SimProcess& sim, const std::string& service, const char* path, const httplib::Params& params) {
  auto res = sim.client(service).Post(path, params);
  ASSERT_TRUE(res);
  ASSERT_EQ(res->status, 200) << res->body;
}

void sendSms(const SimProcess& sim, const std::string& text) {
  post(sim, "receiveSms", "/sim/sms",
       {{"source", "receiveSms"}, {"number", "79161234567"}, {"from", "Wavelet"}, {"text", text}});
}

TEST(WaitCli, ASmsSentAfterTheStartIsPrintedWithItsCode) {
  SimProcess sim;
  sendSms(sim, "Wavelet: an old message, code 1111");
  // --match keeps the simulator's own arrivals out of the test.
  WaitRun run(sim, "sms receiveSms " + numberUrl(sim) + " --match Wavelet --interval 0.2 --timeout 120");
  ASSERT_TRUE(run.waitUntilWatching()) << run.errors();
  sendSms(sim, "Your Wavelet code is 482-913");
  const auto result = run.finish();
  ASSERT_EQ(result.status, 0) << run.errors();
  const auto message = nlohmann::json::parse(result.out);
  EXPECT_EQ(message["sender"], "Wavelet");
  EXPECT_EQ(message["text"], "Your Wavelet code is 482-913");
  EXPECT_EQ(message["code"], "482913");
}

TEST(WaitCli, AMessageThatWasThereBeforeTimesOutWith124AndNothingPrinted) {
  SimProcess sim;
  sendSms(sim, "Wavelet code 5521");
  WaitRun run(sim, "sms receiveSms " + numberUrl(sim) + " --match Wavelet --interval 0.2 --timeout 1");
  const auto result = run.finish();
  EXPECT_EQ(result.status, 124) << run.errors();
  EXPECT_TRUE(result.out.empty());
}

TEST(WaitCli, MailWithCodeOnlyAndRetryAfterWaitedOut) {
  SimProcess sim;
  const std::string address = "wave1@inbox.sim.test";
  WaitRun run(sim, "mail " + address + " --code-only --match Wavelet --interval 0.2 --timeout 120");
  ASSERT_TRUE(run.waitUntilWatching()) << run.errors();
  // The service refuses once, asking for a pause of 2 s; the wait keeps to it and goes on after it.
  post(sim, "mail", "/sim/throttle", {{"count", "1"}, {"retry-after", "2"}, {"status", "429"}});
  post(sim, "mail", "/sim/mail",
       {{"address", address},
        {"from", "Wavelet <no-reply@wavelet.test>"},
        {"subject", "Welcome"},
        {"text", "Hello, no code here."}});
  post(sim, "mail", "/sim/mail",
       {{"address", address},
        {"from", "Wavelet <no-reply@wavelet.test>"},
        {"subject", "Your Wavelet code"},
        {"text", "Your verification code is 730118."}});
  const auto result = run.finish();
  ASSERT_EQ(result.status, 0) << run.errors();
  EXPECT_EQ(result.out, "730118\n") << "only a message with a code counts with --code-only";
  EXPECT_NE(run.errors().find("HTTP status 429; next look in 2 s"), std::string::npos) << run.errors();
}

TEST(WaitCli, BadArgumentsExitWithTwo) {
  for (const std::string args : {"", "sms", "sms nowhere http://127.0.0.1:1/", "mail", "mail a@b.test --timeout soon",
                                 "mail a@b.test --match '(unclosed'"}) {
    const auto result = nimbrel::test::runCommand(std::string(TOLVANE_CLI) + " wait " + args + " 2>/dev/null");
    EXPECT_EQ(result.status, 2) << args;
    EXPECT_TRUE(result.out.empty()) << args;
  }
}

}  // namespace
