// SPDX-FileCopyrightText: 2026 The Nimbrel developers
// SPDX-License-Identifier: Apache-2.0

#include "Output.h"

#include <fcntl.h>
#include <sys/ioctl.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <condition_variable>
#include <mutex>
#include <sstream>

namespace tolvane::cli {

namespace {

Verbosity currentVerbosity = Verbosity::normal;
int outputFd = STDOUT_FILENO;
std::string writeProblem;

// Standard error is shared by the messages and the progress line: one at a time.
std::mutex errorMutex;
const void* activeProgress = nullptr;  // the progress line drawn; guarded by errorMutex
std::string drawnLine;                 // what the progress line shows now; guarded by errorMutex

bool writeAll(int fd, const std::string& text) {
  std::size_t written = 0;
  while (written < text.size()) {
    const ssize_t n = ::write(fd, text.data() + written, text.size() - written);
    if (n < 0 && errno == EINTR) continue;
    if (n <= 0) return false;
    written += static_cast<std::size_t>(n);
  }
  return true;
}

void writeOut(const std::string& text) {
  if (!writeProblem.empty()) return;
  if (!writeAll(outputFd, text)) writeProblem = std::strerror(errno);
}

// The erasing of the progress line, the message, and the progress line again below it.
void sayLine(const std::string& message) {
  std::lock_guard lock(errorMutex);
  std::string text;
  if (!drawnLine.empty()) text += "\r\033[K";
  text += "tolvane: " + message + "\n";
  text += drawnLine;
  writeAll(STDERR_FILENO, text);
}

int terminalColumns() {
  winsize size{};
  if (::ioctl(STDERR_FILENO, TIOCGWINSZ, &size) == 0 && size.ws_col > 0) return size.ws_col;
  return 80;
}

}  // namespace

void setVerbosity(Verbosity verbosity) { currentVerbosity = verbosity; }

Verbosity verbosity() { return currentVerbosity; }

void prepareOutput() {
  if (outputFd != STDOUT_FILENO) return;
  std::fflush(stdout);
  outputFd = ::fcntl(STDOUT_FILENO, F_DUPFD_CLOEXEC, 3);
  if (outputFd < 0) {
    outputFd = STDOUT_FILENO;
    return;
  }
  if (currentVerbosity == Verbosity::verbose) {
    ::dup2(STDERR_FILENO, STDOUT_FILENO);
  } else if (const int nowhere = ::open("/dev/null", O_WRONLY | O_CLOEXEC); nowhere >= 0) {
    ::dup2(nowhere, STDOUT_FILENO);
    ::close(nowhere);
  }
}

void printJson(const nlohmann::ordered_json& value) {
  // Texts from pages may hold bytes that are not UTF-8; they are shown replaced, not fatal.
  writeOut(value.dump(2, ' ', false, nlohmann::json::error_handler_t::replace) + "\n");
}

void printLine(const std::string& text) { writeOut(text + "\n"); }

std::string outputProblem() { return writeProblem; }

void report(const std::string& message) { sayLine(message); }

void warn(const std::string& message) {
  if (currentVerbosity != Verbosity::quiet) sayLine(message);
}

void inform(const std::string& message) {
  if (currentVerbosity == Verbosity::verbose) sayLine(message);
}

int fail(const std::string& message) {
  report(message);
  return 2;
}

struct Progress::Line {
  const std::chrono::steady_clock::time_point started = std::chrono::steady_clock::now();
  std::mutex mutex;
  std::condition_variable changed;
  std::string text;
  bool stopping = false;

  void set(const std::string& now) {
    std::lock_guard lock(mutex);
    text = now;
  }

  // Draws the line as it stands now, with the time that passed; the caller holds `mutex`.
  void draw() {
    const double elapsed = std::chrono::duration<double>(std::chrono::steady_clock::now() - started).count();
    std::ostringstream line;
    line.setf(std::ios::fixed);
    line.precision(1);
    line << "tolvane: " << text << (text.empty() ? "" : ", ") << elapsed << " s";
    std::string shown = line.str();
    // A line that wraps could not be redrawn in place.
    const auto columns = static_cast<std::size_t>(terminalColumns());
    if (shown.size() >= columns) shown.resize(columns > 1 ? columns - 1 : 0);
    std::lock_guard errorLock(errorMutex);
    if (activeProgress == this) {
      drawnLine = shown;
      writeAll(STDERR_FILENO, "\r\033[K" + shown);
    }
  }

  // Redraws the line every fifth of a second until stopped; the first drawing is the
  // constructor's, so that the starting text is always shown.
  void run() {
    std::unique_lock lock(mutex);
    while (!changed.wait_for(lock, std::chrono::milliseconds(200), [this] { return stopping; })) draw();
  }
};

Progress::Progress(const std::string& text) {
  if (currentVerbosity != Verbosity::normal || ::isatty(STDERR_FILENO) != 1) return;
  line_ = std::make_shared<Line>();
  line_->text = text;
  {
    std::lock_guard lock(errorMutex);
    if (activeProgress != nullptr) {  // one line at a time: an inner one stays silent
      line_.reset();
      return;
    }
    activeProgress = line_.get();
  }
  {
    std::lock_guard lock(line_->mutex);
    line_->draw();
  }
  redraw_ = std::thread([line = line_] { line->run(); });
}

Progress::~Progress() {
  if (!line_) return;
  {
    std::lock_guard lock(line_->mutex);
    line_->stopping = true;
  }
  line_->changed.notify_all();
  redraw_.join();
  std::lock_guard lock(errorMutex);
  activeProgress = nullptr;
  if (!drawnLine.empty()) writeAll(STDERR_FILENO, "\r\033[K");
  drawnLine.clear();
}

void Progress::update(const std::string& text) {
  if (line_) line_->set(text);
}

std::function<void(const std::string&)> Progress::updater() const {
  return [line = std::weak_ptr<Line>(line_)](const std::string& text) {
    if (auto alive = line.lock()) alive->set(text);
  };
}

bool Progress::shown() const { return line_ != nullptr; }

}  // namespace tolvane::cli
