// SPDX-FileCopyrightText: 2026 The Nimbrel developers
// SPDX-License-Identifier: Apache-2.0

#pragma once

#include <functional>
#include <string>
#include <vector>

namespace CLI {
class App;
class Option;
}  // namespace CLI

namespace tolvane::cli {

// The commands, their arguments and options as the command files declare them, without the
// argument parser's header: that parser (CLI11, header-only and slow to compile) is compiled in
// main.cpp alone, which implements these. Each call stands for the parser's call of that name.
//
// What every command shares comes with `subcommand` and `callback` by themselves: -h/--help,
// --help-all, -v/--verbose and -q/--quiet on every command, its entry in --help-all and the
// manual page, the output set up before it runs (Output.h), and its exit rules: a refused
// setting (CommandRefused) exits 2 and an unexpected exception 1, each with one line naming the
// command, and output that could not be written fails the command.

// Checks a value as typed: an empty text when it is good, otherwise what is wrong with it.
using Check = std::function<std::string(const std::string&)>;

// One positional argument or option of a command.
class Argument {
 public:
  explicit Argument(CLI::Option* option) : option_(option) {}
  Argument& required();
  Argument& check(Check check);
  // A number option's bounds, both included; any other text is refused with a message naming
  // the value, the bounds and the unit of typeName ("'abc' is not a number of seconds from 0 to 60").
  Argument& range(double min, double max);
  // The word that stands for the value in the help ("SECONDS").
  Argument& typeName(const std::string& name);

 private:
  CLI::Option* option_;
};

// A command, the program's own or a subcommand; a handle, valid as long as the program's parser.
class Command {
 public:
  // `status` receives the exit status of the command run.
  Command(CLI::App* app, int& status) : app_(app), status_(&status) {}
  Command subcommand(const std::string& name, const std::string& description);
  // Exactly one subcommand must be named.
  Command& requireSubcommand();
  // The parent's options may stand after this subcommand too.
  Command& fallthrough();
  // An option when the name starts with "-", otherwise a positional argument.
  Argument option(const std::string& name, std::string& value, const std::string& description);
  Argument option(const std::string& name, std::vector<std::string>& values, const std::string& description);
  Argument option(const std::string& name, double& value, const std::string& description);
  // A number option whose value is handed to `take` when the command line is read.
  Argument option(const std::string& name, std::function<void(double)> take, const std::string& description);
  Argument flag(const std::string& name, bool& value, const std::string& description);
  // What runs when the command is named and its arguments passed their checks; it leaves the
  // exit status in the `status` given to the program's Command.
  Command& callback(std::function<void()> run);

 private:
  CLI::App* app_;
  int* status_;
};

// Thrown by a command whose arguments turn out wrong only once it runs (a page of another source):
// it ends as a usage error, exit status 2, with the message after the command's name.
struct WrongUsage {
  std::string message;
};

// Thrown by a command that cannot run as set up (a settings file or variable that cannot be
// used): the command ends with exit status 2 and one line naming it and the reason.
struct CommandRefused {
  std::string reason;
};

}  // namespace tolvane::cli
