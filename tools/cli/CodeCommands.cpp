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

// The longest line read: a message a thousand times longer than any verification message, even
// written with a \u escape for every character.
constexpr std::size_t kMaxLineBytes = 1 << 20;

bool blank(const std::string& line) { return line.find_first_not_of(" \t\r") == std::string::npos; }

enum class LineRead { line, end, tooLong, failed };

// One line of `in` without its line feed, read no further than `limit` bytes.
LineRead readLine(std::istream& in, std::string& line, std::size_t limit) {
  line.clear();
  std::streambuf* buffer = in.rdbuf();
  bool any = false;
  for (;;) {
    const int c = buffer ? buffer->sbumpc() : std::char_traits<char>::eof();
    if (c == std::char_traits<char>::eof()) return any ? LineRead::line : LineRead::end;
    any = true;
    if (c == '\n') return LineRead::line;
    if (line.size() == limit) return LineRead::tooLong;
    line.push_back(static_cast<char>(c));
  }
}

// Reads one JSON string per line (blank lines are skipped) and prints one array: each message's
// code, or null. A line that is not a JSON string, or longer than the limit, stops it with a
// message naming the line, and nothing is printed.
int codes() {
  nlohmann::ordered_json out = nlohmann::ordered_json::array();
  std::string line;
  for (std::size_t number = 1;; ++number) {
    const LineRead read = readLine(std::cin, line, kMaxLineBytes);
    if (read == LineRead::end) break;
    if (read == LineRead::tooLong) {
      return fail("line " + std::to_string(number) + " of standard input is longer than the limit of " +
                  std::to_string(kMaxLineBytes) + " bytes");
    }
    if (blank(line)) continue;
    const auto message = nlohmann::json::parse(line, nullptr, false);
    if (message.is_discarded() || !message.is_string()) {
      return fail("line " + std::to_string(number) + " of standard input is not a JSON string");
    }
    const auto code = verificationCode(message.get_ref<const std::string&>());
    out.push_back(code ? nlohmann::ordered_json(*code) : nlohmann::ordered_json(nullptr));
  }
  printJson(out);
  return 0;
}

}  // namespace

void addCodeCommands(Command app, int& status) {
  app.subcommand("code",
                 "the verification code of each message on standard input (one JSON string a line, "
                 "at most 1 MiB): one JSON array of codes or null, in order")
      .callback([&status] { status = codes(); });
}

}  // namespace tolvane::cli
