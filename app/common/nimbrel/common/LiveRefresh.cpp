// SPDX-FileCopyrightText: 2026 The Nimbrel developers
// SPDX-License-Identifier: Apache-2.0

#include "nimbrel/common/LiveRefresh.h"

#include <QPointer>
#include <QWidget>

#include "nimbrel/platform/MainQueue.h"
#include "tolvane/platform/PreferencesStore.h"

namespace nimbrel {

std::int64_t LiveRefresh::interval() {
  const auto stored = tolvane::platform::PreferencesStore::standard()->integerForKey(kIntervalKey);
  // A missing or negative stored value gives the default of 10 seconds. Larger values are capped
  // at an hour, so a stored 7200 reads as 3600.
  if (!stored || *stored < 0) return kDefaultInterval;
  return std::min<std::int64_t>(*stored, 3600);
}

void LiveRefresh::setInterval(std::int64_t seconds) {
  // A negative value is stored as 0, which means off.
  tolvane::platform::PreferencesStore::standard()->setInteger(kIntervalKey, std::max<std::int64_t>(seconds, 0));
}

const std::vector<std::int64_t>& LiveRefresh::intervalChoices() {
  static const std::vector<std::int64_t> choices = {0, 5, 10, 30, 60};
  return choices;
}

std::shared_ptr<LiveRefresh> LiveRefresh::create(std::function<void()> load, Timer timer) {
  // The constructor is private so that every instance is owned by a shared_ptr, which
  // weak_from_this in begin and schedule needs.
  return std::shared_ptr<LiveRefresh>(new LiveRefresh(std::move(load), std::move(timer)));
}

LiveRefresh::LiveRefresh(std::function<void()> load, Timer timer)
    : load_(std::move(load)), timer_(timer ? std::move(timer) : Timer(&platform::MainQueue::asyncAfter)) {}

void LiveRefresh::setOnScreen(QWidget* view) {
  // A QPointer makes a deleted view read as off screen instead of dangling.
  QPointer<QWidget> watched(view);
  onScreen_ = [watched] {
    if (!watched || !watched->isVisible()) return false;
    const QWidget* window = watched->window();
    return window != nullptr && window->isVisible() && !(window->windowState() & Qt::WindowMinimized);
  };
}

void LiveRefresh::start() {
  const std::int64_t seconds = interval();
  running_ = seconds > 0;
  // A new generation cancels any tick scheduled earlier. An interval of 0 leaves the refresher
  // stopped.
  ++generation_;
  if (!running_) return;
  // A fresh schedule resets any backoff left from earlier failures.
  schedule_.emplace(std::chrono::seconds(seconds));
  // While a reload is under way, finished() schedules the next one instead.
  if (!inFlight_) schedule(schedule_->nextDelay());
}

void LiveRefresh::stop() {
  running_ = false;
  ++generation_;
}

bool LiveRefresh::begin() {
  if (inFlight_) return false;
  inFlight_ = true;
  failedNow_ = false;
  retryAfter_.reset();
  ++generation_;  // the reload under way replaces the pending one
  // The serial ties the give-up timer to this reload; abandon or a later begin changes it.
  const std::uint64_t serial = ++loadSerial_;
  // A reload whose answer never comes must not stop the screen from reloading for good.
  std::weak_ptr<LiveRefresh> weakSelf = weak_from_this();
  timer_(kGiveUpAfter, [weakSelf, serial] {
    auto self = weakSelf.lock();
    // The timer gives up only if this same reload is still under way, and then it counts as a
    // failure.
    if (!self || !self->inFlight_ || self->loadSerial_ != serial) return;
    self->failedNow_ = true;
    self->finished();
  });
  return true;
}

void LiveRefresh::abandon() {
  if (!inFlight_) return;
  inFlight_ = false;
  ++loadSerial_;  // its give-up guard has nothing left to do
}

void LiveRefresh::failed(const tolvane::LoadError& error) {
  if (!inFlight_) return;
  failedNow_ = true;
  // Only a Retry-After on a 429 or 503 counts. Within one reload the longest wait wins: 30 s and
  // 120 s give 120 s.
  if (error.retryAfter && (error.statusCode == 429 || error.statusCode == 503)) {
    const auto asked = std::chrono::duration_cast<std::chrono::milliseconds>(*error.retryAfter);
    retryAfter_ = retryAfter_ ? std::max(*retryAfter_, asked) : asked;
  }
}

void LiveRefresh::finished() {
  if (!inFlight_) return;
  inFlight_ = false;
  // An answer can arrive before start, for example from a pull. The schedule then uses at least 1
  // s, so an interval of 0 cannot give a zero base.
  if (!schedule_) schedule_.emplace(std::chrono::seconds(std::max<std::int64_t>(interval(), 1)));
  if (failedNow_) {
    schedule_->failed(retryAfter_);
  } else {
    schedule_->succeeded();
  }
  // When stopped, the outcome still updates the backoff, but nothing is scheduled.
  if (running_) schedule(schedule_->nextDelay());
}

std::chrono::milliseconds LiveRefresh::nextDelay() const {
  // Before any schedule exists, the delay is the plain interval.
  return schedule_ ? schedule_->nextDelay() : std::chrono::seconds(interval());
}

void LiveRefresh::schedule(std::chrono::milliseconds delay) {
  // Each tick carries its generation, and any later start, stop, begin or schedule makes it a
  // no-op.
  const std::uint64_t generation = ++generation_;
  std::weak_ptr<LiveRefresh> weakSelf = weak_from_this();
  timer_(static_cast<double>(delay.count()) / 1000.0, [weakSelf, generation] {
    if (auto self = weakSelf.lock()) self->tick(generation);
  });
}

void LiveRefresh::tick(std::uint64_t generation) {
  // A stale tick, a stopped refresher or a reload under way does nothing.
  if (generation != generation_ || !running_ || inFlight_) return;
  if (onScreen_ && !onScreen_()) {
    // Hidden or minimised: look again later, without a request.
    schedule(std::chrono::seconds(std::max<std::int64_t>(interval(), 1)));
    return;
  }
  ++automaticReloads_;
  if (load_) load_();
  // A load that did not go through begin() (nothing to load) keeps the rhythm.
  if (!inFlight_ && running_ && generation_ == generation) schedule(schedule_->nextDelay());
}

}  // namespace nimbrel
