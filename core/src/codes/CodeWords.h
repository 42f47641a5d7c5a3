// SPDX-FileCopyrightText: 2026 The Nimbrel developers
// SPDX-License-Identifier: Apache-2.0

#pragma once

#include <cstddef>
#include <vector>

#include "CodeTable.h"
#include "CodeText.h"

namespace tolvane::codes {

// One place where a word of the table stands in a text: characters [begin, end).
struct WordMatch {
  std::size_t begin;
  std::size_t end;
  Role role;
};

// The table's words found in `text`, in order. At each place the longest word whose bounds hold
// wins, and a word lying inside an earlier, longer match is dropped; words inside links are not
// looked for. Linear in the text: the walk from each place is no deeper than the longest word.
std::vector<WordMatch> findCodeWords(const CodeText& text);

}  // namespace tolvane::codes
