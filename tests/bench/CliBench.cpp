// SPDX-FileCopyrightText: 2026 The Nimbrel developers
// SPDX-License-Identifier: Apache-2.0

// The command-line tool from the shell: how long `tolvane --version` and `tolvane config` take
// from spawn to exit, and the full load (`tolvane numbers`: every source, then every number's
// messages) against nimbrel-sim with 200 ms latency, as a ratio to two round trips. With
// TOLVANE_BEFORE=PATH naming an earlier build of the tool, that build is measured in the same
// run, each case beside this build's. Beside the real time, each case reports the processor
// time the tool used (user and system, counter cpuMs per run), which the machine's load affects
// far less.
//   TOLVANE_BEFORE=/path/to/old/tolvane build/dev/tests/bench/bench_cli
#include <benchmark/benchmark.h>
#include <fcntl.h>
#include <spawn.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdlib>
#include <memory>
#include <string>
#include <vector>

#include "support/SimProcess.h"

extern char** environ;

namespace {

double milliseconds(const timeval& t) {
  return static_cast<double>(t.tv_sec) * 1e3 + static_cast<double>(t.tv_usec) / 1e3;
}

// Runs `program` with `args` and this process's environment plus `added`; output discarded.
// Returns the exit status (-1 when it did not exit normally) and adds the processor time the
// program used to `cpuMs`.
int run(const std::string& program, const std::vector<std::string>& args, const std::vector<std::string>& added,
        double& cpuMs) {
  std::vector<std::string> env(added);
  for (char** e = environ; *e; ++e) env.emplace_back(*e);
  std::vector<char*> envp;
  for (auto& e : env) envp.push_back(e.data());
  envp.push_back(nullptr);
  std::vector<std::string> words = {program};
  words.insert(words.end(), args.begin(), args.end());
  std::vector<char*> argv;
  for (auto& w : words) argv.push_back(w.data());
  argv.push_back(nullptr);
  posix_spawn_file_actions_t actions;
  posix_spawn_file_actions_init(&actions);
  posix_spawn_file_actions_addopen(&actions, STDOUT_FILENO, "/dev/null", O_WRONLY, 0);
  posix_spawn_file_actions_addopen(&actions, STDERR_FILENO, "/dev/null", O_WRONLY, 0);
  pid_t pid = 0;
  const int spawned = posix_spawn(&pid, program.c_str(), &actions, nullptr, argv.data(), envp.data());
  posix_spawn_file_actions_destroy(&actions);
  if (spawned != 0) return -1;
  int status = 0;
  rusage usage{};
  wait4(pid, &status, 0, &usage);
  cpuMs += milliseconds(usage.ru_utime) + milliseconds(usage.ru_stime);
  return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
}

void start(benchmark::State& state, const std::string& program, const std::vector<std::string>& args) {
  double cpuMs = 0;
  for (auto _ : state) {
    if (run(program, args, {}, cpuMs) != 0) state.SkipWithError("the tool failed");
  }
  state.counters["cpuMs"] = benchmark::Counter(cpuMs, benchmark::Counter::kAvgIterations);
}

constexpr int kLatencyMs = 200;

void fullLoad(benchmark::State& state, const std::string& program) {
  // One simulator for every case of the run, so that each build meets the same one.
  static const auto sim =
      std::make_unique<nimbrel::test::SimProcess>(std::vector<std::string>{"--latency-ms", std::to_string(kLatencyMs)});
  double cpuMs = 0;
  for (auto _ : state) {
    if (run(program, {"numbers"}, sim->environment(), cpuMs) != 0) state.SkipWithError("the load failed");
  }
  state.counters["cpuMs"] = benchmark::Counter(cpuMs, benchmark::Counter::kAvgIterations);
  state.counters["twoRoundTripsMs"] = 2.0 * kLatencyMs;
}

}  // namespace

int main(int argc, char** argv) {
  std::vector<std::pair<std::string, std::string>> builds;
  if (const char* before = std::getenv("TOLVANE_BEFORE"); before && *before) builds.emplace_back("before", before);
  builds.emplace_back("after", TOLVANE_CLI);
  for (const auto& [name, program] : builds) {
    benchmark::RegisterBenchmark(("CliVersion/" + name).c_str(), start, program, std::vector<std::string>{"--version"})
        ->Unit(benchmark::kMillisecond)
        ->UseRealTime()
        ->Iterations(21);
  }
  for (const auto& [name, program] : builds) {
    benchmark::RegisterBenchmark(("CliConfig/" + name).c_str(), start, program, std::vector<std::string>{"config"})
        ->Unit(benchmark::kMillisecond)
        ->UseRealTime()
        ->Iterations(21);
  }
  for (const auto& [name, program] : builds) {
    benchmark::RegisterBenchmark(("CliFullLoad/" + name).c_str(), fullLoad, program)
        ->Unit(benchmark::kMillisecond)
        ->UseRealTime()
        ->Iterations(5);
  }
  benchmark::Initialize(&argc, argv);
  benchmark::RunSpecifiedBenchmarks();
  benchmark::Shutdown();
  return 0;
}
