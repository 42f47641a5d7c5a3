// tolvane: the command-line front end over the Tolvane library. Prints JSON on standard output.
#include <cstdio>
#include <iostream>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "Commands.h"
#include "Configuration.h"
#include "sources/ServerType.h"

namespace {

constexpr const char* kUsage =
    "usage: tolvane COMMAND [ARGS]\n"
    "\n"
    "commands:\n"
    "  config    print the compiled-in service addresses as JSON\n";

int usage() {
  std::cerr << kUsage << tolvane::cli::kMailUsage;
  return 2;
}

int config() {
  using tolvane::ServerType;
  nlohmann::ordered_json out = {
      {"sim7", tolvane::rawValue(ServerType::sim7)},
      {"onlineSim", tolvane::rawValue(ServerType::onlineSim)},
      {"smsOnline", tolvane::rawValue(ServerType::smsOnline)},
      {"receiveSms", tolvane::rawValue(ServerType::receiveSms)},
      {"sim7SiteAddress", tolvane::config::kSim7SiteAddress},
      {"mail", tolvane::config::kMailUrl},
  };
  std::cout << out.dump(2) << "\n";
  return 0;
}

}  // namespace

int main(int argc, char** argv) {
  std::vector<std::string> args(argv + 1, argv + argc);
  if (args.empty()) return usage();
  const std::string& command = args[0];
  if (command == "config" && args.size() == 1) return config();
  if (command == "mail") return tolvane::cli::mail({args.begin() + 1, args.end()});
  if (command == "--help" || command == "-h" || command == "help") {
    std::cout << kUsage << tolvane::cli::kMailUsage;
    return 0;
  }
  std::cerr << "tolvane: unknown command '" << command << "'\n";
  return usage();
}
