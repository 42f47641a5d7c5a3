// SPDX-FileCopyrightText: 2026 The Nimbrel developers
// SPDX-License-Identifier: Apache-2.0

// tolvane: the command-line front end over the Tolvane library. Prints JSON on standard output.
// The one file that compiles the argument parser (CommandLine.h).
#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <iostream>
#include <memory>
#include <stdexcept>
#include <string>

#include <CLI/CLI.hpp>
#include <nlohmann/json.hpp>

#include "CommandLine.h"
#include "Commands.h"
#include "tolvane/AddressSettings.h"
#include "tolvane/Configuration.h"
#include "tolvane/platform/HttpSession.h"

namespace tolvane::cli {

namespace {

int jsonFd = STDOUT_FILENO;
// The addresses in force, or why there are none: a command that needs them fails with that.
tolvane::AddressSettings settingsInForce;
std::string settingsProblem;

// Each address in force, under the key of the settings file, and where each came from.
int config() {
  const auto& addresses = serviceAddresses();
  // A password in an address is never shown.
  nlohmann::ordered_json out = {
      {"sim7", tolvane::maskedUrl(addresses.sim7)},
      {"onlineSim", tolvane::maskedUrl(addresses.onlineSim)},
      {"smsOnline", tolvane::maskedUrl(addresses.smsOnline)},
      {"receiveSms", tolvane::maskedUrl(addresses.receiveSms)},
      {"sim7SiteAddress", tolvane::maskedUrl(addresses.sim7Site)},
      {"mail", tolvane::maskedUrl(addresses.mail)},
  };
  nlohmann::ordered_json origins = nlohmann::ordered_json::object();
  for (const auto& setting : settingsInForce.settings) {
    origins[setting.key == "sim7Site" ? "sim7SiteAddress" : setting.key] = setting.origin;
  }
  out["origins"] = std::move(origins);
  out["settingsFile"] = settingsInForce.file.empty() ? nlohmann::ordered_json(nullptr)
                                                     : nlohmann::ordered_json(settingsInForce.file.string());
  printJson(out);
  return 0;
}

// The innermost subcommand named on the command line, e.g. "mail read", and its full name.
const CLI::App* innermostCommand(const CLI::App& app, std::string& path) {
  path = app.get_name();
  const CLI::App* at = &app;
  while (!at->get_subcommands().empty()) {
    at = at->get_subcommands().front();
    path += " " + at->get_name();
  }
  return at;
}

// The parser's message, naming the word it stumbled on; a word where a command should stand
// is an unknown command (or option) rather than a missing command.
std::string parseErrorMessage(const CLI::App& command, const CLI::ParseError& error) {
  const auto rest = command.remaining();
  if (command.get_require_subcommand_min() > 0 && command.get_subcommands().empty() && !rest.empty()) {
    return (rest.front().rfind('-', 0) == 0 ? "unknown option '" : "unknown command '") + rest.front() + "'";
  }
  return error.what();
}

// --help-all: every command under its full usage line with its arguments, indented under one
// heading, so that the manual page generated from it keeps one entry per command.
class AllCommandsFormatter : public CLI::Formatter {
 public:
  std::string make_expanded(const CLI::App* command) const override {
    const auto children = command->get_subcommands({});
    std::string text;
    if (children.empty()) {
      std::string usage = make_usage(command, fullName(command));
      usage = usage.substr(usage.find(": ") + 2);  // drop "Usage: "
      if (auto at = usage.find(" [OPTIONS]"); at != std::string::npos) usage.erase(at, 10);
      text += "  " + usage;
      text += "      " + command->get_description() + "\n";
      for (const CLI::Option* argument :
           command->get_options([](const CLI::Option* o) { return o->get_positional(); })) {
        text += "      " + argument->get_name() + ": " + argument->get_description() + "\n";
      }
    }
    for (std::size_t i = 0; i < children.size(); ++i) text += (i > 0 ? "\n" : "") + make_expanded(children[i]);
    return text;
  }

