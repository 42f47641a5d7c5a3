#pragma once

#include <string>
#include <vector>

#include <nlohmann/json.hpp>

namespace tolvane::cli {

// One subcommand: `tolvane NAME ARGS...`. `run` gets the arguments after the name and returns
// the exit status: 0 when it ran, 1 when it failed, 2 for wrong usage or unreadable input.
struct Command {
  const char* name;
  const char* usage;  // usage lines, each starting with two spaces and ending in a line feed
  int (*run)(const std::vector<std::string>& args);
};

// Each area lists its commands; main.cpp joins the lists.
std::vector<Command> numberCommands();

// `tolvane mail ...`; args are those after "mail". Exit status: 0 done, 1 failed, 2 usage.
int mail(const std::vector<std::string>& args);
extern const char* const kMailUsage;

// From here on the library's own lines on standard output (its log) go to standard error, and
// printJson still reaches the real standard output, so that the output stays parseable.
void separateLogsFromJson();
void printJson(const nlohmann::ordered_json& value);
// A clear message on standard error; returns the usage exit status 2.
int fail(const std::string& message);

}  // namespace tolvane::cli
