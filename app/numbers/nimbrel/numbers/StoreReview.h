// SPDX-FileCopyrightText: 2026 The Nimbrel developers
// SPDX-License-Identifier: Apache-2.0

#pragma once

#include <atomic>

namespace nimbrel {

// Stand-in for the platform's store-review request: it shows nothing and makes no network call,
// it only counts the requests so that callers can be checked.
class StoreReview {
 public:
  static void requestReview() { counter().fetch_add(1); }
  static int requestCount() { return counter().load(); }

 private:
  static std::atomic<int>& counter() {
    static std::atomic<int> requests{0};
    return requests;
  }
};

}  // namespace nimbrel
