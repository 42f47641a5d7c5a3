// SPDX-FileCopyrightText: 2026 The Nimbrel developers
// SPDX-License-Identifier: Apache-2.0

// The command-line tool against the simulator. Failing, whatever could be read is printed, every
// source or mailbox that could not be read is named with its cause on standard error, and the
// exit status is 1.
#include <gtest/gtest.h>

#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <nlohmann/json.hpp>
#include <optional>
#include <ostream>
#include <sstream>
#include <string>
#include <vector>

#include "support/SimProcess.h"
#include "support/TestEnvironment.h"

namespace {

struct Run {
  int status;
  std::string out;
  std::string err;
};

// Runs the tool with arguments against the simulator `sim`, keeping standard output and standard
// error apart.
Run runCli(const nimbrel::test::SimProcess& sim, const std::string& args) {
  static int counter = 0;
  const auto errFile = std::filesystem::temp_directory_path() /
                       ("tolvane-cli-err-" + std::to_string(::getpid()) + "-" + std::to_string(counter++));
  const auto result = nimbrel::test::runCommand(nimbrel::test::withEnvironment(sim.environment()) + TOLVANE_CLI + " " +
                                                args + " 2>'" + errFile.string() + "'");
  std::ifstream in(errFile);
  std::stringstream err;
  err << in.rdbuf();
  std::filesystem::remove(errFile);
  return {result.status, result.out, err.str()};
}

// The lines of standard error that the tool itself wrote (not the library's log lines).
std::vector<std::string> toolLines(const std::string& err) {
  std::vector<std::string> lines;
  std::istringstream in(err);
  for (std::string line; std::getline(in, line);) {
    if (line.starts_with("tolvane: ")) lines.push_back(line);
  }
  return lines;
}

bool names(const std::vector<std::string>& lines, const std::string& start) {
  for (const auto& line : lines) {
    if (line.starts_with(start) && line.size() > start.size()) return true;
  }
  return false;
}

struct Fault {
  const char* name;
  // Whether the request for a scraped page fails too (no value: either). Random text served as a
  // page fails too: it is no page, so it cannot be read.
  std::optional<bool> pagesFail;
};
void PrintTo(const Fault& fault, std::ostream* out) { *out << fault.name; }

class CliUnderFault : public testing::TestWithParam<Fault> {};

TEST_P(CliUnderFault, NamesEachSourceAndMailboxThatFailedAndExitsWithOne) {
  nimbrel::test::ScopedConfigHome home;  // where the tool keeps each source's status
  nimbrel::test::SimProcess sim({"--fault", GetParam().name});

  const auto numbers = runCli(sim, "numbers sim7 onlineSim");
  EXPECT_EQ(numbers.status, 1) << numbers.err;
  EXPECT_TRUE(nlohmann::json::parse(numbers.out).is_array()) << numbers.out;  // what could be read
  const auto numberLines = toolLines(numbers.err);
  EXPECT_TRUE(names(numberLines, "tolvane: onlineSim: ")) << numbers.err;
  if (GetParam().pagesFail) EXPECT_EQ(names(numberLines, "tolvane: sim7: "), *GetParam().pagesFail) << numbers.err;

  const auto created = runCli(sim, "mail new");
  EXPECT_EQ(created.status, 1);
  EXPECT_EQ(nlohmann::json::parse(created.out), nlohmann::json::array());
  EXPECT_TRUE(names(toolLines(created.err), "tolvane: new mailboxes: ")) << created.err;

  const auto listed = runCli(sim, "mail list user0@inbox.sim.test");
  EXPECT_EQ(listed.status, 1);
  EXPECT_EQ(nlohmann::json::parse(listed.out), nlohmann::json::array());
  EXPECT_TRUE(names(toolLines(listed.err), "tolvane: user0@inbox.sim.test: ")) << listed.err;

  const auto read = runCli(sim, "mail read 1 user0@inbox.sim.test");
  EXPECT_EQ(read.status, 1);
  EXPECT_TRUE(read.out.empty());
  EXPECT_TRUE(names(toolLines(read.err), "tolvane: user0@inbox.sim.test, message 1: ")) << read.err;
}

INSTANTIATE_TEST_SUITE_P(Faults, CliUnderFault,
                         testing::Values(Fault{"refuse", true}, Fault{"reset", true}, Fault{"garbage", true},
                                         Fault{"invalid-utf8", true}),
                         [](const testing::TestParamInfo<Fault>& info) {
                           std::string name = info.param.name;
                           for (auto& c : name) c = c == '-' ? '_' : c;
                           return name;
                         });

TEST(CliWithoutFault, ExitsWithZeroAndSaysNothing) {
  nimbrel::test::ScopedConfigHome home;  // where the tool keeps each source's status
  nimbrel::test::SimProcess sim({"--seed", "4"});
  const auto numbers = runCli(sim, "numbers sim7 onlineSim");
  EXPECT_EQ(numbers.status, 0) << numbers.err;
  EXPECT_TRUE(toolLines(numbers.err).empty()) << numbers.err;
  const auto created = runCli(sim, "mail new");
  EXPECT_EQ(created.status, 0);
  EXPECT_TRUE(toolLines(created.err).empty()) << created.err;
}

TEST(CliWithoutFault, PrintsNumbersAndMessagesFromTheSimulator) {
  nimbrel::test::ScopedConfigHome home;
  nimbrel::test::SimProcess sim({"--seed", "3"});
  const auto run = runCli(sim, "numbers receiveSms onlineSim");
  ASSERT_EQ(run.status, 0) << run.err;
  const auto json = nlohmann::json::parse(run.out);  // log lines stay off standard output
  ASSERT_EQ(json.size(), 31u);
  EXPECT_EQ(json[0]["serverType"], "receiveSms");
  EXPECT_EQ(json[30]["serverType"], "onlineSim");
  EXPECT_FALSE(json[0]["smsList"].empty());
  EXPECT_FALSE(json[30]["smsList"].empty());

  EXPECT_EQ(json[0]["smsUrl"].get<std::string>().rfind(sim.addresses().receiveSms, 0), 0u) << json[0]["smsUrl"];
  const auto one = runCli(sim, "messages receiveSms " + json[0]["smsUrl"].get<std::string>());
  ASSERT_EQ(one.status, 0) << one.err;
  EXPECT_FALSE(nlohmann::json::parse(one.out).empty());
}

}  // namespace
