// SPDX-FileCopyrightText: 2026 The Nimbrel developers
// SPDX-License-Identifier: Apache-2.0

#include "LoadFailures.h"

#include "Output.h"

namespace tolvane::cli {

LoadErrorHandler LoadFailures::handler() {
  // Shared, so that a report after the wait gave up still finds the collection alive.
  return [state = state_](const LoadError& error) {
    std::lock_guard lock(state->mutex);
    state->errors.push_back(error);
  };
}

int LoadFailures::report() const {
  std::lock_guard lock(state_->mutex);
  for (const auto& error : state_->errors) cli::report(error.describe());
  return state_->errors.empty() ? 0 : 1;
}

bool LoadFailures::empty() const {
  std::lock_guard lock(state_->mutex);
  return state_->errors.empty();
}

}  // namespace tolvane::cli
