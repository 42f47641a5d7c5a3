// SPDX-FileCopyrightText: 2026 The Nimbrel developers
// SPDX-License-Identifier: Apache-2.0

#pragma once

#include <memory>

#include "nimbrel/numbers/NumberSearch.h"
#include "tolvane/history/MessageHistory.h"

namespace nimbrel {

// The numbers list's search in the history of the messages loaded before. A history switched off
// holds nothing to find; one that cannot be read says so.
class HistoryNumberSearch : public MessageHistorySearch {
 public:
  // The most entries one search reads from the history: the newest of each number among them count.
  static constexpr std::size_t kMostEntries = 2000;

  explicit HistoryNumberSearch(std::shared_ptr<tolvane::MessageHistory> history) : history_(std::move(history)) {}

  std::optional<std::vector<HistoryMatch>> newestMatches(const QStringList& words) override;

 private:
  std::shared_ptr<tolvane::MessageHistory> history_;
};

}  // namespace nimbrel
