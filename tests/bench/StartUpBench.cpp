// SPDX-FileCopyrightText: 2026 The Nimbrel developers
// SPDX-License-Identifier: Apache-2.0

// Start-up to the first shown window: the nimbrel binary run with NIMBREL_EXIT_WHEN_SHOWN=1 on
// the offscreen platform, timed from spawn to exit (so an upper bound: it includes loading the
// libraries and quitting), in a private preferences folder.
//   build/dev/tests/bench/bench_startup
#include <benchmark/benchmark.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <fcntl.h>

#include <algorithm>
#include <chrono>
#include <filesystem>
#include <string>
#include <vector>

// Measures start-up by launching the application binary once per repetition with a prepared
// environment (offscreen platform, exit once shown, a private preferences folder) and timing from
// spawn until the process is reaped. The time is handed to the library as manual iteration time;
// 11 repetitions of one launch each are reported as aggregates plus a max.
extern char** environ;

namespace {

void BM_StartUpToFirstWindow(benchmark::State& state) {
  // The folder name carries the pid, so parallel runs do not share preferences; the error paths
  // break rather than return, so its removal after the loop still runs.
  const auto config = std::filesystem::temp_directory_path() / ("nimbrel-bench-" + std::to_string(::getpid()));
  std::filesystem::create_directories(config);
  std::vector<std::string> env = {"QT_QPA_PLATFORM=offscreen", "NIMBREL_EXIT_WHEN_SHOWN=1",
                                  "XDG_CONFIG_HOME=" + config.string(),
                                  "QT_QPA_FONTDIR=/usr/share/fonts/truetype/dejavu"};
  // `rfind(prefix, 0) == 0` is a prefix test; inherited QT_QPA_, XDG_CONFIG_HOME and NIMBREL_
  // entries are dropped, so the values set above are the only ones of those names.
  for (char** e = environ; *e; ++e) {
    const std::string entry = *e;
    if (entry.rfind("QT_QPA_", 0) != 0 && entry.rfind("XDG_CONFIG_HOME=", 0) != 0 && entry.rfind("NIMBREL_", 0) != 0)
      env.push_back(entry);
  }
  std::vector<char*> envp;
  // envp points into the strings of `env`, which must outlive every spawn.
  for (auto& e : env) envp.push_back(e.data());
  envp.push_back(nullptr);
  std::string program = NIMBREL_APP_PATH;
  char* argv[] = {program.data(), nullptr};

  for (auto _ : state) {
    const auto start = std::chrono::steady_clock::now();
    pid_t pid = -1;
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    // The child's stderr goes to /dev/null.
    posix_spawn_file_actions_addopen(&actions, STDERR_FILENO, "/dev/null", O_WRONLY, 0);
    if (posix_spawn(&pid, program.c_str(), &actions, nullptr, argv, envp.data()) != 0) {
      posix_spawn_file_actions_destroy(&actions);
      state.SkipWithError("cannot start nimbrel");
      break;
    }
    posix_spawn_file_actions_destroy(&actions);
    int status = 0;
    ::waitpid(pid, &status, 0);
    const std::chrono::duration<double> elapsed = std::chrono::steady_clock::now() - start;
    // A crash, a signal or a nonzero exit skips the benchmark, and that launch's time is not
    // recorded.
    if (!WIFEXITED(status) || WEXITSTATUS(status) != 0) {
      state.SkipWithError("nimbrel did not exit cleanly");
      break;
    }
    state.SetIterationTime(elapsed.count());
  }
  std::filesystem::remove_all(config);
}

BENCHMARK(BM_StartUpToFirstWindow)
    ->UseManualTime()
    ->Unit(benchmark::kMillisecond)
    ->Iterations(1)
    ->Repetitions(11)
    ->ReportAggregatesOnly(true)
    ->ComputeStatistics("max", [](const std::vector<double>& v) { return *std::max_element(v.begin(), v.end()); });

}  // namespace

BENCHMARK_MAIN();
