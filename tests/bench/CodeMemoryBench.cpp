// SPDX-FileCopyrightText: 2026 The Nimbrel developers
// SPDX-License-Identifier: Apache-2.0

// Peak resident memory and time of the code search on one very long message: the text alone, and
// a receiveSms page holding one 30 MB SMS read into its record (the cleaning of its text, and the
// code found in the page's text). Each step runs in a child process of its own, so that each
// peak (VmHWM) is its own; the figures are the peak over the process's size before the step,
// the input itself included.
//   build/dev/tests/bench/bench_code_memory [MEGABYTES]
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <functional>
#include <string>

#include "sources/ReceiveSmsParcer.h"
#include "tolvane/codes/VerificationCode.h"

namespace {

long statusKb(const char* field) {
  std::ifstream status("/proc/self/status");
  std::string line;
  const std::string prefix = std::string(field) + ":";
  while (std::getline(status, line)) {
    if (line.rfind(prefix, 0) == 0) return std::stol(line.substr(prefix.size()));
  }
  return -1;
}

// A message as long as asked: words and numbers, a line break now and then, the code at its start.
std::string longMessage(std::size_t bytes) {
  std::string text;
  text.reserve(bytes + 256);
  text += "Your code is 482913.\n";
  while (text.size() < bytes) text += "Order 55128 of 12.03.2024 at 10:45, EUR 1,299.99 \xD0\xBA\xD0\xBE\xD0\xB4\n";
  return text;
}

// Builds the input with `prepare`, then runs `step` on it, in a child process, and prints the
// step's time and its peak memory over the child's peak before the step (the input included).
void measure(const char* name, std::size_t bytes, const std::function<std::string()>& prepare,
             const std::function<std::string(const std::string&)>& step) {
  const pid_t child = fork();
  if (child == 0) {
    const std::string input = prepare();
    const long before = statusKb("VmHWM");
    const auto start = std::chrono::steady_clock::now();
    const std::string result = step(input);
    const auto ms = std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - start).count();
    const long after = statusKb("VmHWM");
    std::printf("%-44s %6.1f MB input: peak +%6.1f MB over the input (%.2f bytes per input byte), %7.1f ms, code %s\n",
                name, static_cast<double>(bytes) / 1e6, static_cast<double>(after - before) / 1024.0,
                static_cast<double>(after - before) * 1024.0 / static_cast<double>(bytes), ms, result.c_str());
    std::fflush(stdout);
    std::_Exit(0);
  }
  int status = 0;
  waitpid(child, &status, 0);
}

}  // namespace

int main(int argc, char** argv) {
  const std::size_t megabytes = argc > 1 ? std::strtoul(argv[1], nullptr, 10) : 30;
  const std::size_t bytes = megabytes * 1000 * 1000;
  measure(
      "verificationCode(text)", bytes, [bytes] { return longMessage(bytes); },
      [](const std::string& text) { return tolvane::verificationCode(text).value_or("none"); });
  measure(
      "receiveSms page with one SMS, read and coded", bytes,
      [bytes] {
        std::string page;
        page.reserve(bytes + 512);
        page +=
            "<ul class=\"body_sms_row \"><li><em class=\"hidden_desktop abc\">From</em>Quillo</li>"
            "<li role=\"listitem\" class=\"content_sms\"><span>";
        page += longMessage(bytes);
        page += "</span></li></ul>";
        return page;
      },
      [](const std::string& page) {
        std::string code = "none";
        tolvane::ReceiveSmsParcer().smsParce(page, [&code](std::vector<tolvane::SmsData> messages) {
          if (!messages.empty()) code = tolvane::verificationCode(messages.front()).value_or("none");
        });
        return code;
      });
  return 0;
}
