// SPDX-FileCopyrightText: 2026 The Nimbrel developers
// SPDX-License-Identifier: Apache-2.0

// What the tool says on standard error (nothing on success by default; the library's log lines
// with -v; only errors with -q; progress on a terminal alone), and its exit statuses with the one
// line that names what failed and why.
#include <gtest/gtest.h>
#include <httplib.h>
#include <pty.h>
#include <sys/wait.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <nlohmann/json.hpp>
#include <sstream>
#include <string>
#include <vector>

#include "support/LoopbackServer.h"
#include "support/TestEnvironment.h"

namespace {

using nimbrel::test::LoopbackServer;

struct Run {
  int status;
  std::string out;
  std::string err;
};

// Runs the tool with arguments and added environment settings, keeping standard output and
// standard error apart.
Run runCli(const std::string& args, const std::vector<std::string>& environment = {}) {
  static int counter = 0;
  const auto errFile = std::filesystem::temp_directory_path() /
                       ("tolvane-output-err-" + std::to_string(::getpid()) + "-" + std::to_string(counter++));
  const auto result = nimbrel::test::runCommand(nimbrel::test::withEnvironment(environment) + TOLVANE_CLI + " " + args +
                                                " 2>'" + errFile.string() + "' </dev/null");
  std::ifstream in(errFile);
  std::stringstream err;
  err << in.rdbuf();
  std::filesystem::remove(errFile);
  return {result.status, result.out, err.str()};
}

std::vector<std::string> lines(const std::string& text) {
  std::vector<std::string> out;
  std::istringstream in(text);
  for (std::string line; std::getline(in, line);) out.push_back(line);
  return out;
}

// A mail service on loopback: new mailboxes, an empty mailbox, and "Message not found" for every
// message; or, failing, status 500 to everything.
class MailService {
 public:
  explicit MailService(bool failing = false) {
    server_.server().Get("/mail/", [failing](const httplib::Request& req, httplib::Response& res) {
      if (failing) {
        res.status = 500;
        return;
      }
      const std::string action = req.get_param_value("action");
      if (action == "genRandomMailbox") {
        res.set_content(R"(["a1@box.test","a2@box.test"])", "application/json");
      } else if (action == "getMessages") {
        res.set_content("[]", "application/json");
      } else {
        res.set_content(R"("Message not found")", "application/json");
      }
    });
    server_.start();
  }
  std::vector<std::string> environment() const { return {"NIMBREL_MAIL_URL=" + server_.url("/mail/")}; }

