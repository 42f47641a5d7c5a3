// SPDX-FileCopyrightText: 2026 The Nimbrel developers
// SPDX-License-Identifier: Apache-2.0

// tolvane parse / numbers / messages: JSON on standard output, exit 2 for bad usage.
#include <gtest/gtest.h>

#include "support/TestEnvironment.h"
#include <sys/wait.h>

#include <array>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <nlohmann/json.hpp>
#include <string>

#include "tolvane/Configuration.h"

namespace {

// Runs the command-line tool with arguments and added environment settings; standard error is
// dropped.
nimbrel::test::CommandResult runCli(const std::string& args, const std::vector<std::string>& environment = {}) {
  return nimbrel::test::runCommand(nimbrel::test::withEnvironment(environment) + TOLVANE_CLI + " " + args +
                                   " 2>/dev/null");
}

class TempFile {
 public:
  explicit TempFile(const std::string& content)
      : path_(std::filesystem::temp_directory_path() /
              ("tolvane-cli-" + std::to_string(::getpid()) + "-" + std::to_string(counter_++))) {
    std::ofstream(path_, std::ios::binary) << content;
  }
  ~TempFile() { std::filesystem::remove(path_); }
  std::string path() const { return path_.string(); }

 private:
  static inline int counter_ = 0;
  std::filesystem::path path_;
};

TEST(NumberCli, ParsePrintsRecordsInPageOrder) {
  const std::string listing = tolvane::config::kSmsOnlineUrl;
  TempFile page("<a class=\"numbersNavigation\" href=\"" + listing + "447400123456\">x</a>" +
                "<a class=\"numbersNavigation\" href=\"" + listing + "79161234567\">y</a>");
  const auto run = runCli("parse smsOnline numbers " + page.path());
  ASSERT_EQ(run.status, 0);
  const auto json = nlohmann::json::parse(run.out);
  ASSERT_EQ(json.size(), 2u);
  EXPECT_EQ(json[0], (nlohmann::json{{"number", "447400123456"},
                                     {"country", "44"},
                                     {"smsUrl", listing + "447400123456"},
                                     {"serverType", "smsOnline"}}));
  EXPECT_EQ(json[1]["country"], "7");

  TempFile rows("<tbody><td>Bank</td><td>code \xff 1</td></tbody>");  // not UTF-8: replaced, not fatal
  const auto messages = runCli("parse sim7 messages - < " + rows.path());
  ASSERT_EQ(messages.status, 0);
  const auto list = nlohmann::json::parse(messages.out);
  ASSERT_EQ(list.size(), 1u);
  EXPECT_EQ(list[0]["sender"], "Bank");

  EXPECT_EQ(nlohmann::json::parse(runCli("parse receiveSms numbers /dev/null").out).size(), 24u);
}

TEST(NumberCli, ParseOfTheServiceAnswers) {
  TempFile numbers(
      R"({"response":"1","numbers":[{"number":"9161234567","country":7,"updated_at":"t","data_humans":"d",)"
      R"("full_number":"+79161234567","country_text":"Russia"}]})");
  auto json = nlohmann::json::parse(runCli("parse onlineSim numbers " + numbers.path()).out);
  ASSERT_EQ(json.size(), 1u);
  EXPECT_EQ(json[0]["smsUrl"], "9161234567");
  EXPECT_EQ(json[0]["serverType"], "onlineSim");

  TempFile messages(R"({"response":1,"messages":{"data":[{"text":"<b>12</b>","in_number":"Bank"}]}})");
  json = nlohmann::json::parse(runCli("parse onlineSim messages " + messages.path()).out);
  EXPECT_EQ(json, (nlohmann::json::array({{{"sender", "Bank"}, {"text", "12"}}})));

  // An answer that does not decode is unreadable input, not an empty list.
  TempFile broken("{\"response\":");
  const auto run = runCli("parse onlineSim numbers " + broken.path());
  EXPECT_EQ(run.status, 2);
  EXPECT_TRUE(run.out.empty());
}

TEST(NumberCli, BadUsageExitsWithTwo) {
  for (const char* args : {"parse", "parse nowhere numbers /dev/null", "parse sim7 everything /dev/null",
                           "parse sim7 numbers /no/such/file", "parse sim7 numbers /tmp", "numbers sim7 nowhere",
                           "messages sim7", "messages nowhere http://127.0.0.1:1/",
                           // Endless input is refused at the network layer's size limit, not read on.
                           "parse sim7 numbers /dev/zero", "parse onlineSim numbers - < /dev/zero"}) {
    const auto run = runCli(args);
    EXPECT_EQ(run.status, 2) << args;
    EXPECT_TRUE(run.out.empty()) << args;
  }
}

}  // namespace
