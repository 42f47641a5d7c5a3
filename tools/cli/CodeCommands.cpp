// SPDX-FileCopyrightText: 2026 The Nimbrel developers
// SPDX-License-Identifier: Apache-2.0

// tolvane code: the verification code of each message read from standard input.
#include <iostream>
#include <memory>
#include <optional>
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

// Reads one message per line and prints one array with an element for every line: each
// message's code, or null. A message is a JSON string, or with `asText` the line as it is (without
// a carriage return before its line feed); a blank line is a message without a code. A line that
// is not a JSON string (without `asText`), or longer than the limit, stops it with a message
// naming the line, and nothing is printed.
int codes(bool asText) {
  nlohmann::ordered_json out = nlohmann::ordered_json::array();
  std::string line;
  for (std::size_t number = 1;; ++number) {
    const LineRead read = readLine(std::cin, line, kMaxLineBytes);
    if (read == LineRead::end) break;
    if (read == LineRead::tooLong) {
      return fail("line " + std::to_string(number) + " of standard input is longer than the limit of " +
                  std::to_string(kMaxLineBytes) + " bytes");
    }
    if (blank(line)) {
      out.push_back(nullptr);
      continue;
    }
    std::optional<std::string> code;
    if (asText) {
      if (line.back() == '\r') line.pop_back();
      code = verificationCode(line);
    } else {
      const auto message = nlohmann::json::parse(line, nullptr, false);
      if (message.is_discarded() || !message.is_string()) {
        return fail("line " + std::to_string(number) +
                    " of standard input is not a JSON string (--text reads plain lines)");
      }
      code = verificationCode(message.get_ref<const std::string&>());
    }
    out.push_back(code ? nlohmann::ordered_json(*code) : nlohmann::ordered_json(nullptr));
  }
  printJson(out);
  return 0;
}

}  // namespace

void addCodeCommands(Command app, int& status) {
  auto asText = std::make_shared<bool>(false);
  auto code = app.subcommand("code",
                             "the verification code of each message on standard input, one message a line (a JSON "
                             "string, at most 1 MiB): one JSON array with the code or null for every line, in order");
  code.flag("--text", *asText, "each line is a message as plain text rather than a JSON string");
  code.callback([&status, asText] { status = codes(*asText); });
}

}  // namespace tolvane::cli
