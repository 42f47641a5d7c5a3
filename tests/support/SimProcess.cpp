// SPDX-FileCopyrightText: 2026 The Nimbrel developers
// SPDX-License-Identifier: Apache-2.0

#include "support/SimProcess.h"

#include "support/LoopbackServer.h"

#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <spawn.h>
#include <sys/syscall.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <sstream>
#include <stdexcept>

extern char** environ;

namespace nimbrel::test {

std::string SimProcess::executable() { return NIMBREL_SIM_PATH; }

bool SimProcess::parseReadyLine(const std::string& line, std::map<std::string, std::string>& urls) {
  std::istringstream words(line);
  std::string word;
  if (!(words >> word) || word != "ready") return false;
  while (words >> word) {
    const auto equals = word.find('=');
    if (equals == std::string::npos || equals == 0) return false;
    urls[word.substr(0, equals)] = word.substr(equals + 1);
  }
  return true;
}

SimProcess::SimProcess(std::vector<std::string> options) {
  // Only an element equal to "--port" counts; otherwise port 0 is added so the simulator picks
  // free ports.
  if (std::find(options.begin(), options.end(), "--port") == options.end()) {
    options.insert(options.end(), {"--port", "0"});
  }
  int out[2];
  // Both ends close on exec; the dup2 copy on the child's stdout stays open, so the only writer
  // left is the simulator.
  if (::pipe2(out, O_CLOEXEC) != 0) throw std::runtime_error("pipe failed");
  posix_spawn_file_actions_t actions;
  posix_spawn_file_actions_init(&actions);
  posix_spawn_file_actions_adddup2(&actions, out[1], STDOUT_FILENO);
  std::vector<std::string> args = {executable()};
  args.insert(args.end(), options.begin(), options.end());
  std::vector<char*> argv;
  for (auto& arg : args) argv.push_back(arg.data());
  argv.push_back(nullptr);
  const int rc = ::posix_spawn(&pid_, argv[0], &actions, nullptr, argv.data(), environ);
  posix_spawn_file_actions_destroy(&actions);
  ::close(out[1]);
  if (rc != 0) {
    ::close(out[0]);
    pid_ = -1;
    throw std::runtime_error("cannot start " + executable());
  }

  // Wait for the ready line, or for the simulator to end; a limit only for a simulator that
  // hangs before it is ready.
  std::string seen;
  const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(60);
  // Polling in 100 ms steps keeps the 60 s deadline checked even while nothing is written.
  while (seen.find('\n') == std::string::npos && std::chrono::steady_clock::now() < deadline) {
    pollfd p{out[0], POLLIN, 0};
    if (::poll(&p, 1, 100) <= 0) continue;
    char buffer[512];
    const ssize_t n = ::read(out[0], buffer, sizeof buffer);
    if (n <= 0) break;
    seen.append(buffer, static_cast<std::size_t>(n));
  }
  ::close(out[0]);
  // Only the first line is parsed; output after it is dropped.
  const std::string line = seen.substr(0, seen.find('\n'));
  if (seen.find('\n') == std::string::npos || !parseReadyLine(line, urls_)) {
    stop();
    throw std::runtime_error("nimbrel-sim did not become ready" + (seen.empty() ? "" : ": " + seen));
  }
  // Every address field must be named in the ready line; each one is copied through its member
  // pointer into addresses_.
  for (const auto& field : tolvane::ServiceAddresses::fields()) {
    const auto it = urls_.find(field.name);
    if (it == urls_.end()) {
      stop();
      throw std::runtime_error(std::string("nimbrel-sim reported no address for ") + field.name);
    }
    addresses_.*field.member = it->second;
  }
}

std::string SimProcess::url(const std::string& name) const {
  const auto it = urls_.find(name);
  return it == urls_.end() ? std::string() : it->second;
}

httplib::Client SimProcess::client(const std::string& name) const {
  const std::string address = url(name);
  const auto hostEnd = address.find('/', address.find("//") + 2);
  httplib::Client client(address.substr(0, hostEnd));
  client.set_connection_timeout(5);
  client.set_read_timeout(10);
  return client;
}

std::vector<std::string> environmentFor(const tolvane::ServiceAddresses& addresses) {
  std::vector<std::string> settings;
  for (const auto& field : tolvane::ServiceAddresses::fields()) {
    settings.push_back(std::string(field.variable) + "=" + addresses.*field.member);
  }
  return settings;
}

tolvane::ServiceAddresses unreachableAddresses() {
  const std::string origin = "http://127.0.0.1:" + std::to_string(unusedLoopbackPort());
  tolvane::ServiceAddresses addresses;
  for (const auto& field : tolvane::ServiceAddresses::fields()) {
    auto& url = addresses.*field.member;
    // Same path, nobody's port.
    const auto path = url.find('/', url.find("//") + 2);
    url = origin + (path == std::string::npos ? "/" : url.substr(path));
  }
  return addresses;
}

int SimProcess::stop() {
  int status = -1;
  if (pid_ > 0) {
    ::kill(pid_, SIGTERM);
    ::waitpid(pid_, &status, 0);
    pid_ = -1;
  }
  return status;
}

std::optional<int> SimProcess::stopWithin(int signal, std::chrono::seconds limit) {
  if (pid_ <= 0) return std::nullopt;
  // A descriptor of the process becomes readable when it ends.
  const int process = static_cast<int>(::syscall(SYS_pidfd_open, pid_, 0));
  ::kill(pid_, signal);
  bool ended = true;
  if (process >= 0) {
    pollfd p{process, POLLIN, 0};
    ended = ::poll(&p, 1, static_cast<int>(std::chrono::milliseconds(limit).count())) == 1;
    ::close(process);
  }
  // After SIGKILL the waitpid below still reaps the child, and the caller gets no status.
  if (!ended) ::kill(pid_, SIGKILL);
  int status = -1;
  ::waitpid(pid_, &status, 0);
  pid_ = -1;
  if (!ended) return std::nullopt;
  return status;
}

// Blocks until the simulator has exited after SIGTERM.
SimProcess::~SimProcess() { stop(); }

}  // namespace nimbrel::test
