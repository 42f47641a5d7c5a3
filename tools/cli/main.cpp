// tolvane: the command-line front end over the Tolvane library. Prints JSON on standard output.
#include <unistd.h>

#include <cstdio>
#include <iostream>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "Commands.h"
#include "tolvane/Configuration.h"
#include "tolvane/sources/ServerType.h"

namespace tolvane::cli {

namespace {

int jsonFd = STDOUT_FILENO;

int config(const std::vector<std::string>& args) {
  if (!args.empty()) return fail("config takes no arguments");
  nlohmann::ordered_json out = {
      {"sim7", rawValue(ServerType::sim7)},
      {"onlineSim", rawValue(ServerType::onlineSim)},
      {"smsOnline", rawValue(ServerType::smsOnline)},
      {"receiveSms", rawValue(ServerType::receiveSms)},
      {"sim7SiteAddress", config::kSim7SiteAddress},
      {"mail", config::kMailUrl},
  };
  printJson(out);
  return 0;
}

// The dispatch table: one entry (or one list) per area.
std::vector<Command> allCommands() {
  std::vector<Command> commands = {{"config", "  config                   print the compiled-in service addresses\n", config}};
  for (const auto& list : {numberCommands()}) commands.insert(commands.end(), list.begin(), list.end());
  commands.push_back({"mail", kMailUsage, mail});
  return commands;
}

std::string usageText(const std::vector<Command>& commands) {
  std::string text = "usage: tolvane COMMAND [ARGS]\n\ncommands:\n";
  for (const auto& command : commands) text += command.usage;
  return text;
}

}  // namespace

void separateLogsFromJson() {
  if (jsonFd != STDOUT_FILENO) return;
  std::fflush(stdout);
  jsonFd = ::dup(STDOUT_FILENO);
  ::dup2(STDERR_FILENO, STDOUT_FILENO);
}

void printJson(const nlohmann::ordered_json& value) {
  // Texts from pages may hold bytes that are not UTF-8; they are shown replaced, not fatal.
  const std::string text = value.dump(2, ' ', false, nlohmann::json::error_handler_t::replace) + "\n";
  std::size_t written = 0;
  while (written < text.size()) {
    const ssize_t n = ::write(jsonFd, text.data() + written, text.size() - written);
    if (n <= 0) return;
    written += static_cast<std::size_t>(n);
  }
}

int fail(const std::string& message) {
  std::cerr << "tolvane: " << message << "\n";
  return 2;
}

}  // namespace tolvane::cli

int main(int argc, char** argv) {
  using namespace tolvane::cli;
  const auto commands = allCommands();
  std::vector<std::string> args(argv + 1, argv + argc);
  if (args.empty()) {
    std::cerr << usageText(commands);
    return 2;
  }
  if (args[0] == "--help" || args[0] == "-h" || args[0] == "help") {
    std::cout << usageText(commands);
    return 0;
  }
  for (const auto& command : commands) {
    if (args[0] == command.name) return command.run({args.begin() + 1, args.end()});
  }
  std::cerr << "tolvane: unknown command '" << args[0] << "'\n" << usageText(commands);
  return 2;
}