 private:
  static std::string fullName(const CLI::App* command) {
    std::string name = command->get_name();
    for (const CLI::App* at = command->get_parent(); at != nullptr; at = at->get_parent())
      name = at->get_name() + " " + name;
    return name;
  }
};

}  // namespace

Argument& Argument::required() {
  option_->required();
  return *this;
}

Argument& Argument::check(Check check) {
  option_->check(CLI::Validator([check = std::move(check)](std::string& value) { return check(value); }, "", ""));
  return *this;
}

Argument& Argument::range(double min, double max) {
  option_->check(CLI::Range(min, max).description(""));
  return *this;
}

Argument& Argument::typeName(const std::string& name) {
  option_->type_name(name);
  return *this;
}

Command Command::subcommand(const std::string& name, const std::string& description) {
  return Command(app_->add_subcommand(name, description));
}

Command& Command::requireSubcommand() {
  app_->require_subcommand(1);
  return *this;
}

Command& Command::fallthrough() {
  app_->fallthrough();
  return *this;
}

Argument Command::option(const std::string& name, std::string& value, const std::string& description) {
  return Argument(app_->add_option(name, value, description));
}

Argument Command::option(const std::string& name, std::vector<std::string>& values, const std::string& description) {
  return Argument(app_->add_option(name, values, description));
}

Argument Command::option(const std::string& name, double& value, const std::string& description) {
  return Argument(app_->add_option(name, value, description));
}

Argument Command::option(const std::string& name, std::function<void(double)> take, const std::string& description) {
  return Argument(app_->add_option_function<double>(name, std::move(take), description));
}

Argument Command::flag(const std::string& name, bool& value, const std::string& description) {
  return Argument(app_->add_flag(name, value, description));
}

Command& Command::callback(std::function<void()> run) {
  app_->callback(std::move(run));
  return *this;
}

const ServiceAddresses& serviceAddresses() {
  // A settings file or variable that cannot be used ends every command that would use it.
  if (!settingsProblem.empty()) std::exit(fail(settingsProblem));
  return settingsInForce.addresses;
}

void addRequestTimeoutOption(Command command) {
  command
      .option(
          "--timeout",
          [](double seconds) {
            tolvane::platform::setRequestTimeout(std::chrono::milliseconds(static_cast<long long>(seconds * 1000)));
          },
          "seconds a request may go unanswered before it fails as timed out (default 60)")
      .typeName("SECONDS")
      .range(0.1, 3600.0);
}

void separateLogsFromJson() {
  if (jsonFd != STDOUT_FILENO) return;
  std::fflush(stdout);
  jsonFd = ::dup(STDOUT_FILENO);
  ::dup2(STDERR_FILENO, STDOUT_FILENO);
}

namespace {

void writeOut(const std::string& text) {
  std::size_t written = 0;
  while (written < text.size()) {
    const ssize_t n = ::write(jsonFd, text.data() + written, text.size() - written);
    if (n <= 0) return;
    written += static_cast<std::size_t>(n);
  }
}

}  // namespace

void printJson(const nlohmann::ordered_json& value) {
  // Texts from pages may hold bytes that are not UTF-8; they are shown replaced, not fatal.
  writeOut(value.dump(2, ' ', false, nlohmann::json::error_handler_t::replace) + "\n");
}

void printLine(const std::string& text) { writeOut(text + "\n"); }

int fail(const std::string& message) {
  std::cerr << "tolvane: " << message << "\n";
  return 2;
}

}  // namespace tolvane::cli

int main(int argc, char** argv) {
  using namespace tolvane::cli;
  CLI::App app(
      "The Tolvane data layer from the shell: phone numbers with their messages, and temporary "
      "mailboxes with their mail. Prints JSON on standard output; log lines go to standard error.",
      "tolvane");
  app.set_version_flag("--version", std::string("tolvane ") + tolvane::config::kVersion, "print the version and exit");
  app.set_help_flag("-h,--help", "print this help and exit");
  app.set_help_all_flag("--help-all", "print the help of every command and exit");
  app.formatter(std::make_shared<AllCommandsFormatter>());
  app.footer(
      "Exit status: 0 when the command ran, 1 when it failed, 2 for wrong usage or unreadable input.\n"
      "Run 'tolvane COMMAND --help' for the arguments of a command.");
  app.require_subcommand(1);
  app.get_formatter()->label("TEXT", "");  // every argument is text; its description says which

  int status = 0;
  app.add_subcommand(
         "config",
         "print the service addresses in force and where each came from (compiled in, the settings file, the environment)")
      ->callback([&status] { status = config(); });
  addNumberCommands(Command(&app), status);
  addMailCommands(Command(&app), status);
  addCodeCommands(Command(&app), status);
  addWaitCommands(Command(&app), status);
  addStatusCommand(Command(&app), status);

  if (argc < 2) {
    std::cerr << app.help();
    return 2;
  }
  try {
    settingsInForce = tolvane::AddressSettings::inForce();
  } catch (const std::invalid_argument& error) {
    settingsProblem = error.what();  // only the commands that reach a service need the addresses
  }
  try {
    app.parse(argc, argv);
  } catch (const CLI::Success& done) {
    return app.exit(done);  // --help or --version, on standard output
  } catch (const CLI::ParseError& error) {
    std::string where;
    const CLI::App* command = innermostCommand(app, where);
    std::cerr << where << ": " << parseErrorMessage(*command, error) << "\n"
              << "Run '" << where << " --help' for usage.\n";
    return 2;
  }
  return status;
}
