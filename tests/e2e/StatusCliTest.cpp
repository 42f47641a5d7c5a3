// SPDX-FileCopyrightText: 2026 The Nimbrel developers
// SPDX-License-Identifier: Apache-2.0

// tolvane status against nimbrel-sim: every source up, then each source down with the kind of its
// failure, kept for a later run that loads nothing; the numbers command records too.
#include <gtest/gtest.h>

#include <map>
#include <vector>
#include <nlohmann/json.hpp>
#include <string>

#include "support/SimProcess.h"
#include "support/TestEnvironment.h"

namespace {

using nimbrel::test::runCommand;
using nlohmann::json;

// Runs the tool; against the simulator `sim` when one is given.
json run(const std::string& args, int expectedStatus, const nimbrel::test::SimProcess* sim = nullptr) {
  const auto environment = sim ? sim->environment() : std::vector<std::string>{};
  const auto result =
      runCommand(nimbrel::test::withEnvironment(environment) + TOLVANE_CLI + " " + args + " 2>/dev/null");
  EXPECT_EQ(result.status, expectedStatus) << args;
  return json::parse(result.out);
}

// source -> the entry of that source.
std::map<std::string, json> bySource(const json& list) {
  std::map<std::string, json> out;
  for (const auto& entry : list) out[entry["source"].get<std::string>()] = entry;
  return out;
}

TEST(StatusCli, UpThenDownWithTheKindOfFailureKeptForALaterRun) {
  nimbrel::test::ScopedConfigHome home;  // the tool keeps the status under XDG_CONFIG_HOME
  {
    const auto before = bySource(run("status --recorded", 0));
    ASSERT_EQ(before.size(), 4u);
    for (const auto& [source, entry] : before) {
      EXPECT_EQ(entry["status"], "unknown") << source;
      EXPECT_TRUE(entry["lastSuccess"].is_null()) << source;
    }
  }
  {
    nimbrel::test::SimProcess sim({"--seed", "5"});
    const auto up = bySource(run("status", 0, &sim));
    ASSERT_EQ(up.size(), 4u);
    for (const auto& [source, entry] : up) {
      EXPECT_EQ(entry["status"], "up") << source;
      EXPECT_TRUE(entry["lastSuccess"].is_string()) << source;
      EXPECT_TRUE(entry["lastError"].is_null()) << source;
      EXPECT_TRUE(entry["durationMs"].is_number()) << source;
    }
  }
  struct Case {
    const char* fault;
    const char* kind;  // of the scraped sources (noise is no page: it cannot be read); the API source decodes JSON
  } cases[] = {{"refuse", "transport"}, {"invalid-utf8", "undecodable"}, {"garbage", "undecodable"}};
  for (const auto& c : cases) {
    nimbrel::test::SimProcess sim({"--fault", c.fault});
    const auto down = bySource(run("status sim7 onlineSim", 1, &sim));
    ASSERT_EQ(down.size(), 2u) << c.fault;
    for (const auto& [source, entry] : down) {
      EXPECT_EQ(entry["status"], "down") << source << " " << c.fault;
      EXPECT_TRUE(entry["lastSuccess"].is_string()) << "the earlier success stays on record";
      ASSERT_TRUE(entry["lastError"].is_object()) << source << " " << c.fault;
      EXPECT_FALSE(entry["lastError"]["message"].get<std::string>().empty());
      if (c.kind && source == "sim7") {
        EXPECT_EQ(entry["lastError"]["kind"], c.kind) << c.fault;
      }
    }
  }
  // Nothing answers now; the last run's findings are still there, without loading.
  const auto kept = bySource(run("status --recorded", 1));
  EXPECT_EQ(kept.at("sim7")["status"], "down");
  EXPECT_EQ(kept.at("receiveSms")["status"], "up");
}

TEST(StatusCli, ASourceThatAnswersTooLateIsATimeOutWithinTheGivenSeconds) {
  nimbrel::test::ScopedConfigHome home;
  nimbrel::test::SimProcess sim({"--latency-ms", "5000"});
  const auto down = bySource(run("status sim7 onlineSim --timeout 0.5", 1, &sim));
  ASSERT_EQ(down.size(), 2u);
  for (const auto& [source, entry] : down) {
    EXPECT_EQ(entry["status"], "down") << source;
    ASSERT_TRUE(entry["lastError"].is_object()) << source;
    EXPECT_EQ(entry["lastError"]["kind"], "timeout") << source;
    EXPECT_EQ(entry["lastError"]["message"], "no answer in time") << source;
  }
  // The other network commands take the same limit and name the time-out as theirs.
  for (const std::string& args :
       std::vector<std::string>{"numbers sim7 --timeout 0.5",
                                "messages receiveSms " + sim.url("receiveSms") + "sms/79161234567 --timeout 0.5",
                                "mail list late@inbox.sim.test --timeout 0.5"}) {
    const auto result =
        runCommand(nimbrel::test::withEnvironment(sim.environment()) + TOLVANE_CLI + " " + args + " 2>&1 >/dev/null");
    EXPECT_EQ(result.status, 1) << args;
    EXPECT_NE(result.out.find(": no answer in time"), std::string::npos) << args << ": " << result.out;
  }
}

TEST(StatusCli, TheNumbersCommandRecordsEachSource) {
  nimbrel::test::ScopedConfigHome home;
  {
    nimbrel::test::SimProcess sim({"--fault", "refuse"});
    run("numbers receiveSms", 1, &sim);
  }
  {
    nimbrel::test::SimProcess sim({"--seed", "6"});
    run("numbers smsOnline", 0, &sim);
  }
  const auto kept = bySource(run("status --recorded receiveSms smsOnline", 1));
  EXPECT_EQ(kept.at("receiveSms")["status"], "down");
  EXPECT_EQ(kept.at("receiveSms")["lastError"]["kind"], "transport");
  EXPECT_EQ(kept.at("smsOnline")["status"], "up");
}

TEST(StatusCli, UnknownSourcesExitWithTwo) {
  const auto result = runCommand(std::string(TOLVANE_CLI) + " status nowhere 2>/dev/null");
  EXPECT_EQ(result.status, 2);
  EXPECT_TRUE(result.out.empty());
}

}  // namespace
