// SPDX-FileCopyrightText: 2026 The Nimbrel developers
// SPDX-License-Identifier: Apache-2.0

#include <gtest/gtest.h>

#include "support/LoopbackServer.h"
#include "support/TestEnvironment.h"
#include <sys/wait.h>

#include <array>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <nlohmann/json.hpp>
#include <string>
#include <vector>

#include "tolvane/Configuration.h"
#include "tolvane/sources/ServerType.h"

namespace {

// Runs the command-line tool with arguments and added environment settings; standard error is
// dropped.
nimbrel::test::CommandResult runCli(const std::string& args, const std::vector<std::string>& environment = {}) {
  return nimbrel::test::runCommand(nimbrel::test::withEnvironment(environment) + TOLVANE_CLI + " " + args +
                                   " 2>/dev/null");
}

// Runs it with standard output dropped; `out` holds what it wrote to standard error.
nimbrel::test::CommandResult runCliErrors(const std::string& args) {
  return nimbrel::test::runCommand(std::string(TOLVANE_CLI) + " " + args + " 2>&1 >/dev/null </dev/null");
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
  EXPECT_TRUE(json.at("sim7Site").is_string());
  EXPECT_TRUE(json.at("mail").is_string());
}

TEST(Cli, ConfigPrintsTheAddressesTheEnvironmentSets) {
  const auto run =
      runCli("config", {"NIMBREL_MAIL_URL=http://127.0.0.1:9/mail/",
                        "NIMBREL_SIM7_SITE_ADDRESS=", "NIMBREL_ONLINESIM_URL=https://numbers.example.test/api/"});
  ASSERT_EQ(run.status, 0);
  const auto json = nlohmann::json::parse(run.out);
  EXPECT_EQ(json.at("mail"), "http://127.0.0.1:9/mail/");
  EXPECT_EQ(json.at("onlineSim"), "https://numbers.example.test/api/");
  // Unset or empty: the compiled-in value.
  EXPECT_EQ(json.at("sim7Site"), tolvane::ServiceAddresses{}.sim7Site);
  EXPECT_EQ(json.at("sim7"), tolvane::rawValue(tolvane::ServerType::sim7));
}

TEST(Cli, ConfigNeverPrintsAPassword) {
  const auto run = runCli("config", {"NIMBREL_MAIL_URL=http://user:secret@127.0.0.1:9/mail/"});
  ASSERT_EQ(run.status, 0);
  EXPECT_EQ(run.out.find("secret"), std::string::npos) << run.out;
  EXPECT_EQ(nlohmann::json::parse(run.out).at("mail"), "http://user:***@127.0.0.1:9/mail/");
  const auto refused = nimbrel::test::runCommand(
      nimbrel::test::withEnvironment({"NIMBREL_MAIL_URL=http://user:secret@127.0.0.1:99999/"}) + TOLVANE_CLI +
      " config 2>&1");
  EXPECT_EQ(refused.status, 2);
  EXPECT_EQ(refused.out.find("secret"), std::string::npos) << refused.out;
  EXPECT_NE(refused.out.find("NIMBREL_MAIL_URL (mail)"), std::string::npos) << refused.out;
}

TEST(Cli, UnusableAddressesInTheEnvironmentAreUsageErrors) {
  for (const char* setting : {"NIMBREL_MAIL_URL=http://127.0.0.1:9/mail", "NIMBREL_SIM7_URL=ftp://127.0.0.1/",
                              "NIMBREL_RECEIVESMS_URL=127.0.0.1:47804/", "NIMBREL_SMSONLINE_URL=http:///"}) {
    const std::string variable = std::string(setting).substr(0, std::string(setting).find('='));
    const auto run =
        nimbrel::test::runCommand(nimbrel::test::withEnvironment({setting}) + TOLVANE_CLI + " config 2>&1");
    EXPECT_EQ(run.status, 2) << setting;
    EXPECT_NE(run.out.find("tolvane: 'config' not run: " + variable), std::string::npos) << run.out;
  }
}

TEST(Cli, ConfigShowsWhereEachAddressCameFromAndABadSettingNamesItsKey) {
  nimbrel::test::ScopedConfigHome home;  // the settings file lives under XDG_CONFIG_HOME
  const auto file = home.path() / "nimbrel" / "addresses.conf";
  std::filesystem::create_directories(file.parent_path());
  std::ofstream(file) << "# moved services\nmail = http://127.0.0.1:9/mail/\nonlineSim = http://127.0.0.1:9/api/\n";
  const auto run = runCli("config", {"NIMBREL_ONLINESIM_URL=http://127.0.0.1:10/api/"});
  ASSERT_EQ(run.status, 0);
  const auto json = nlohmann::json::parse(run.out);
  EXPECT_EQ(json.at("mail"), "http://127.0.0.1:9/mail/");
  EXPECT_EQ(json.at("onlineSim"), "http://127.0.0.1:10/api/");
  EXPECT_EQ(json.at("origins").at("mail"), file.string() + " line 2");
  EXPECT_EQ(json.at("origins").at("onlineSim"), "environment NIMBREL_ONLINESIM_URL");
  EXPECT_EQ(json.at("origins").at("sim7"), "compiled in");
  EXPECT_EQ(json.at("origins").at("sim7Site"), "compiled in");
  EXPECT_EQ(json.at("settingsFile"), file.string());

  std::ofstream(file) << "mail = http://127.0.0.1:9/mail\n";
  // A bad line ends every command that reaches a service, naming the command, file, line and key.
  const struct {
    std::string args;
    std::string command;  // empty: it reaches no service and runs
  } commands[] = {
      {"config", "config"}, {"mail new", "mail new"}, {"numbers sim7", "numbers"}, {"status --recorded", ""}};
  for (const auto& [args, command] : commands) {
    const auto refused = nimbrel::test::runCommand(std::string(TOLVANE_CLI) + " " + args + " 2>&1");
    EXPECT_EQ(refused.status, command.empty() ? 0 : 2) << args << ": " << refused.out;
    if (!command.empty()) {
      EXPECT_NE(refused.out.find("tolvane: '" + command + "' not run: " + file.string() +
                                 " line 1: mail is not an http or https URL"),
                std::string::npos)
          << refused.out;
    }
  }
  // Commands that reach no service still work.
  const auto code = nimbrel::test::runCommand("echo '\"code 482913\"' | " + std::string(TOLVANE_CLI) + " code");
  EXPECT_EQ(code.status, 0);
  std::ofstream(file) << "mial = http://127.0.0.1:9/\n";
  const auto unknown = nimbrel::test::runCommand(std::string(TOLVANE_CLI) + " config 2>&1");
  EXPECT_EQ(unknown.status, 2);
  EXPECT_NE(unknown.out.find("unknown key \"mial\""), std::string::npos) << unknown.out;
}

TEST(Cli, UnknownCommandsExitWithUsage) {
  EXPECT_EQ(runCli("no-such-command").status, 2);
  EXPECT_EQ(runCli("").status, 2);
}

TEST(Cli, VersionAndHelpGoToStandardOutput) {
  const auto version = runCli("--version");
  EXPECT_EQ(version.status, 0);
  EXPECT_EQ(version.out, std::string("tolvane ") + tolvane::config::kVersion + "\n");

  // Each command's help names its own arguments and none of another command's.
  const struct {
    const char* args;
    std::vector<std::string> shows;
  } helps[] = {
      {"--help", {"Usage: tolvane", "config", "parse", "numbers", "messages", "mail", "--version"}},
      {"-h", {"Usage: tolvane", "parse"}},
      {"--help-all", {"Usage: tolvane", "SOURCE KIND [FILE]", "SOURCE SMSURL", "ID ADDRESS"}},
      {"config --help", {"Usage: tolvane config"}},
      {"parse --help",
       {"Usage: tolvane parse [OPTIONS] SOURCE KIND [FILE]", "sim7, onlineSim, smsOnline or receiveSms"}},
      {"numbers --help", {"Usage: tolvane numbers [OPTIONS] [SOURCE...]"}},
      {"messages --help", {"Usage: tolvane messages [OPTIONS] SOURCE SMSURL"}},
      {"mail --help", {"Usage: tolvane mail [OPTIONS] SUBCOMMAND", "new", "list", "read"}},
      {"mail new --help", {"Usage: tolvane mail new"}},
      {"mail list --help", {"Usage: tolvane mail list [OPTIONS] ADDRESS"}},
      {"mail read --help", {"Usage: tolvane mail read [OPTIONS] ID ADDRESS"}},
      // A command's help lists its options, those it shares with its parent command included.
      {"wait sms --help",
       {"Usage: tolvane wait sms [OPTIONS] SOURCE SMSURL", "--match REGEX", "--timeout SECONDS", "--interval SECONDS",
        "--code-only", "-v,--verbose", "-q,--quiet"}},
      {"code --help", {"--text"}},
      {"status --help", {"--recorded", "--timeout SECONDS"}},
  };
  for (const auto& help : helps) {
    const auto run = runCli(help.args);
    EXPECT_EQ(run.status, 0) << help.args;
    for (const auto& text : help.shows) EXPECT_NE(run.out.find(text), std::string::npos) << help.args << ": " << text;
  }
  EXPECT_EQ(runCli("parse --help").out.find("ADDRESS"), std::string::npos);
}

TEST(Cli, HelpCommandShowsTheHelpOfTheCommandNamed) {
  const auto trimmed = [](std::string text) {
    while (!text.empty() && text.back() == '\n') text.pop_back();
    return text;
  };
  const struct {
    const char* help;
    const char* same;
  } cases[] = {{"help", "--help"},
               {"help mail", "mail --help"},
               {"help mail read", "mail read --help"},
               {"help wait sms", "wait sms --help"},
               {"help code", "code -h"},
               {"help help", "help --help"}};
  for (const auto& c : cases) {
    const auto run = runCli(c.help);
    EXPECT_EQ(run.status, 0) << c.help;
    EXPECT_FALSE(trimmed(run.out).empty()) << c.help;
    EXPECT_EQ(trimmed(run.out), trimmed(runCli(c.same).out)) << c.help;
  }
}

TEST(Cli, UsageErrorsNameTheWrongArgument) {
  // Each wrong command line exits with 2, prints nothing on standard output and names on
  // standard error what is wrong, in a single message rather than the whole usage.
  const struct {
    const char* args;
    const char* names;
  } cases[] = {
      {"no-such-command", "unknown command 'no-such-command'"},
      {"mail post", "unknown command 'post'"},
      {"mail", "tolvane mail: A subcommand is required"},
      {"config extra", "not expected: extra"},
      {"parse nowhere numbers", "SOURCE: unknown source 'nowhere'"},
      {"parse sim7", "KIND is required"},
      {"parse sim7 everything", "KIND: expected 'numbers' or 'messages', not 'everything'"},
      {"parse sim7 numbers - more", "not expected: more"},
      {"numbers sim7 nowhere", "SOURCE: unknown source 'nowhere'"},
      {"messages sim7", "SMSURL is required"},
      {"mail list", "ADDRESS is required"},
      {"mail list a b", "not expected: b"},
      {"mail read 12", "ADDRESS is required"},
      {"mail read 0x10 a@b.c", "ID: '0x10' is not a message id"},
      {"mail read 1e3 a@b.c", "ID: '1e3' is not a message id"},
      {"--no-such-option", "unknown option '--no-such-option'"},
      {"mail --no-such-option", "unknown option '--no-such-option'"},
      {"parse --nothing sim7 numbers", "--nothing"},
      // A mistyped command: the nearest one, when one is near.
      {"nubmers", "unknown command 'nubmers'; did you mean 'numbers'?"},
      {"stat", "unknown command 'stat'; did you mean 'status'?"},
      {"Config", "unknown command 'Config'; did you mean 'config'?"},
      {"mail raed", "unknown command 'raed'; did you mean 'read'?"},
      {"wait sm", "unknown command 'sm'; did you mean 'sms'?"},
      {"xyz", "unknown command 'xyz'\n"},
      {"help nubmers", "help: unknown command 'nubmers'; did you mean 'numbers'?"},
      {"help mail raed", "help: unknown command 'raed'; did you mean 'read'?"},
      {"help config extra", "help: 'tolvane config' has no command 'extra'"},
  };
  for (const auto& wrong : cases) {
    const auto run = runCli(wrong.args);
    EXPECT_EQ(run.status, 2) << wrong.args;
    EXPECT_TRUE(run.out.empty()) << wrong.args;
    const auto errors = runCliErrors(wrong.args).out;
    EXPECT_NE(errors.find(wrong.names), std::string::npos) << wrong.args << " printed: " << errors;
    EXPECT_EQ(errors.find("Subcommands:"), std::string::npos) << wrong.args << " printed the whole usage";
  }
}

// The HTTP and keychain libraries, with the dozens behind them, are opened by the first request:
// a command that reaches no service starts without them. The dynamic linker's own report
// (LD_DEBUG=files) names every shared object a run loads.
TEST(Cli, OnlyCommandsThatMakeRequestsLoadTheHttpLibrary) {
  const auto loads = [](const std::string& args, const std::vector<std::string>& environment = {}) {
    auto settings = environment;
    settings.push_back("LD_DEBUG=files");
    return nimbrel::test::runCommand(nimbrel::test::withEnvironment(settings) + TOLVANE_CLI + " " + args +
                                     " 2>&1 >/dev/null </dev/null")
        .out;
  };
  for (const char* args : {"--version", "--help", "config", "help numbers", "code", "parse receiveSms numbers"}) {
    const auto loaded = loads(args);
    EXPECT_NE(loaded.find("file=libtolvane.so"), std::string::npos) << args << " printed: " << loaded;
    for (const char* library : {"libcurl", "libsecret", "libglib", "libgio"}) {
      EXPECT_EQ(loaded.find(std::string("file=") + library), std::string::npos) << args << " loaded " << library;
    }
  }
  const std::string url = "http://127.0.0.1:" + std::to_string(nimbrel::test::unusedLoopbackPort()) + "/sms/1/";
  const auto request = loads("messages receiveSms " + url);
  EXPECT_NE(request.find("file=libcurl.so.4"), std::string::npos) << request;
  EXPECT_EQ(request.find("file=libsecret"), std::string::npos) << request;
}

// Where the HTTP library cannot be loaded, a command that makes requests fails naming it.
TEST(Cli, AnUnloadableHttpLibraryIsNamedByTheCommandsThatNeedIt) {
  const auto folder = std::filesystem::path(testing::TempDir()) / "unloadable-http-library";
  std::filesystem::create_directories(folder);
  std::ofstream(folder / "libcurl.so.4").close();  // not a library
  const std::vector<std::string> environment = {"LD_LIBRARY_PATH=" + folder.string()};
  const auto request = nimbrel::test::runCommand(nimbrel::test::withEnvironment(environment) + TOLVANE_CLI +
                                                 " messages receiveSms http://127.0.0.1:9/sms/1/ 2>&1 >/dev/null");
  EXPECT_EQ(request.status, 1);
  EXPECT_NE(request.out.find("libcurl.so.4 cannot be loaded"), std::string::npos) << request.out;
  EXPECT_EQ(runCli("config", environment).status, 0);
  std::filesystem::remove_all(folder);
}
