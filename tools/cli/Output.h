// SPDX-FileCopyrightText: 2026 The Nimbrel developers
// SPDX-License-Identifier: Apache-2.0

#pragma once

#include <functional>
#include <memory>
#include <string>
#include <thread>

#include <nlohmann/json.hpp>

namespace tolvane::cli {

// What the tool says besides its output. The JSON (or plain result) goes to standard output,
// everything else to standard error, one line each, starting "tolvane: ":
//   errors always; warnings (a failure the command got over) unless --quiet; notes about the
//   work and the library's own log lines only with --verbose.
// main.cpp sets the verbosity from the command line and prepares the streams (prepareOutput)
// before any command runs, so a command only calls these.
enum class Verbosity { quiet, normal, verbose };

void setVerbosity(Verbosity verbosity);
Verbosity verbosity();

// From here on the library's own lines on standard output (its log) go to standard error with
// --verbose and nowhere otherwise, and printJson still reaches the real standard output, so that
// the output stays parseable.
void prepareOutput();

void printJson(const nlohmann::ordered_json& value);
// One line of plain text on the real standard output.
void printLine(const std::string& text);
// Why writing to standard output failed (a full disk, a closed reader), or empty.
std::string outputProblem();

// An error: "tolvane: MESSAGE" on standard error, whatever the verbosity.
void report(const std::string& message);
// A failure that did not end the command ("...; next look in 2 s"), unless --quiet.
void warn(const std::string& message);
// What the command is doing, only with --verbose.
void inform(const std::string& message);
// A clear message on standard error; returns the usage exit status 2.
int fail(const std::string& message);

// One line of progress on standard error, redrawn in place with the elapsed time, while long work
// runs: only when standard error is a terminal, and neither --quiet nor --verbose (whose log
// lines would break it) is given. Messages said meanwhile are written above it. The line is
// erased when the object goes.
class Progress {
 public:
  // `text` is what the line says from the start.
  explicit Progress(const std::string& text);
  ~Progress();
  Progress(const Progress&) = delete;
  Progress& operator=(const Progress&) = delete;

  // What has been done so far ("2 of 4 sources answered"); may be called from any thread.
  void update(const std::string& text);
  // A function doing what update does, that may outlive the progress line (a library's late
  // completion): once the line is gone it does nothing.
  std::function<void(const std::string&)> updater() const;
  // Whether anything is drawn at all.
  bool shown() const;

 private:
  struct Line;
  std::shared_ptr<Line> line_;
  std::thread redraw_;
};

}  // namespace tolvane::cli
