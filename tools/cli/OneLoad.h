// SPDX-FileCopyrightText: 2026 The Nimbrel developers
// SPDX-License-Identifier: Apache-2.0

#pragma once

#include <chrono>
#include <condition_variable>
#include <functional>
#include <memory>
#include <mutex>
#include <optional>
#include <string>

#include "tolvane/NetworkManager/LoadError.h"

namespace tolvane::cli {

using Clock = std::chrono::steady_clock;

// What one request came to: its value, or why there is none.
template <class V>
struct LoadResult {
  bool ok = false;
  V value{};
  std::string error;
  std::optional<LoadError> cause;  // the library's report, when it gave one
};

// The deliveries of one request of the library, waited for up to a deadline: the last delivery
// wins, and a reported failure makes the result a failure.
template <class T>
class OneLoad : public std::enable_shared_from_this<OneLoad<T>> {
 public:
  explicit OneLoad(int expectedDeliveries) : expected_(expectedDeliveries) {}

  std::function<void(T)> completion() {
    return [self = this->shared_from_this()](T value) {
      std::lock_guard lock(self->mutex_);
      self->value_ = std::move(value);
      ++self->received_;
      self->changed_.notify_all();
    };
  }
  LoadErrorHandler failure() {
    return [self = this->shared_from_this()](const LoadError& error) {
      std::lock_guard lock(self->mutex_);
      self->error_ = error;
    };
  }

  template <class V>
  LoadResult<V> finish(Clock::time_point deadline, const std::function<V(const T&)>& convert) {
    std::unique_lock lock(mutex_);
    if (!changed_.wait_until(lock, deadline, [this] { return received_ >= expected_; })) {
      return {false, {}, "no answer in time", std::nullopt};
    }
    if (error_) return {false, {}, error_->describe(), error_};
    return {true, convert(value_), {}, std::nullopt};
  }

 private:
  const int expected_;
  std::mutex mutex_;
  std::condition_variable changed_;
  int received_ = 0;
  T value_{};
  std::optional<LoadError> error_;
};

}  // namespace tolvane::cli
