// SPDX-FileCopyrightText: 2026 The Nimbrel developers
// SPDX-License-Identifier: Apache-2.0

#pragma once

#include <chrono>
#include <filesystem>
#include <functional>
#include <string>
#include <vector>

namespace nimbrel::test {

// Points XDG_CONFIG_HOME at a fresh temporary folder for the lifetime of the object, and
// XDG_DATA_HOME at a folder inside it, so that the preference stores and the history of a test
// never touch the user's own.
class ScopedConfigHome {
 public:
  ScopedConfigHome();
  ~ScopedConfigHome();
  const std::filesystem::path& path() const { return path_; }

 private:
  std::filesystem::path path_;
  std::string previous_;
  bool hadPrevious_ = false;
  std::string previousData_;
  bool hadPreviousData_ = false;
};

// Polls a condition until it holds or the limit passes; true when it held. For waiting on
// asynchronous completions without fixed sleeps.
bool waitUntil(const std::function<bool()>& condition,
               std::chrono::milliseconds limit = std::chrono::milliseconds(10000));

// No HTTP data task of any session is running (resumed, completion not yet returned) and the
// background pool has nothing queued or running: nothing started so far is left to arrive.
bool backgroundIsQuiet();
// Waits until the background has been quiet at two checks in a row; true when that came within
// the limit. For checking that nothing more is delivered, without waiting a fixed time.
bool waitUntilQuiet(std::chrono::milliseconds limit = std::chrono::milliseconds(30000));

// Runs a shell command and collects its standard output and exit status (-1 when it did not
// exit normally).
struct CommandResult {
  int status;
  std::string out;
};
CommandResult runCommand(const std::string& shellCommand);

// Shell words that run the command after them with NAME=VALUE settings added to its environment
// ("env 'A=b' "), each quoted; empty for no settings.
std::string withEnvironment(const std::vector<std::string>& settings);

}  // namespace nimbrel::test
