// SPDX-FileCopyrightText: 2026 The Nimbrel developers
// SPDX-License-Identifier: Apache-2.0

#pragma once

#include <condition_variable>
#include <memory>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

#include <nlohmann/json.hpp>

#include "CommandLine.h"
#include "LoadFailures.h"
#include "tolvane/history/MessageHistory.h"
#include "tolvane/sources/TelefonData.h"

// What the tool loads goes into the history (unless it is switched off), and the commands that
// read it: services, numbers --service, history.
namespace tolvane::cli {

// tolvane services [SOURCE...] and tolvane history.
void addHistoryCommands(Command app, int& status);

// Stores what a command loaded, at once (the tool writes on its own thread as it ends). A history
// that cannot be written is said on standard error and changes no exit status: what was loaded
// was printed.
void recordInHistory(const std::vector<HistoryEntry>& entries);

// Records what a load delivers while the load goes on, on a thread of its own: what comes while
// a write runs goes into the next write, together, so that little is left to write when the last
// answer is in. What is added after finish() is dropped.
class HistoryRecorder {
 public:
  HistoryRecorder();
  ~HistoryRecorder();
  HistoryRecorder(const HistoryRecorder&) = delete;
  HistoryRecorder& operator=(const HistoryRecorder&) = delete;

  // Any thread.
  void add(std::vector<HistoryEntry> entries);
  // Waits until everything added so far is written.
  void finish();

 private:
  void run();

  std::mutex mutex_;
  std::condition_variable changed_;
  std::vector<HistoryEntry> waiting_;
  bool finishing_ = false;
  std::thread thread_;
};

// The numbers of the sources with their messages, as `numbers` loads them (defined beside it).
// Failures are collected in `failures`.
std::vector<std::shared_ptr<TelefonData>> loadNumbers(std::vector<ServerType> sources, LoadFailures& failures);

// numbers --service NAME: the numbers whose messages name NAME, most recently seen first, each as
// `numberJson` prints it with the service's name and when it was seen last.
nlohmann::ordered_json numbersWithService(const std::vector<std::shared_ptr<TelefonData>>& numbers,
                                          const std::string& service,
                                          const std::function<nlohmann::ordered_json(const TelefonData&)>& numberJson);

}  // namespace tolvane::cli