 private:
  LoopbackServer server_;
};

TEST(OutputCli, QuietByDefaultLogLinesWithVerboseOnlyErrorsWithQuiet) {
  MailService service;
  const auto plain = runCli("mail new", service.environment());
  ASSERT_EQ(plain.status, 0) << plain.err;
  EXPECT_EQ(nlohmann::json::parse(plain.out), nlohmann::json::parse(R"(["a1@box.test","a2@box.test"])"));
  EXPECT_EQ(plain.err, "");

  // The library's log lines, on standard error; the JSON stays clean. -v stands before or after
  // the command.
  for (const char* args : {"-v mail new", "mail new --verbose", "mail -v new"}) {
    const auto verbose = runCli(args, service.environment());
    ASSERT_EQ(verbose.status, 0) << args;
    EXPECT_EQ(nlohmann::json::parse(verbose.out).size(), 2u) << args;
    EXPECT_NE(verbose.err.find("-- [info] "), std::string::npos) << args << ": " << verbose.err;
  }

  const auto quiet = runCli("-q mail new", service.environment());
  EXPECT_EQ(quiet.status, 0);
  EXPECT_EQ(quiet.err, "");

  const auto both = runCli("-q mail new -v", service.environment());
  EXPECT_EQ(both.status, 2);
  EXPECT_TRUE(both.out.empty());
  EXPECT_NE(both.err.find("--quiet: cannot go with --verbose"), std::string::npos) << both.err;
}

TEST(OutputCli, FailuresAreOneLineEachWarningsAreSilencedByQuiet) {
  MailService failing(true);
  // An error: one line of the tool naming what and why, whatever the verbosity; no log lines.
  for (const char* args : {"mail new", "-q mail new"}) {
    const auto run = runCli(args, failing.environment());
    EXPECT_EQ(run.status, 1) << args;
    EXPECT_EQ(lines(run.err), std::vector<std::string>{"tolvane: new mailboxes: HTTP status 500"}) << args;
  }

  // A wait whose looks fail warns at each one; -q leaves the error at the end alone.
  const std::string wait = "wait mail a@box.test --timeout 0.3 --interval 0.05";
  const auto warned = runCli(wait, failing.environment());
  EXPECT_EQ(warned.status, 1);
  EXPECT_NE(warned.err.find("HTTP status 500; next look in"), std::string::npos) << warned.err;
  const auto quiet = runCli("-q " + wait, failing.environment());
  EXPECT_EQ(quiet.status, 1);
  EXPECT_EQ(
      lines(quiet.err),
      std::vector<std::string>{"tolvane: could not read the messages before the time-out: a@box.test: HTTP status 500"})
      << quiet.err;
}

// Runs the tool with standard error on a pseudo-terminal; returns all it drew there.
std::string runOnTerminal(const std::string& args, const std::vector<std::string>& environment) {
  int terminal = -1;
  const pid_t child = ::forkpty(&terminal, nullptr, nullptr, nullptr);
  if (child == 0) {
    // Standard output goes nowhere; standard error stays on the terminal.
    const std::string command = nimbrel::test::withEnvironment(environment) + TOLVANE_CLI + " " + args + " >/dev/null";
    ::execl("/bin/sh", "sh", "-c", command.c_str(), static_cast<char*>(nullptr));
    ::_exit(127);
  }
  std::string drawn;
  char buffer[4096];
  for (;;) {
    const ssize_t n = ::read(terminal, buffer, sizeof buffer);
    if (n <= 0) break;  // EIO once the child has closed its end
    drawn.append(buffer, static_cast<std::size_t>(n));
  }
  ::close(terminal);
  int status = 0;
  ::waitpid(child, &status, 0);
  return drawn;
}

TEST(OutputCli, ProgressOnlyOnATerminalAndNotWithQuiet) {
  // Every source refuses, so that the load ends at once, with its progress drawn.
  LoopbackServer sources;
  sources.server().Get(".*", [](const httplib::Request&, httplib::Response& res) { res.status = 503; });
  sources.start();
  std::vector<std::string> environment;
  for (const char* variable : {"NIMBREL_SIM7_URL", "NIMBREL_ONLINESIM_URL", "NIMBREL_SMSONLINE_URL",
                               "NIMBREL_RECEIVESMS_URL", "NIMBREL_SIM7_SITE_ADDRESS"}) {
    environment.push_back(std::string(variable) + "=" + sources.url("/"));
  }
  nimbrel::test::ScopedConfigHome home;  // the loads are recorded there
  environment.push_back("XDG_CONFIG_HOME=" + home.path().string());

  for (const char* command : {"status", "numbers"}) {
    const std::string drawn = runOnTerminal(command, environment);
    EXPECT_NE(drawn.find("tolvane: 0 of 4 sources answered"), std::string::npos) << command << ": " << drawn;
    // Redrawn in place, and erased before the failures are named.
    EXPECT_NE(drawn.find("\r\033[K"), std::string::npos) << command;
    EXPECT_EQ(drawn.find("sources answered", drawn.rfind("\r\033[K")), std::string::npos) << command << ": " << drawn;

    const std::string quiet = runOnTerminal(std::string("-q ") + command, environment);
    EXPECT_EQ(quiet.find("sources answered"), std::string::npos) << command << ": " << quiet;

    const auto piped = runCli(command, environment);
    EXPECT_EQ(piped.err.find("sources answered"), std::string::npos) << command << ": " << piped.err;
    EXPECT_EQ(piped.err.find('\r'), std::string::npos) << command;
  }
}

// Every failure exits non-zero with one line that names what failed and why.
TEST(OutputCli, ExitStatusesAndTheirMessages) {
  MailService service;
  const std::string receiveSmsPage = "http://127.0.0.1:47804/sms/79161234567";
  const auto broken = std::filesystem::temp_directory_path() / ("tolvane-broken-" + std::to_string(::getpid()));
  std::ofstream(broken) << R"({"response":)";

  const struct {
    std::string args;
    std::vector<std::string> environment;
    int status;
    std::string says;
  } cases[] = {
      {"parse onlineSim numbers " + broken.string(), {}, 2, broken.string() + " is not an answer of onlineSim: "},
      {"parse onlineSim messages - < " + broken.string(), {}, 2, "standard input is not an answer of onlineSim"},
      {"messages sim7 " + receiveSmsPage,
       {"NIMBREL_RECEIVESMS_URL=http://127.0.0.1:47804/"},
       2,
       "SMSURL: '" + receiveSmsPage + "' is a number of receiveSms, not of sim7"},
      {"wait sms onlineSim " + receiveSmsPage + " --timeout 1",
       {"NIMBREL_RECEIVESMS_URL=http://127.0.0.1:47804/"},
       2,
       "is a number of receiveSms, not of onlineSim"},
      {"mail read 99 a1@box.test", service.environment(), 1,
       "tolvane: a1@box.test, message 99: the service says \"Message not found\""},
      {"numbers --timeout abc", {}, 2, "--timeout: 'abc' is not a number of seconds from 0.1 to 3600"},
      {"wait mail a@b.test --timeout nan", {}, 2, "--timeout: 'nan' is not a number of seconds from 0 to 604800"},
      {"wait mail a@b.test --interval 0", {}, 2, "--interval: '0' is not a number of seconds from 0.05 to 3600"},
      {"numbers",
       {"NIMBREL_MAIL_URL=http://127.0.0.1:9/mail"},
       2,
       "tolvane: 'numbers' not run: NIMBREL_MAIL_URL (mail) is not an http or https URL"},
      {"mail new", {"NIMBREL_SIM7_URL=ftp://127.0.0.1/"}, 2, "tolvane: 'mail new' not run: NIMBREL_SIM7_URL (sim7)"},
      {"nubmers", {}, 2, "unknown command 'nubmers'; did you mean 'numbers'?"},
      {"config > /dev/full", {}, 1, "tolvane: config: the output could not be written: "},
      {"wait mail a@box.test --timeout 0.2 --interval 0.05", service.environment(), 124,
       "tolvane: no new message within 0.2 s"},
  };
  for (const auto& c : cases) {
    const auto run = runCli(c.args, c.environment);
    EXPECT_EQ(run.status, c.status) << c.args << ": " << run.err;
    if (c.status == 2) EXPECT_TRUE(run.out.empty()) << c.args;
    EXPECT_NE(run.err.find(c.says), std::string::npos) << c.args << " said: " << run.err;
  }
  std::filesystem::remove(broken);
}

// What `config` prints pastes into the settings file: its keys are the file's keys.
TEST(OutputCli, ConfigPastesIntoTheSettingsFile) {
  nimbrel::test::ScopedConfigHome home;
  const std::vector<std::string> moved = {"NIMBREL_SIM7_SITE_ADDRESS=http://127.0.0.1:9/site/",
                                          "NIMBREL_MAIL_URL=http://127.0.0.1:9/mail/",
                                          "XDG_CONFIG_HOME=" + home.path().string()};
  const auto printed = runCli("config", moved);
  ASSERT_EQ(printed.status, 0) << printed.err;
  const auto addresses = nlohmann::json::parse(printed.out);

  const auto file = home.path() / "nimbrel" / "addresses.conf";
  std::filesystem::create_directories(file.parent_path());
  {
    std::ofstream settings(file);
    for (const auto& [key, value] : addresses.items()) {
      if (value.is_string() && key != "settingsFile") settings << key << " = " << value.get<std::string>() << "\n";
    }
  }
  const auto read = runCli("config", {"XDG_CONFIG_HOME=" + home.path().string()});
  ASSERT_EQ(read.status, 0) << read.err;
  const auto again = nlohmann::json::parse(read.out);
  for (const auto& [key, value] : addresses.items()) {
    if (!value.is_string() || key == "settingsFile") continue;
    EXPECT_EQ(again.at(key), value) << key;
    EXPECT_EQ(again.at("origins").at(key).get<std::string>().rfind(file.string() + " line ", 0), 0u) << key;
  }
  EXPECT_EQ(again.at("sim7Site"), "http://127.0.0.1:9/site/");
}

}  // namespace
