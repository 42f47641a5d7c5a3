// SPDX-FileCopyrightText: 2026 The Nimbrel developers
// SPDX-License-Identifier: Apache-2.0

#pragma once

#include <string>

#include <nlohmann/json.hpp>

#include "CommandLine.h"
#include "tolvane/ServiceAddresses.h"

namespace tolvane::cli {

// Each area adds its subcommands to the parser (main.cpp calls every add*Commands). The parser
// checks the arguments (count, choices, numbers) before a command runs; a subcommand's callback
// runs the command and leaves its exit status in `status`: 0 when it ran, 1 when it failed,
// 2 for unreadable input.
void addNumberCommands(Command app, int& status);
void addMailCommands(Command app, int& status);
void addCodeCommands(Command app, int& status);
void addWaitCommands(Command app, int& status);
void addStatusCommand(Command app, int& status);

// The service addresses in force: the compiled-in ones or those the environment sets, read once
// at start-up by main.cpp.
const ServiceAddresses& serviceAddresses();

// --timeout SECONDS on a command that reaches a service: how long each of its requests may go
// unanswered before it fails as timed out (default 60).
void addRequestTimeoutOption(Command command);

// Accepts one of the source names (sim7, onlineSim, smsOnline, receiveSms); the error names the
// rejected value and the choices.
Check sourceName();

// From here on the library's own lines on standard output (its log) go to standard error, and
// printJson still reaches the real standard output, so that the output stays parseable.
void separateLogsFromJson();
void printJson(const nlohmann::ordered_json& value);
// One line of plain text on the real standard output.
void printLine(const std::string& text);
// A clear message on standard error; returns the usage exit status 2.
int fail(const std::string& message);

}  // namespace tolvane::cli
