// SPDX-FileCopyrightText: 2026 The Nimbrel developers
// SPDX-License-Identifier: Apache-2.0

#pragma once

#include <cstddef>
#include <functional>
#include <mutex>
#include <thread>
#include <vector>

#include "tolvane/NetworkManager/LoadError.h"

// What the library's asynchronous requests deliver, kept for a test to wait on and read.
namespace nimbrel::test {

// Records every delivery of one request and the thread it came on.
template <class T>
struct Recorder {
  std::mutex mutex;
  std::vector<T> deliveries;
  std::vector<std::thread::id> threads;

  std::function<void(T)> completion() {
    return [this](T value) {
      std::lock_guard lock(mutex);
      deliveries.push_back(std::move(value));
      threads.push_back(std::this_thread::get_id());
    };
  }
  std::size_t count() {
    std::lock_guard lock(mutex);
    return deliveries.size();
  }
  T last() {
    std::lock_guard lock(mutex);
    return deliveries.back();
  }
  T at(std::size_t index) {
    std::lock_guard lock(mutex);
    return deliveries.at(index);
  }
};

// Collects the causes of failures that a load hands over.
struct Failures {
  std::mutex mutex;
  std::vector<tolvane::LoadError> errors;

  tolvane::LoadErrorHandler handler() {
    return [this](const tolvane::LoadError& error) {
      std::lock_guard lock(mutex);
      errors.push_back(error);
    };
  }
  std::vector<tolvane::LoadError> all() {
    std::lock_guard lock(mutex);
    return errors;
  }
};

}  // namespace nimbrel::test
