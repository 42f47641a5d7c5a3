// SPDX-FileCopyrightText: 2026 The Nimbrel developers
// SPDX-License-Identifier: Apache-2.0

#include "nimbrel/common/SourceActivity.h"

namespace nimbrel {

SourceActivity& SourceActivity::shared() {
  static auto* activity = new SourceActivity();  // lives as long as the process
  return *activity;
}

void SourceActivity::began(tolvane::ServerType source) {
  ++running_[source];
  emit changed();
}

void SourceActivity::ended(tolvane::ServerType source) {
  auto found = running_.find(source);
  if (found == running_.end()) return;
  if (--found->second <= 0) running_.erase(found);
  emit changed();
}

bool SourceActivity::isLoading(tolvane::ServerType source) const { return running_.contains(source); }

}  // namespace nimbrel
