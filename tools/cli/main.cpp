// SPDX-FileCopyrightText: 2026 The Nimbrel developers
// SPDX-License-Identifier: Apache-2.0

// tolvane: the command-line front end over the Tolvane library. Prints JSON on standard output.
// The one file that compiles the argument parser (CommandLine.h).
#include <algorithm>
#include <cctype>
#include <cerrno>
#include <chrono>
#include <cmath>
#include <cstdlib>
#include <iostream>
#include <memory>
#include <sstream>
#include <stdexcept>
#include <string>
#include <vector>

#include <CLI/CLI.hpp>
#include <nlohmann/json.hpp>

#include "CommandLine.h"
#include "Commands.h"
#include "HistoryCommands.h"
#include "Manual.h"
#include "tolvane/AddressSettings.h"
#include "tolvane/Configuration.h"
#include "tolvane/platform/HttpSession.h"

namespace tolvane::cli {

namespace {

// The addresses in force, or why there are none: a command that needs them fails with that.
tolvane::AddressSettings settingsInForce;
std::string settingsProblem;

// How often -v/--verbose and -q/--quiet were given, wherever they stood.
int verboseFlags = 0;
int quietFlags = 0;

// Each address in force under its key in the settings file, and where each came from.
int config() {
  const auto& addresses = serviceAddresses();
  // A password in an address is never shown.
  nlohmann::ordered_json out = nlohmann::ordered_json::object();
  for (const auto& field : ServiceAddresses::fields()) out[field.name] = tolvane::maskedUrl(addresses.*field.member);
  nlohmann::ordered_json origins = nlohmann::ordered_json::object();
  for (const auto& setting : settingsInForce.settings) origins[setting.key] = setting.origin;
  out["origins"] = std::move(origins);
  out["settingsFile"] = settingsInForce.file.empty() ? nlohmann::ordered_json(nullptr)
                                                     : nlohmann::ordered_json(settingsInForce.file.string());
  printJson(out);
  return 0;
}

// "mail read": a command's name under the program's.
std::string commandName(const CLI::App* command) {
  std::string name;
  for (const CLI::App* at = command; at != nullptr && at->get_parent() != nullptr; at = at->get_parent())
    name = at->get_name() + (name.empty() ? "" : " " + name);
  return name;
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

// The number of single-character edits (a transposition counts as one) that turn a into b.
std::size_t editDistance(const std::string& a, const std::string& b) {
  std::vector<std::vector<std::size_t>> d(a.size() + 1, std::vector<std::size_t>(b.size() + 1));
  for (std::size_t i = 0; i <= a.size(); ++i) d[i][0] = i;
  for (std::size_t j = 0; j <= b.size(); ++j) d[0][j] = j;
  for (std::size_t i = 1; i <= a.size(); ++i) {
    for (std::size_t j = 1; j <= b.size(); ++j) {
      const std::size_t change = a[i - 1] == b[j - 1] ? 0 : 1;
      d[i][j] = std::min({d[i - 1][j] + 1, d[i][j - 1] + 1, d[i - 1][j - 1] + change});
      if (i > 1 && j > 1 && a[i - 1] == b[j - 2] && a[i - 2] == b[j - 1])
        d[i][j] = std::min(d[i][j], d[i - 2][j - 2] + 1);
    }
  }
  return d[a.size()][b.size()];
}

std::string lowercase(std::string text) {
  std::transform(text.begin(), text.end(), text.begin(), [](unsigned char c) { return std::tolower(c); });
  return text;
}

// The command of `parent` that a mistyped `word` most likely meant, or empty: one that differs
// in case only, starts with the word, or is at most two edits away (fewer than the word has
// letters).
std::string nearestCommand(const CLI::App& parent, const std::string& word) {
  if (word.size() > 64) return {};  // nothing is that long; and the distance grows with the square
  std::string best;
  std::size_t bestDistance = 3;
  for (const CLI::App* command : parent.get_subcommands({})) {
    const std::string name = command->get_name();
    std::size_t distance = editDistance(lowercase(word), name);
    if (distance > 0 && word.size() >= 2 && name.rfind(lowercase(word), 0) == 0) distance = 1;
    if (distance < bestDistance && distance < word.size()) {
      best = name;
      bestDistance = distance;
    }
  }
  return best;
}

std::string unknownCommand(const CLI::App& parent, const std::string& word) {
  const std::string nearest = nearestCommand(parent, word);
  return "unknown command '" + word + "'" + (nearest.empty() ? "" : "; did you mean '" + nearest + "'?");
}

// The parser's message, naming the word it stumbled on; a word where a command should stand
// is an unknown command (or option) rather than a missing command.
std::string parseErrorMessage(const CLI::App& command, const CLI::ParseError& error) {
  const auto rest = command.remaining();
  if (command.get_require_subcommand_min() > 0 && command.get_subcommands().empty() && !rest.empty()) {
    return rest.front().rfind('-', 0) == 0 ? "unknown option '" + rest.front() + "'"
                                           : unknownCommand(command, rest.front());
  }
  return error.what();
}

// Text wrapped to lines of at most `width` characters, broken at spaces.
std::vector<std::string> wrap(const std::string& text, std::size_t width) {
  std::vector<std::string> lines;
  std::istringstream words(text);
  std::string word;
  std::string line;
  while (words >> word) {
    if (!line.empty() && line.size() + 1 + word.size() > width) {
      lines.push_back(line);
      line.clear();
    }
    line += (line.empty() ? "" : " ") + word;
  }
  if (!line.empty() || lines.empty()) lines.push_back(line);
  return lines;
}

// "  TERM    text", the text wrapped in a column of its own, as the manual page generator reads it
// (a term too long for its column puts the text on the next line).
std::string entry(const std::string& term, const std::string& text) {
  constexpr std::size_t kColumn = 26;
  constexpr std::size_t kWidth = 79;
  std::string out = "  " + term;
  if (out.size() + 2 <= kColumn) {
    out += std::string(kColumn - out.size(), ' ');
  } else {
    out += "\n" + std::string(kColumn, ' ');
  }
  const auto lines = wrap(text, kWidth - kColumn);
  for (std::size_t i = 0; i < lines.size(); ++i) out += (i > 0 ? "\n" + std::string(kColumn, ' ') : "") + lines[i];
  return out + "\n";
}

// The options every command has (--help, --help-all, --verbose, --quiet), shown once at the top
// of --help-all rather than under each command.
bool sharedOption(const CLI::Option* option) {
  const std::string name = option->get_name();
  return name == "--help" || name == "--help-all" || name == "--verbose" || name == "--quiet";
}

std::string optionTerm(const CLI::Option* option) {
  std::string term;
  if (option->get_positional()) {
    term = option->get_name();
    if (option->get_expected_max() >= CLI::detail::expected_max_vector_size) term += "...";
    return term;
  }
  term = option->get_name(false, true);
  for (std::size_t at = term.find(','); at != std::string::npos; at = term.find(',', at + 2)) term.replace(at, 1, ", ");
  if (option->get_type_size() != 0 && !option->get_type_name().empty()) term += " " + option->get_type_name();
  return term;
}

// --help (and `tolvane help COMMAND`): the parser's own help of a command. --help-all: the whole
// manual, every command under its usage with its description, arguments and options, then the
// exit statuses, the environment and the files; the manual page is generated from it.
class ToolFormatter : public CLI::Formatter {
 public:
  std::string make_help(const CLI::App* app, std::string name, CLI::AppFormatMode mode) const override {
    if (mode != CLI::AppFormatMode::All) return CLI::Formatter::make_help(app, name, mode);
    if (app->get_parent() != nullptr) return commands(app);
    std::string text = make_usage(app, app->get_name()) + "\n";
    for (const auto& line : wrap(app->get_description(), 79)) text += line + "\n";
    text += "\nOptions:\n";
    for (const CLI::Option* option : app->get_options()) text += entry(optionTerm(option), option->get_description());
    text += "\n*Commands*\n\n" + commands(app);
    text += "*Exit status*\n\n";
    for (const auto& status : exitStatuses()) text += entry(status.term, status.text);
    text += "\nEnvironment:\n";
    for (const auto& variable : environmentVariables()) text += entry(variable.term, variable.text);
    text += "\nFiles:\n";
    for (const auto& file : files()) text += entry(file.term, file.text);
    return text;
  }

 private:
  // Each command under `command` (or itself, when it has none) with all it takes.
  std::string commands(const CLI::App* command) const {
    const auto children = command->get_subcommands({});
    if (!children.empty()) {
      std::string text;
      for (const CLI::App* child : children) text += commands(child);
      return text;
    }
    std::string name;
    for (const CLI::App* at = command; at != nullptr; at = at->get_parent())
      name = at->get_name() + (name.empty() ? "" : " " + name);
    std::string usage = make_usage(command, name);
    usage = usage.substr(usage.find(": ") + 2);  // drop "Usage: "
    while (!usage.empty() && usage.back() == '\n') usage.pop_back();
    std::string text = usage + ":\n";
    for (const auto& line : wrap(command->get_description(), 77)) text += "  " + line + "\n";
    std::string arguments;
    for (const CLI::Option* option : command->get_options([](const CLI::Option* o) { return o->get_positional(); }))
      arguments += entry(optionTerm(option), option->get_description());
    for (const CLI::Option* option :
         command->get_options([](const CLI::Option* o) { return !o->get_positional() && !sharedOption(o); }))
      arguments += entry(optionTerm(option), option->get_description());
    if (!arguments.empty()) text += "\n" + arguments;
    return text + "\n";
  }
};

void addVerbosityFlags(CLI::App* command) {
  command->add_flag_callback(
      "-v,--verbose", [] { ++verboseFlags; },
      "also print the library's log lines and notes about the work on standard error");
  command->add_flag_callback(
      "-q,--quiet", [] { ++quietFlags; }, "print only errors on standard error: no warnings, no progress");
}

// The verbosity the command line asks for; both at once is a usage error.
void applyVerbosity() {
  if (verboseFlags > 0 && quietFlags > 0) throw CLI::ValidationError("--quiet", "cannot go with --verbose");
  setVerbosity(verboseFlags > 0 ? Verbosity::verbose : quietFlags > 0 ? Verbosity::quiet : Verbosity::normal);
}

// Runs a command under the rules every command shares (CommandLine.h).
void runCommand(const CLI::App* command, const std::function<void()>& run, int& status) {
  applyVerbosity();
  prepareOutput();
  const std::string name = commandName(command);
  try {
    run();
  } catch (const CLI::ParseError&) {
    throw;
  } catch (const WrongUsage& wrong) {
    throw CLI::ValidationError(wrong.message);
  } catch (const CommandRefused& refused) {
    status = fail("'" + name + "' not run: " + refused.reason);
    return;
  } catch (const std::exception& error) {
    report(name + ": " + error.what());
    status = 1;
    return;
  }
  if (const auto problem = outputProblem(); !problem.empty()) {
    report(name + ": the output could not be written: " + problem);
    if (status == 0) status = 1;
  }
}

// `tolvane help [COMMAND...]`: the help of the program or of the command named, as --help shows it.
int help(const CLI::App& program, const std::vector<std::string>& words) {
  const CLI::App* at = &program;
  std::string path = program.get_name();
  for (const auto& word : words) {
    const CLI::App* next = nullptr;
    for (const CLI::App* command : at->get_subcommands({})) {
      if (command->get_name() == word) next = command;
    }
    if (next == nullptr) {
      return fail("help: " + (at->get_subcommands({}).empty() ? "'" + path + "' has no command '" + word + "'"
                                                              : unknownCommand(*at, word)));
    }
    path += " " + word;
    at = next;
  }
  printLine(at->get_formatter()->make_help(at, path, CLI::AppFormatMode::Normal));
  return 0;
}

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
  const auto number = [](double value) {
    std::ostringstream text;
    text << value;
    return text.str();
  };
  option_->check(CLI::Validator(
      [option = option_, min, max, number](std::string& text) -> std::string {
        errno = 0;
        char* end = nullptr;
        const double value = std::strtod(text.c_str(), &end);
        if (!text.empty() && end == text.c_str() + text.size() && errno == 0 && std::isfinite(value) && value >= min &&
            value <= max)
          return "";
        const std::string unit = option->get_type_name().empty() ? "" : " of " + lowercase(option->get_type_name());
        return "'" + text + "' is not a number" + unit + " from " + number(min) + " to " + number(max);
      },
      "", ""));
  return *this;
}

Argument& Argument::typeName(const std::string& name) {
  option_->type_name(name);
  return *this;
}

Command Command::subcommand(const std::string& name, const std::string& description) {
  CLI::App* command = app_->add_subcommand(name, description);
  addVerbosityFlags(command);
  return Command(command, *status_);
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
  app_->callback([command = app_, run = std::move(run), status = status_] { runCommand(command, run, *status); });
  return *this;
}

const ServiceAddresses& serviceAddresses() {
  // A settings file or variable that cannot be used ends every command that would use it.
  if (!settingsProblem.empty()) throw CommandRefused{settingsProblem};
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

}  // namespace tolvane::cli

int main(int argc, char** argv) {
  using namespace tolvane::cli;
  CLI::App app(
      "The Tolvane data layer from the shell: phone numbers with their messages, and temporary "
      "mailboxes with their mail. Prints JSON on standard output; on standard error only errors and "
      "warnings, and progress on a terminal.",
      "tolvane");
  app.formatter(std::make_shared<ToolFormatter>());
  app.set_version_flag("--version", std::string("tolvane ") + tolvane::config::kVersion, "print the version and exit");
  app.set_help_flag("-h,--help", "print this help and exit");
  app.set_help_all_flag("--help-all",
                        "print the help of every command, the exit statuses and the environment, and exit");
  addVerbosityFlags(&app);
  app.footer("Exit status: 0 when the command ran, 1 when it failed, 2 for wrong usage or unreadable input, " +
             std::to_string(kTimedOut) +
             " when 'wait' saw no new message in time.\n"
             "Run 'tolvane help COMMAND' for the arguments of a command, 'tolvane --help-all' for all of them.");
  app.require_subcommand(1);
  app.get_formatter()->label("TEXT", "");  // every argument is text; its description says which

  int status = 0;
  Command program(&app, status);
  program
      .subcommand("config",
                  "print the service addresses in force, under the keys of the settings file, and where each "
                  "came from (compiled in, the settings file, the environment)")
      .callback([&status] { status = config(); });
  addNumberCommands(program, status);
  addMailCommands(program, status);
  addCodeCommands(program, status);
  addWaitCommands(program, status);
  addStatusCommand(program, status);
  addHistoryCommands(program, status);
  std::vector<std::string> helpWords;
  auto helpCommand = program.subcommand("help", "print the help of the program, or of the command named, and exit");
  helpCommand.option("COMMAND", helpWords, "a command, and a command of it ('mail read')");
  helpCommand.callback([&status, &app, &helpWords] { status = help(app, helpWords); });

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
