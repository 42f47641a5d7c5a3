// SPDX-FileCopyrightText: 2026 The Nimbrel developers
// SPDX-License-Identifier: Apache-2.0

#include "nimbrel/mail/NewestFirst.h"

#include <algorithm>
#include <unordered_set>

namespace nimbrel {

// Sorts in place, so the caller's vector itself is reordered.
void sortNewestFirst(std::vector<tolvane::EmailsData::EmailData>& messages) {
  std::sort(messages.begin(), messages.end(),
            [](const tolvane::EmailsData::EmailData& a, const tolvane::EmailsData::EmailData& b) {
              // The later date goes first: dates 10 and 12 come out 12, 10.
              if (a.date != b.date) return a.date > b.date;
              // On an equal date the higher id goes first: ids 7 and 9 of the same second come out
              // 9, 7.
              return a.id > b.id;
            });
}

std::vector<tolvane::EmailsData::EmailData> messagesAfterLoad(std::vector<tolvane::EmailsData::EmailData> shown,
                                                              std::vector<tolvane::EmailsData::EmailData> delivered,
                                                              const std::vector<tolvane::LoadError>& failures) {
  // Any failure with an empty item is the listing itself, so the shown list comes back as it was,
  // without being sorted again.
  if (std::any_of(failures.begin(), failures.end(),
                  [](const tolvane::LoadError& failure) { return failure.item.empty(); })) {
    return shown;
  }
  // With only single-message failures, each shown message whose id the delivery lacks is appended,
  // and the sort below puts it back in its place by date.
  if (!failures.empty()) {
    std::unordered_set<std::int64_t> read;
    for (const auto& message : delivered) read.insert(message.id);
    for (auto& before : shown) {
      if (!read.contains(before.id)) delivered.push_back(std::move(before));
    }
  }
  // With no failures the delivery alone is sorted, so a shown message the delivery lacks drops
  // out.
  sortNewestFirst(delivered);
  return delivered;
}

}  // namespace nimbrel
