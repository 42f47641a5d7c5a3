// SPDX-FileCopyrightText: 2026 The Nimbrel developers
// SPDX-License-Identifier: Apache-2.0

#include "tolvane/platform/Dispatch.h"

#include <chrono>
#include <condition_variable>
#include <deque>
#include <mutex>
#include <thread>

namespace tolvane::platform {

struct Dispatch::State {
  mutable std::mutex mutex;
  std::condition_variable wake;
  std::deque<std::function<void()>> tasks;
  std::size_t threads = 0;
  std::size_t idle = 0;
  std::chrono::milliseconds idleTimeout{10000};
};

namespace {

void workerLoop(const std::shared_ptr<Dispatch::State>& s);

}  // namespace

Dispatch::Dispatch() : state_(std::make_shared<State>()) {}

// The global pool lives as long as the process; its threads are detached and hold the state.
Dispatch::~Dispatch() = default;

Dispatch& Dispatch::global() {
  static auto* pool = new Dispatch();  // never destroyed: tasks may still run during exit
  return *pool;
}

namespace {

void workerLoop(const std::shared_ptr<Dispatch::State>& s) {
  std::unique_lock lock(s->mutex);
  for (;;) {
    if (s->tasks.empty()) {
      ++s->idle;
      const bool woke = s->wake.wait_for(lock, s->idleTimeout, [&] { return !s->tasks.empty(); });
      --s->idle;
      if (!woke) {
        --s->threads;
        return;
      }
    }
    auto task = std::move(s->tasks.front());
    s->tasks.pop_front();
    lock.unlock();
    task();
    task = nullptr;  // release captures before going idle
    lock.lock();
  }
}

}  // namespace

void Dispatch::async(std::function<void()> task) {
  bool newThread = false;
  {
    std::lock_guard lock(state_->mutex);
    state_->tasks.push_back(std::move(task));
    // Every task waiting beyond the idle threads needs a thread of its own, up to the cap.
    if (state_->idle < state_->tasks.size() && state_->threads < kMaxThreads) {
      ++state_->threads;
      newThread = true;
    }
  }
  // Outside the lock: a woken or new thread goes straight for it, and a caller posting many
  // tasks in a row does not hold every worker up while a thread is created.
  if (newThread) {
    std::thread([s = state_] { workerLoop(s); }).detach();
  } else {
    state_->wake.notify_one();
  }
}

std::size_t Dispatch::threadCount() const {
  std::lock_guard lock(state_->mutex);
  return state_->threads;
}

std::size_t Dispatch::idleThreadCount() const {
  std::lock_guard lock(state_->mutex);
  return state_->idle;
}

bool Dispatch::isIdle() const {
  std::lock_guard lock(state_->mutex);
  return state_->tasks.empty() && state_->idle == state_->threads;
}

void Dispatch::setIdleTimeoutForTesting(int milliseconds) {
  std::lock_guard lock(state_->mutex);
  state_->idleTimeout = std::chrono::milliseconds(milliseconds);
  state_->wake.notify_all();
}

struct SerialQueue::State : std::enable_shared_from_this<SerialQueue::State> {
  std::mutex mutex;
  std::deque<std::function<void()>> tasks;
  bool draining = false;

  void drain();
};

namespace {
thread_local const void* tCurrentQueue = nullptr;
}

void SerialQueue::State::drain() {
  const void* previous = tCurrentQueue;
  tCurrentQueue = this;
  for (;;) {
    std::function<void()> task;
    {
      std::lock_guard lock(mutex);
      if (tasks.empty()) {
        draining = false;
        break;
      }
      task = std::move(tasks.front());
      tasks.pop_front();
    }
    task();
  }
  tCurrentQueue = previous;
}

SerialQueue::SerialQueue(std::string label) : label_(std::move(label)), state_(std::make_shared<State>()) {}

// Tasks already submitted still run: the drain holds the state, not the queue object.
SerialQueue::~SerialQueue() = default;

void SerialQueue::async(std::function<void()> task) {
  bool start = false;
  {
    std::lock_guard lock(state_->mutex);
    state_->tasks.push_back(std::move(task));
    if (!state_->draining) {
      state_->draining = true;
      start = true;
    }
  }
  if (start) Dispatch::global().async([s = state_] { s->drain(); });
}

bool SerialQueue::isCurrent() const { return tCurrentQueue == state_.get(); }

}  // namespace tolvane::platform
