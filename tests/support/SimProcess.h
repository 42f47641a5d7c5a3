// SPDX-FileCopyrightText: 2026 The Nimbrel developers
// SPDX-License-Identifier: Apache-2.0

#pragma once

#include <httplib.h>
#include <sys/types.h>

#include <chrono>
#include <map>
#include <optional>
#include <string>
#include <vector>

#include "tolvane/ServiceAddresses.h"

namespace nimbrel::test {

// NAME=VALUE settings that point a launched program (nimbrel, tolvane) at these addresses.
std::vector<std::string> environmentFor(const tolvane::ServiceAddresses& addresses);
// Addresses where nothing answers, for tests that must not reach a simulator someone left running
// on the compiled-in ports.
tolvane::ServiceAddresses unreachableAddresses();

// Runs nimbrel-sim for one test: starts it with the given options on free ports of its own
// (unless the options name a --port), waits for its ready line and stops it with SIGTERM on
// destruction. Any number of them may run at once, beside one on the compiled-in ports.
class SimProcess {
 public:
  explicit SimProcess(std::vector<std::string> options = {});
  ~SimProcess();

  // Sends SIGTERM and waits; the exit status as waitpid reports it (-1 if it was not running).
  int stop();
  // Sends `signal` and waits for the end, at most `limit`: the exit status as waitpid reports it,
  // or none if it was still running then (it is killed) or was not running.
  std::optional<int> stopWithin(int signal, std::chrono::seconds limit);
  pid_t pid() const { return pid_; }

  // Where this simulator serves, as the data layer takes it.
  const tolvane::ServiceAddresses& addresses() const { return addresses_; }
  // One address from the ready line by its name ("store", "mail", ...); empty if unknown.
  std::string url(const std::string& name) const;
  // A client of the host and port of one of its services ("receiveSms", "mail", ...); every port
  // also serves the /sim/ routes that send a message now or hold answers back.
  httplib::Client client(const std::string& name) const;
  // NAME=VALUE settings that point a launched program (nimbrel, tolvane) at this simulator.
  std::vector<std::string> environment() const { return environmentFor(addresses_); }

  static std::string executable();

  // The addresses of a ready line ("ready NAME=URL..."); false if it is not one.
  static bool parseReadyLine(const std::string& line, std::map<std::string, std::string>& urls);

  SimProcess(const SimProcess&) = delete;
  SimProcess& operator=(const SimProcess&) = delete;

 private:
  pid_t pid_ = -1;
  std::map<std::string, std::string> urls_;
  tolvane::ServiceAddresses addresses_;
};

}  // namespace nimbrel::test
