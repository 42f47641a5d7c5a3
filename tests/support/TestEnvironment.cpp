// SPDX-FileCopyrightText: 2026 The Nimbrel developers
// SPDX-License-Identifier: Apache-2.0

#include "support/TestEnvironment.h"

#include <sys/wait.h>

#include <array>
#include <cstdio>
#include <cstdlib>
#include <random>
#include <thread>

#include <unistd.h>

#include "tolvane/platform/Dispatch.h"
#include "tolvane/platform/HttpSession.h"

namespace nimbrel::test {

// Sets up and tears down the surroundings for tests: ScopedConfigHome redirects the XDG config and
// data folders to a fresh temporary folder and restores the previous values on destruction.
// waitUntil polls a condition every 2 ms until a deadline, and waitUntilQuiet builds on it to wait
// for the background pool and HTTP tasks to settle. runCommand and withEnvironment run shell
// commands and build quoted env prefixes for them.
ScopedConfigHome::ScopedConfigHome() {
  if (const char* old = std::getenv("XDG_CONFIG_HOME")) {
    hadPrevious_ = true;
    previous_ = old;
  }
  std::random_device rd;
  // Process id plus a random number keeps folders apart across parallel test processes and across
  // instances within one process.
  path_ = std::filesystem::temp_directory_path() /
          ("nimbrel-test-" + std::to_string(::getpid()) + "-" + std::to_string(rd()));
  std::filesystem::create_directories(path_);
  ::setenv("XDG_CONFIG_HOME", path_.c_str(), 1);
  if (const char* old = std::getenv("XDG_DATA_HOME")) {
    hadPreviousData_ = true;
    previousData_ = old;
  }
  ::setenv("XDG_DATA_HOME", (path_ / "data").c_str(), 1);
}

ScopedConfigHome::~ScopedConfigHome() {
  if (hadPrevious_) {
    ::setenv("XDG_CONFIG_HOME", previous_.c_str(), 1);
  } else {
    ::unsetenv("XDG_CONFIG_HOME");
  }
  if (hadPreviousData_) {
    ::setenv("XDG_DATA_HOME", previousData_.c_str(), 1);
  } else {
    ::unsetenv("XDG_DATA_HOME");
  }
  // The error_code overload keeps a failed removal from throwing out of the destructor.
  std::error_code ec;
  std::filesystem::remove_all(path_, ec);
}

bool waitUntil(const std::function<bool()>& condition, std::chrono::milliseconds limit) {
  const auto deadline = std::chrono::steady_clock::now() + limit;
  while (!condition()) {
    // The deadline is checked only after a failed check, so the condition runs at least once, even
    // with a zero limit.
    if (std::chrono::steady_clock::now() > deadline) return false;
    std::this_thread::sleep_for(std::chrono::milliseconds(2));
  }
  return true;
}

bool backgroundIsQuiet() {
  // The pool first: a completion it runs may still be starting a task.
  return tolvane::platform::Dispatch::global().isIdle() && tolvane::platform::HttpSession::runningTaskCount() == 0;
}

bool waitUntilQuiet(std::chrono::milliseconds limit) {
  int quietChecks = 0;
  return waitUntil(
      [&] {
        // Any busy check resets the count: quiet, busy, quiet, quiet succeeds only at the fourth
        // check.
        quietChecks = backgroundIsQuiet() ? quietChecks + 1 : 0;
        return quietChecks >= 2;
      },
      limit);
}

CommandResult runCommand(const std::string& shellCommand) {
  FILE* pipe = ::popen(shellCommand.c_str(), "r");
  if (pipe == nullptr) return {-1, ""};
  std::string out;
  std::array<char, 4096> buffer{};
  while (auto n = std::fread(buffer.data(), 1, buffer.size(), pipe)) out.append(buffer.data(), n);
  const int status = ::pclose(pipe);
  return {WIFEXITED(status) ? WEXITSTATUS(status) : -1, out};
}

std::string withEnvironment(const std::vector<std::string>& settings) {
  if (settings.empty()) return {};
  std::string words = "env";
  for (const auto& setting : settings) {
    words += " '";
    // Each quote becomes '\'' (close, escaped quote, reopen): a'b is written as 'a'\''b'.
    for (char c : setting) words += c == '\'' ? std::string("'\\''") : std::string(1, c);
    words += "'";
  }
  // The trailing space lets the caller append the command directly.
  return words + " ";
}

}  // namespace nimbrel::test
