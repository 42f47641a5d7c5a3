// SPDX-FileCopyrightText: 2026 The Nimbrel developers
// SPDX-License-Identifier: Apache-2.0

#pragma once

#include <string>
#include <vector>

namespace tolvane::cli {

// The parts of the manual that no command declares: what each exit status means, the
// environment and the files the tool reads. --help-all prints them, and the manual page is made
// from that output, so the two say the same.
struct ManualEntry {
  std::string term;
  std::string text;
};

std::vector<ManualEntry> exitStatuses();
std::vector<ManualEntry> environmentVariables();
std::vector<ManualEntry> files();

// The exit status of a wait that saw no new message in time.
constexpr int kTimedOut = 124;

}  // namespace tolvane::cli
