// SPDX-FileCopyrightText: 2026 The Nimbrel developers
// SPDX-License-Identifier: Apache-2.0

#include "tolvane/platform/Dispatch.h"

#include <gtest/gtest.h>

#include <atomic>
#include <condition_variable>
#include <mutex>
#include <thread>
#include <vector>

#include "support/TestEnvironment.h"

using nimbrel::test::waitUntil;
using tolvane::platform::Dispatch;
using tolvane::platform::SerialQueue;

namespace {

// A gate that blocked tasks wait on until the test opens it.
struct Gate {
  std::mutex mutex;
  std::condition_variable cv;
  bool open = false;
  void wait() {
    std::unique_lock lock(mutex);
    cv.wait(lock, [&] { return open; });
  }
  void release() {
    std::lock_guard lock(mutex);
    open = true;
    cv.notify_all();
  }
};

}  // namespace

TEST(Dispatch, RunsTasksOffTheCallingThread) {
  std::atomic<bool> ran{false};
  std::thread::id worker;
  std::mutex m;
  Dispatch::global().async([&] {
    std::lock_guard lock(m);
    worker = std::this_thread::get_id();
    ran = true;
  });
  ASSERT_TRUE(waitUntil([&] { return ran.load(); }));
  std::lock_guard lock(m);
  EXPECT_NE(worker, std::this_thread::get_id());
}

TEST(Dispatch, GrowsWhileAllThreadsAreBlockedAndStopsAtTheCap) {
  auto gate = std::make_shared<Gate>();
  std::atomic<int> started{0};
  const int tasks = static_cast<int>(Dispatch::kMaxThreads) + 6;
  for (int i = 0; i < tasks; ++i) {
    Dispatch::global().async([gate, &started] {
      ++started;
      gate->wait();
    });
  }
  // Every thread blocks, so the pool keeps adding threads until the cap.
  ASSERT_TRUE(waitUntil([&] { return started.load() == static_cast<int>(Dispatch::kMaxThreads); }));
  // The pool is at its cap with every thread blocked, so nothing else can start.
  EXPECT_EQ(Dispatch::global().threadCount(), Dispatch::kMaxThreads);
  EXPECT_EQ(Dispatch::global().idleThreadCount(), 0u);
  EXPECT_EQ(started.load(), static_cast<int>(Dispatch::kMaxThreads));
  gate->release();
  // The queued rest runs once threads come free.
  EXPECT_TRUE(waitUntil([&] { return started.load() == tasks; }));
}

TEST(Dispatch, IdleThreadsRetire) {
  Dispatch::global().setIdleTimeoutForTesting(30);
  std::atomic<int> done{0};
  for (int i = 0; i < 8; ++i) Dispatch::global().async([&] { ++done; });
  ASSERT_TRUE(waitUntil([&] { return done.load() == 8; }));
  EXPECT_TRUE(waitUntil([] { return Dispatch::global().threadCount() == 0; }));
  Dispatch::global().setIdleTimeoutForTesting(10000);
  // A retired pool still takes work.
  std::atomic<bool> ran{false};
  Dispatch::global().async([&] { ran = true; });
  EXPECT_TRUE(waitUntil([&] { return ran.load(); }));
}

TEST(SerialQueue, RunsTasksOneAtATimeInOrder) {
  SerialQueue queue("test.serial");
  std::vector<int> order;
  std::atomic<int> running{0};
  std::atomic<bool> overlapped{false};
  std::atomic<int> done{0};
  constexpr int kTasks = 200;
  for (int i = 0; i < kTasks; ++i) {
    queue.async([&, i] {
      if (++running > 1) overlapped = true;
      order.push_back(i);  // unsynchronised on purpose: TSan reports it if tasks overlap
      if (queue.isCurrent() == false) overlapped = true;
      --running;
      ++done;
    });
  }
  ASSERT_TRUE(waitUntil([&] { return done.load() == kTasks; }));
  EXPECT_FALSE(overlapped.load());
  ASSERT_EQ(order.size(), static_cast<std::size_t>(kTasks));
  for (int i = 0; i < kTasks; ++i) EXPECT_EQ(order[static_cast<std::size_t>(i)], i);
  EXPECT_FALSE(queue.isCurrent());
}

TEST(SerialQueue, TasksSubmittedBeforeTheQueueIsDroppedStillRun) {
  std::atomic<int> done{0};
  {
    SerialQueue queue("test.dropped");
    for (int i = 0; i < 10; ++i) queue.async([&] { ++done; });
  }
  EXPECT_TRUE(waitUntil([&] { return done.load() == 10; }));
}
