// SPDX-FileCopyrightText: 2026 The Nimbrel developers
// SPDX-License-Identifier: Apache-2.0

#include "nimbrel/numbers/HistoryNumberSearch.h"

#include <unordered_set>

namespace nimbrel {

std::optional<std::vector<HistoryMatch>> HistoryNumberSearch::newestMatches(const QStringList& words) {
  if (!history_ || !history_->isEnabled()) return std::vector<HistoryMatch>{};
  tolvane::HistoryQuery query;
  query.text = words.join(QLatin1Char(' ')).toStdString();
  query.limit = kMostEntries;
  const tolvane::HistoryAnswer answer = history_->search(query);
  if (!answer.ok()) return std::nullopt;
  std::vector<HistoryMatch> matches;
  std::unordered_set<std::string> numbers;
  for (const auto& entry : answer.entries) {
    if (entry.source == tolvane::HistoryEntry::kMailSource) continue;
    // Newest first: the first entry of a number is its newest match.
    if (!numbers.insert(entry.contact).second) continue;
    matches.push_back(
        {entry.contact, entry.identity, entry.service.value_or(std::string()), entry.sender, entry.firstSeen});
  }
  return matches;
}

}  // namespace nimbrel
