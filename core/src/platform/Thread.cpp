// SPDX-FileCopyrightText: 2026 The Nimbrel developers
// SPDX-License-Identifier: Apache-2.0

#include "Thread.h"

#include <sys/syscall.h>
#include <unistd.h>

namespace tolvane::platform {
namespace {
// Each thread has its own copy, and it starts with no value, so a thread that never called
// setCurrentThreadName reports none.
thread_local std::optional<std::string> tName;

long currentTid() { return static_cast<long>(::syscall(SYS_gettid)); }
}  // namespace

// On Linux the main thread's kernel thread id equals the process id, and every other thread's
// differs.
bool isMainThread() { return currentTid() == static_cast<long>(::getpid()); }

std::optional<std::string> currentThreadName() { return tName; }

void setCurrentThreadName(std::string name) { tName = std::move(name); }

std::string currentThreadDescription() { return "<Thread tid=" + std::to_string(currentTid()) + ">"; }

}  // namespace tolvane::platform
