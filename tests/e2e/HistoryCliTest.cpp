// SPDX-FileCopyrightText: 2026 The Nimbrel developers
// SPDX-License-Identifier: Apache-2.0

// tolvane services, numbers --service and history against nimbrel-sim: what the loading commands
// load is kept in the history (unless it is switched off) and found again by service.
#include <gtest/gtest.h>

#include <filesystem>
#include <iterator>
#include <set>
#include <fstream>
#include <nlohmann/json.hpp>
#include <string>
#include <vector>

#include "support/SimProcess.h"
#include "support/TestEnvironment.h"
#include "tolvane/platform/PreferencesStore.h"

namespace {

using nimbrel::test::CommandResult;
using nimbrel::test::SimProcess;
using nlohmann::json;

CommandResult runCli(const SimProcess& sim, const std::string& args, const std::string& errors = "/dev/null") {
  return nimbrel::test::runCommand(nimbrel::test::withEnvironment(sim.environment()) + TOLVANE_CLI + " " + args +
                                   " 2>" + errors);
}

json runJson(const SimProcess& sim, const std::string& args, int expectedStatus = 0) {
  const auto result = runCli(sim, args);
  EXPECT_EQ(result.status, expectedStatus) << args;
  return json::parse(result.out, nullptr, false);
}

void sendSms(const SimProcess& sim, const std::string& number, const std::string& from, const std::string& text) {
  auto res = sim.client("receiveSms")
                 .Post("/sim/sms",
                       httplib::Params{{"source", "receiveSms"}, {"number", number}, {"from", from}, {"text", text}});
  ASSERT_TRUE(res);
  ASSERT_EQ(res->status, 200) << res->body;
}

// The digits of the first two numbers the receiveSms site lists.
std::vector<std::string> twoNumbers(const SimProcess& sim) {
  std::vector<std::string> out;
  for (const auto& number : runJson(sim, "numbers receiveSms")) {
    std::string digits;
    for (char c : number["number"].get<std::string>()) {
      if (c >= '0' && c <= '9') digits += c;
    }
    if (out.size() < 2) out.push_back(digits);
  }
  return out;
}

const json* withService(const json& services, const std::string& name) {
  for (const auto& s : services) {
    if (s["service"] == name) return &s;
  }
  return nullptr;
}

TEST(HistoryCli, ServicesNumbersByServiceAndTheHistoryComeFromWhatWasLoaded) {
  nimbrel::test::ScopedConfigHome home;
  SimProcess sim;
  const auto numbers = twoNumbers(sim);
  ASSERT_EQ(numbers.size(), 2u);

  // One number receives a message from an invented service: one number, seen just now.
  sendSms(sim, numbers[0], "+15550100", "Your Drovik code is 482913");
  const auto services = runJson(sim, "services receiveSms");
  ASSERT_TRUE(services.is_array());
  const json* drovik = withService(services, "Drovik");
  ASSERT_NE(drovik, nullptr) << services.dump(1);
  EXPECT_EQ((*drovik)["numbers"], 1);
  EXPECT_TRUE((*drovik)["lastSeen"].is_string());
  for (const auto& s : services) {
    EXPECT_TRUE(s["service"].is_string() && s["numbers"].get<int>() >= 1 && s.contains("lastSeen")) << s.dump();
  }

  // The other number receives one later: it comes first, under any spelling of the name.
  sendSms(sim, numbers[1], "+15550101", "DROVIK: 5106 is your verification code");
  for (const std::string spelling : {"Drovik", "'drovik'", "'DRO VIK'"}) {
    const auto found = runJson(sim, "numbers receiveSms --service " + spelling);
    ASSERT_EQ(found.size(), 2u) << spelling << found.dump(1);
    EXPECT_NE(found[0]["number"].get<std::string>().find(numbers[1].substr(1)), std::string::npos) << found.dump(1);
    EXPECT_EQ(found[0]["service"], "DROVIK");
    EXPECT_EQ(found[1]["service"], "Drovik");
    EXPECT_GE(found[0]["lastSeen"].get<std::string>(), found[1]["lastSeen"].get<std::string>());
    EXPECT_TRUE(found[0]["smsList"].is_array());
  }
  EXPECT_EQ(runJson(sim, "numbers receiveSms --service Nosuchservice"), json::array());

  // The history holds both messages with their codes, newest first, whatever was loaded since.
  const auto kept = runJson(sim, "history --service drovik");
  ASSERT_EQ(kept.size(), 2u) << kept.dump(1);
  EXPECT_EQ(kept[0]["code"], "5106");
  EXPECT_EQ(kept[1]["code"], "482913");
  EXPECT_EQ(kept[1]["text"], "Your Drovik code is 482913");
  EXPECT_EQ(kept[1]["source"], "receiveSms");
  EXPECT_GE(kept[0]["firstSeen"].get<std::string>(), kept[1]["firstSeen"].get<std::string>());
  const auto all = runJson(sim, "history");
  EXPECT_GT(all.size(), 2u);  // the simulator's own messages too, never twice
  std::set<std::string> distinct;
  for (const auto& e : all) distinct.insert(e["number"].get<std::string>() + "\n" + e["text"].get<std::string>());
  EXPECT_EQ(distinct.size(), all.size());
  for (const auto& e : runJson(sim, "history --code-only")) EXPECT_TRUE(e["code"].is_string()) << e.dump();
  EXPECT_EQ(runJson(sim, "history --since 1h --service Drovik").size(), 2u);
  EXPECT_EQ(runJson(sim, "history --since 1h30m --service Drovik").size(), 2u);

  for (const std::string bad : {"banana", "5x", "1h30", "-5m", "99999999999d"}) {
    EXPECT_EQ(runCli(sim, "history --since " + bad).status, 2) << bad;
  }
}

TEST(HistoryCli, OneNumbersMessagesAndAMailboxAreKeptTooAndNothingWhileOff) {
  nimbrel::test::ScopedConfigHome home;
  SimProcess sim;
  const auto numbers = twoNumbers(sim);
  ASSERT_FALSE(numbers.empty());
  sendSms(sim, numbers[0], "Mirelle", "Code 7731");
  ASSERT_EQ(runCli(sim, "messages receiveSms " + sim.url("receiveSms") + "sms/" + numbers[0]).status, 0);
  const auto mirelle = runJson(sim, "history --service mirelle");
  ASSERT_EQ(mirelle.size(), 1u);
  EXPECT_EQ(mirelle[0]["code"], "7731");
  // Listed with `numbers` before, the message is filed under the number, not its page.
  EXPECT_NE(mirelle[0]["number"].get<std::string>().find(numbers[0].substr(1)), std::string::npos) << mirelle[0].dump();
  EXPECT_EQ(mirelle[0]["number"].get<std::string>().find("http"), std::string::npos);

  const std::string address = "history@inbox.sim.test";
  auto res = sim.client("mail").Post("/sim/mail", httplib::Params{{"address", address},
                                                                  {"from", "Pellumo <hi@pellumo.test>"},
                                                                  {"subject", "Your code"},
                                                                  {"text", "Use 551903 to sign in."}});
  ASSERT_TRUE(res && res->status == 200);
  ASSERT_EQ(runCli(sim, "mail list " + address).status, 0);
  const auto mail = runJson(sim, "history --service Pellumo");
  ASSERT_EQ(mail.size(), 1u) << runJson(sim, "history").dump(1);
  EXPECT_EQ(mail[0]["number"], address);
  EXPECT_EQ(mail[0]["source"], "mail");
  EXPECT_EQ(mail[0]["code"], "551903");

  // Switched off (in the settings the application shares), the tool keeps nothing new.
  ASSERT_TRUE(tolvane::platform::PreferencesStore::standard()->setBool("history_enabled", false));
  tolvane::platform::PreferencesStore::closeSharedForTesting();
  const auto before = runJson(sim, "history").size();
  sendSms(sim, numbers[0], "Noctavo", "Code 4410");
  const auto services = runJson(sim, "services receiveSms");
  const json* noctavo = withService(services, "Noctavo");
  ASSERT_NE(noctavo, nullptr);
  EXPECT_TRUE((*noctavo)["lastSeen"].is_null());  // the history does not know it
  EXPECT_EQ(runJson(sim, "history").size(), before);
  EXPECT_EQ(runJson(sim, "history --service Noctavo"), json::array());
}

// A damaged history is set aside and the command goes on: its output and exit status are those
// of the load.
TEST(HistoryCli, ADamagedHistoryNeitherStopsNorFailsACommand) {
  nimbrel::test::ScopedConfigHome home;
  const auto file = home.path() / "data" / "nimbrel" / "history.sqlite3";
  std::filesystem::create_directories(file.parent_path());
  std::ofstream(file, std::ios::binary) << "this is not a database";
  SimProcess sim;
  const auto errors = home.path() / "errors";
  const auto result = runCli(sim, "numbers receiveSms", errors.string());
  EXPECT_EQ(result.status, 0);
  EXPECT_FALSE(json::parse(result.out).empty());
  std::ifstream in(errors);
  const std::string said((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
  EXPECT_NE(said.find("history"), std::string::npos) << said;
  EXPECT_FALSE(runJson(sim, "history").empty());
  bool setAside = false;
  for (const auto& item : std::filesystem::directory_iterator(file.parent_path())) {
    setAside = setAside || item.path().filename().string().starts_with("history.sqlite3.damaged-");
  }
  EXPECT_TRUE(setAside);
}

}  // namespace
