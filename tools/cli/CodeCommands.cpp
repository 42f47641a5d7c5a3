// SPDX-FileCopyrightText: 2026 The Nimbrel developers
// SPDX-License-Identifier: Apache-2.0

// tolvane code: the verification code of each message read from standard input.
#include <iostream>
#include <string>

#include <nlohmann/json.hpp>

#include "Commands.h"
#include "tolvane/codes/VerificationCode.h"

namespace tolvane::cli {

namespace {

bool blank(const std::string& line) { return line.find_first_not_of(" \t\r") == std::string::npos; }

// Reads one JSON string per line (blank lines are skipped) and prints one array: each message's
// code, or null. A line that is not a JSON string stops it with a message naming the line, and
// nothing is printed.
int codes() {
  nlohmann::ordered_json out = nlohmann::ordered_json::array();
  std::string line;
  for (std::size_t number = 1; std::getline(std::cin, line); ++number) {
    if (blank(line)) continue;
    const auto message = nlohmann::json::parse(line, nullptr, false);
    if (message.is_discarded() || !message.is_string()) {
      return fail("line " + std::to_string(number) + " of standard input is not a JSON string");
    }
    const auto code = verificationCode(message.get_ref<const std::string&>());
    out.push_back(code ? nlohmann::ordered_json(*code) : nlohmann::ordered_json(nullptr));
  }
  if (std::cin.bad()) return fail("cannot read standard input");
  printJson(out);
  return 0;
}

}  // namespace

void addCodeCommands(CLI::App& app, int& status) {
  app.add_subcommand("code",
                     "the verification code of each message on standard input (one JSON string a line): "
                     "one JSON array of codes or null, in order")
      ->callback([&status] { status = codes(); });
}

}  // namespace tolvane::cli
