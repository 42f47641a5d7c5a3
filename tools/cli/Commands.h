// SPDX-FileCopyrightText: 2026 The Nimbrel developers
// SPDX-License-Identifier: Apache-2.0

#pragma once

#include <string>

#include <nlohmann/json.hpp>

#include "CommandLine.h"
#include "Output.h"
#include "tolvane/ServiceAddresses.h"
#include "tolvane/sources/ServerType.h"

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

// The service addresses in force: the compiled-in ones, the settings file's or those the
// environment sets, read once at start-up by main.cpp. Throws CommandRefused when they cannot be
// used.
const ServiceAddresses& serviceAddresses();

// --timeout SECONDS on a command that reaches a service: how long each of its requests may go
// unanswered before it fails as timed out (default 60).
void addRequestTimeoutOption(Command command);

// Refuses (WrongUsage) a number's smsUrl that is a page of another source than `source`: its
// messages would be read as that source's and come out wrong or empty.
void checkNumberPage(ServerType source, const std::string& smsUrl);

// Accepts one of the source names (sim7, onlineSim, smsOnline, receiveSms); the error names the
// rejected value and the choices.
Check sourceName();

}  // namespace tolvane::cli
