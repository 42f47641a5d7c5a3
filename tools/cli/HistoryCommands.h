// SPDX-FileCopyrightText: 2026 The Nimbrel developers
// SPDX-License-Identifier: Apache-2.0

#pragma once

#include <memory>
#include <string>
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

// The numbers of the sources with their messages, as `numbers` loads them (defined beside it).
// Failures are collected in `failures`.
std::vector<std::shared_ptr<TelefonData>> loadNumbers(std::vector<ServerType> sources, LoadFailures& failures);

// numbers --service NAME: the numbers whose messages name NAME, most recently seen first, each as
// `numberJson` prints it with the service's name and when it was seen last.
nlohmann::ordered_json numbersWithService(const std::vector<std::shared_ptr<TelefonData>>& numbers,
                                          const std::string& service,
                                          const std::function<nlohmann::ordered_json(const TelefonData&)>& numberJson);

}  // namespace tolvane::cli
