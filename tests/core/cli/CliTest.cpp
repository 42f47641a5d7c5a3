#include <gtest/gtest.h>

#include "support/TestEnvironment.h"
#include <sys/wait.h>

#include <array>
#include <cstdio>
#include <nlohmann/json.hpp>
#include <string>

#include "tolvane/sources/ServerType.h"

namespace {

// Runs the command-line tool with arguments; standard error is dropped.
nimbrel::test::CommandResult runCli(const std::string& args) {
  return nimbrel::test::runCommand(std::string(TOLVANE_CLI) + " " + args + " 2>/dev/null");
}

}  // namespace

TEST(Cli, ConfigPrintsTheCompiledInAddresses) {
  const auto run = runCli("config");
  ASSERT_EQ(run.status, 0);
  const auto json = nlohmann::json::parse(run.out);
  EXPECT_EQ(json.at("sim7"), tolvane::rawValue(tolvane::ServerType::sim7));
  EXPECT_EQ(json.at("onlineSim"), tolvane::rawValue(tolvane::ServerType::onlineSim));
  EXPECT_EQ(json.at("smsOnline"), tolvane::rawValue(tolvane::ServerType::smsOnline));
  EXPECT_EQ(json.at("receiveSms"), tolvane::rawValue(tolvane::ServerType::receiveSms));
  EXPECT_TRUE(json.at("sim7SiteAddress").is_string());
  EXPECT_TRUE(json.at("mail").is_string());
}

TEST(Cli, UnknownCommandsExitWithUsage) {
  EXPECT_EQ(runCli("no-such-command").status, 2);
  EXPECT_EQ(runCli("").status, 2);
}
