// SPDX-FileCopyrightText: 2026 The Nimbrel developers
// SPDX-License-Identifier: Apache-2.0

#pragma once

#include <chrono>
#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <vector>

class QWidget;

#include "tolvane/NetworkManager/LoadError.h"
#include "tolvane/support/PollSchedule.h"

namespace nimbrel {

// Reloads what a screen shows by itself while the screen is on screen: one reload at a time,
// every interval (a setting, off allowed) while the reloads succeed, later and later after
// failures, and no sooner than a 429 or 503 answer's Retry-After asks. The screen's presenter
// routes every reload through begin(), reports failures with failed() and the answer with
// finished(); pull-to-refresh goes the same way, so a pull never adds a second request.
class LiveRefresh : public std::enable_shared_from_this<LiveRefresh> {
 public:
  // Runs `task` on the main queue after `seconds`; tests hand in their own clock.
  using Timer = std::function<void(double seconds, std::function<void()> task)>;

  static constexpr const char* kIntervalKey = "live_refresh_interval";
  static constexpr std::int64_t kDefaultInterval = 10;
  // A reload that never answers stops counting as under way after this long.
  static constexpr double kGiveUpAfter = 90;

  // The interval in seconds from the standard preferences store; 0 means off.
  static std::int64_t interval();
  static void setInterval(std::int64_t seconds);
  // What the settings offer, in seconds (0: off).
  static const std::vector<std::int64_t>& intervalChoices();

  // `load` starts one reload through the presenter (which calls begin()).
  static std::shared_ptr<LiveRefresh> create(std::function<void()> load, Timer timer = nullptr);

  // Whether the screen can be seen now (its window shown and not minimised); reloads wait while not.
  void setOnScreen(std::function<bool()> onScreen) { onScreen_ = std::move(onScreen); }
  // On screen while `view` is visible in a window that is not minimised.
  void setOnScreen(QWidget* view);

  // The screen came on screen: reloads start one interval from now. Reads the interval anew.
  void start();
  // The screen was left: no more reloads (an answer still under way is still taken).
  void stop();
  bool running() const { return running_; }

  // A reload is about to start; false when one is already under way, and then none may start.
  bool begin();
  // The reload under way will never answer: a pull replaced it and its answer is dropped.
  void abandon();
  // Part of the reload under way could not be loaded.
  void failed(const tolvane::LoadError& error);
  // The reload under way has answered (after its failures, if any).
  void finished();
  bool inFlight() const { return inFlight_; }

  // How long after the last answer the next reload comes.
  std::chrono::milliseconds nextDelay() const;
  // Reloads started by the timer so far.
  std::uint64_t automaticReloads() const { return automaticReloads_; }

 private:
  LiveRefresh(std::function<void()> load, Timer timer);
  void schedule(std::chrono::milliseconds delay);
  void tick(std::uint64_t generation);

  std::function<void()> load_;
  Timer timer_;
  std::function<bool()> onScreen_;
  std::optional<tolvane::PollSchedule> schedule_;
  bool running_ = false;
  bool inFlight_ = false;
  bool failedNow_ = false;
  std::optional<std::chrono::milliseconds> retryAfter_;
  std::uint64_t generation_ = 0;  // a new one makes the pending timer a no-op
  std::uint64_t loadSerial_ = 0;
  std::uint64_t automaticReloads_ = 0;
};

}  // namespace nimbrel
