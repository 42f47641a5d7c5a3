// SPDX-FileCopyrightText: 2026 The Nimbrel developers
// SPDX-License-Identifier: Apache-2.0

#pragma once

#include <memory>
#include <mutex>
#include <string>
#include <vector>

#include "tolvane/NetworkManager/LoadError.h"

namespace tolvane::cli {

// Collects the causes of failed loads, from whatever thread the library reports them on, and
// tells the user about them once the results are printed.
class LoadFailures {
 public:
  LoadErrorHandler handler();

  // One line per failure on standard error ("tolvane: sim7: HTTP status 404"); returns the exit
  // status: 0 when nothing failed, 1 otherwise.
  int report() const;
  bool empty() const;

 private:
  struct State {
    mutable std::mutex mutex;
    std::vector<LoadError> errors;
  };
  std::shared_ptr<State> state_ = std::make_shared<State>();
};

}  // namespace tolvane::cli
