// SPDX-FileCopyrightText: 2026 The Nimbrel developers
// SPDX-License-Identifier: Apache-2.0

#include "nimbrel/mail/NewestFirst.h"

#include <algorithm>

namespace nimbrel {

void sortNewestFirst(std::vector<tolvane::EmailsData::EmailData>& messages) {
  std::sort(messages.begin(), messages.end(),
            [](const tolvane::EmailsData::EmailData& a, const tolvane::EmailsData::EmailData& b) {
              // The later date goes first, and equal dates fall to the id, higher first, so ids 4
              // and 6 of one second give 6, 4.
              if (a.date != b.date) return a.date > b.date;
              return a.id > b.id;
            });
}

}  // namespace nimbrel
