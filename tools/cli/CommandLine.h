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

// Checks a value as typed: an empty text when it is good, otherwise what is wrong with it.
using Check = std::function<std::string(const std::string&)>;

// One positional argument or option of a command.
class Argument {
 public:
  explicit Argument(CLI::Option* option) : option_(option) {}
  Argument& required();
  Argument& check(Check check);
  // A number option's bounds, both included.
  Argument& range(double min, double max);
  // The word that stands for the value in the help ("SECONDS").
  Argument& typeName(const std::string& name);

 private:
  CLI::Option* option_;
};

// A command, the program's own or a subcommand; a handle, valid as long as the program's parser.
class Command {
 public:
  explicit Command(CLI::App* app) : app_(app) {}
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
  // What runs when the command is named and its arguments passed their checks.
  Command& callback(std::function<void()> run);

 private:
  CLI::App* app_;
};

}  // namespace tolvane::cli
