// SPDX-FileCopyrightText: 2026 The Nimbrel developers
// SPDX-License-Identifier: Apache-2.0

// tolvane wait against nimbrel-sim: a message sent after the start is printed, one that was there
// before is not, time-outs exit 124 with nothing printed, and refusals with Retry-After are
// waited out.
#include <gtest/gtest.h>
#include <httplib.h>
#include <unistd.h>

#include <filesystem>
#include <functional>
#include <memory>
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
    result_ = std::async(std::launch::async, [command = nimbrel::test::withEnvironment(sim.environment()) +
                                                        TOLVANE_CLI + " -v wait " + args + " 2>'" + errors_.string() +
                                                        "'"] { return nimbrel::test::runCommand(command); });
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
  bool waitUntilStarted() {
    return nimbrel::test::waitUntil([this] { return errors().find("started: ") != std::string::npos; },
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

// The first number of a source on `sim`: its smsUrl for `wait`, and its digits for /sim/sms.
struct ApiNumber {
  std::string smsUrl;
  std::string digits;
};
ApiNumber firstNumber(const SimProcess& sim, const std::string& source) {
  const auto listed = nimbrel::test::runCommand(nimbrel::test::withEnvironment(sim.environment()) + TOLVANE_CLI +
                                                " numbers " + source + " 2>/dev/null");
  const auto numbers = nlohmann::json::parse(listed.out);
  EXPECT_FALSE(numbers.empty());
  if (numbers.empty()) return {};
  std::string digits;
  for (char c : numbers[0]["number"].get<std::string>()) {
    if (c >= '0' && c <= '9') digits += c;
  }
  return {numbers[0]["smsUrl"].get<std::string>(), digits};
}

// What one case sends and where it waits for it.
struct Channel {
  const char* name;
  std::string waitArgs;                                    // after "wait "
  std::function<void()> send;                              // a message with the code 604417, from Wavelet
  std::function<std::string(const nlohmann::json&)> text;  // where the printed message has its text
};

std::vector<Channel> channels(const SimProcess& sim) {
  const auto number = firstNumber(sim, "onlineSim");
  const std::string address = "late1@inbox.sim.test";
  return {
      {"sms", "sms onlineSim " + number.smsUrl,
       [&sim, number] {
         post(sim, "onlineSim", "/sim/sms",
              {{"source", "onlineSim"},
               {"number", number.digits},
               {"from", "Wavelet"},
               {"text", "Wavelet code 604417"}});
       },
       [](const nlohmann::json& out) { return out["text"].get<std::string>(); }},
      {"mail", "mail " + address,
       [&sim, address] {
         post(sim, "mail", "/sim/mail",
              {{"address", address},
               {"from", "Wavelet <no-reply@wavelet.test>"},
               {"subject", "Your Wavelet code"},
               {"text", "Wavelet code 604417"}});
       },
       [](const nlohmann::json& out) { return out["subject"].get<std::string>(); }},
  };
}

// The first looks are refused with Retry-After; the message comes in before the first answered
// look, which must not take it for one that was there at the start.
TEST(WaitCli, AMessageThatCameWhileTheFirstLooksWereRefusedIsNew) {
  SimProcess sim;
  for (const auto& channel : channels(sim)) {
    post(sim, channel.name == std::string("sms") ? "onlineSim" : "mail", "/sim/throttle",
         {{"count", "2"}, {"retry-after", "2"}, {"status", "429"}});
    WaitRun run(sim, channel.waitArgs + " --match Wavelet --interval 0.2 --timeout 60");
    ASSERT_TRUE(nimbrel::test::waitUntil(
        [&] { return run.errors().find("HTTP status 429; next look in 2 s") != std::string::npos; },
        std::chrono::seconds(30)))
        << channel.name << ": " << run.errors();
    channel.send();
    const auto result = run.finish();
    ASSERT_EQ(result.status, 0) << channel.name << ": " << run.errors();
    EXPECT_NE(channel.text(nlohmann::json::parse(result.out)).find("Wavelet"), std::string::npos) << result.out;
    EXPECT_EQ(nlohmann::json::parse(result.out)["code"], "604417") << channel.name;
  }
}

// The pages of the scraped sources date their messages in whole minutes only ("0 minutes ago"):
// a message that came in while the first looks were refused, and one that was there some seconds
// before the start, look alike at first. Their ages, as they grow past the minute, tell them apart:
// the new one is printed, the old one never. The sources are watched at once, each on a simulator of
// its own (which refuses its own looks).
TEST(WaitCli, OnAScrapedSourceAMessageThatCameWhileTheFirstLooksWereRefusedIsNew) {
  struct Watched {
    std::string source;
    std::unique_ptr<SimProcess> sim;
    ApiNumber number;
    std::unique_ptr<WaitRun> run;
  };
  std::vector<Watched> watched;
  for (const std::string source : {"receiveSms", "smsOnline", "sim7"}) {
    auto owned = std::make_unique<SimProcess>();
    const SimProcess& sim = *owned;
    Watched w{source, std::move(owned), firstNumber(sim, source), nullptr};
    ASSERT_FALSE(w.number.smsUrl.empty()) << source;
    // The page's digits are those at the end of its address.
    const auto digitsFrom = w.number.smsUrl.find_last_not_of("0123456789") + 1;
    w.number.digits = w.number.smsUrl.substr(digitsFrom);
    post(sim, source, "/sim/sms",
         {{"source", source},
          {"number", w.number.digits},
          {"from", "Wavelet"},
          {"text", "Wavelet code 111111"},
          {"age", "20"}});
    post(sim, source, "/sim/throttle", {{"count", "2"}, {"retry-after", "2"}, {"status", "429"}});
    w.run = std::make_unique<WaitRun>(
        sim, "sms " + source + " " + w.number.smsUrl + " --match Wavelet --interval 0.2 --timeout 180");
    watched.push_back(std::move(w));
  }
  for (auto& w : watched) {
    // Sent after the second refusal, a little after the start and before the first answer.
    ASSERT_TRUE(nimbrel::test::waitUntil(
        [&] {
          const std::string errors = w.run->errors();
          const std::string refused = "HTTP status 429; next look in 2 s";
          const auto first = errors.find(refused);
          return first != std::string::npos && errors.find(refused, first + 1) != std::string::npos;
        },
        std::chrono::seconds(30)))
        << w.source << ": " << w.run->errors();
    post(*w.sim, w.source, "/sim/sms",
         {{"source", w.source}, {"number", w.number.digits}, {"from", "Wavelet"}, {"text", "Wavelet code 604417"}});
  }
  for (auto& w : watched) {
    const auto result = w.run->finish();
    ASSERT_EQ(result.status, 0) << w.source << ": " << w.run->errors();
    const auto message = nlohmann::json::parse(result.out);
    EXPECT_EQ(message["code"], "604417") << w.source << ": " << result.out;
    EXPECT_EQ(message["sender"], "Wavelet") << w.source;
  }
}

// Every answer takes its time; a message sent as the command starts is in the first answer
// already, and is still new.
TEST(WaitCli, AMessageSentAtTheStartUnderLatencyIsNew) {
  SimProcess sim({"--latency-ms", "1500"});
  for (const auto& channel : channels(sim)) {
    WaitRun run(sim, channel.waitArgs + " --match Wavelet --interval 0.2 --timeout 60");
    // Sent once the command has noted its start (a message older than that is rightly old), while
    // its first look is still under way.
    ASSERT_TRUE(run.waitUntilStarted()) << channel.name << ": " << run.errors();
    channel.send();
    const auto result = run.finish();
    ASSERT_EQ(result.status, 0) << channel.name << ": " << run.errors();
    EXPECT_EQ(nlohmann::json::parse(result.out)["code"], "604417") << channel.name;
  }
}

// The listings and reads the mail service of `sim` has answered so far.
struct MailCounts {
  long long listings = -1;
  long long reads = -1;
};
MailCounts mailCounts(const SimProcess& sim) {
  const std::string url = sim.url("mail");
  const std::string path = url.substr(url.find('/', url.find("//") + 2));
  const auto count = [&](const std::string& action) {
    auto res = sim.client("mail").Get("/sim/requests", httplib::Params{{"path", path + "?action=" + action}},
                                      httplib::Headers{});
    return res && res->status == 200 ? std::stoll(res->body) : -1;
  };
  return {count("getMessages"), count("readMessage")};
}

// A mailbox is listed at every look; each message is read once, when it is new.
TEST(WaitCli, MailReadsOnlyMessagesItHasNotSeen) {
  SimProcess sim;
  const std::string address = "reads1@inbox.sim.test";
  // Dated well before the command starts, so that none of them counts as new.
  for (int i = 0; i < 5; ++i) {
    post(sim, "mail", "/sim/mail",
         {{"address", address}, {"subject", "Old " + std::to_string(i)}, {"text", "old"}, {"age", "120"}});
  }
  // The box as it is, for comparing afterwards (the simulator adds mail of its own now and then).
  const auto messagesInBox = [&] {
    const auto listed = nimbrel::test::runCommand(nimbrel::test::withEnvironment(sim.environment()) + TOLVANE_CLI +
                                                  " mail list " + address + " 2>/dev/null");
    return static_cast<long long>(nlohmann::json::parse(listed.out).size());
  };
  const long long boxBefore = messagesInBox();
  ASSERT_GE(boxBefore, 5);
  const auto before = mailCounts(sim);
  WaitRun run(sim, "mail " + address + " --match Wavelet --interval 0.05 --timeout 60");
  ASSERT_TRUE(run.waitUntilWatching()) << run.errors();
  // Several looks at the box: listings only.
  ASSERT_TRUE(nimbrel::test::waitUntil([&] { return mailCounts(sim).listings >= before.listings + 6; },
                                       std::chrono::seconds(30)));
  post(sim, "mail", "/sim/mail", {{"address", address}, {"subject", "Welcome"}, {"text", "no code"}});
  post(sim, "mail", "/sim/mail",
       {{"address", address}, {"from", "Wavelet <a@wavelet.test>"}, {"subject", "Code"}, {"text", "Wavelet 604417"}});
  const auto result = run.finish();
  ASSERT_EQ(result.status, 0) << run.errors();
  EXPECT_EQ(nlohmann::json::parse(result.out)["code"], "604417");
  const auto after = mailCounts(sim);
  const long long arrived = messagesInBox() - boxBefore;
  EXPECT_GE(after.reads - before.reads, 1);
  EXPECT_LE(after.reads - before.reads, arrived) << "only messages that came in are read, once each";
  EXPECT_GE(after.listings - before.listings, 7);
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
