// SPDX-FileCopyrightText: 2026 The Nimbrel developers
// SPDX-License-Identifier: Apache-2.0

#pragma once

#include <cstddef>
#include <string>
#include <unordered_set>
#include <vector>

namespace nimbrel {

namespace platform {
class TableView;
}

// Which messages of a list came in while its screen was open. Messages are told apart by their
// identity in the data layer (tolvane::messageIdentities); equal messages are numbered from the
// oldest up, so a second "Your code is 1234" is a new message too.
class NewMessageMarks {
 public:
  // Keys for a list, newest first, from each row's base identity (`bases`).
  static std::vector<std::string> keys(const std::vector<std::string>& bases);

  // The list as the screen first showed it: none of it is new.
  void reset(const std::vector<std::string>& keys);
  // A reload brought `keys`; returns the positions of those that are new this time. Before any
  // reset the first list only becomes the known one.
  std::vector<std::size_t> update(const std::vector<std::string>& keys);
  bool isNew(const std::string& key) const { return fresh_.count(key) > 0; }
  std::size_t newCount() const { return fresh_.size(); }

 private:
  bool primed_ = false;
  std::unordered_set<std::string> known_;
  std::unordered_set<std::string> fresh_;
};

// Reloads the table so that the row the user reads stays where it is when rows come in above it.
// `oldKeys` are the rows before the reload, `newKeys` after. At the very top the list starts at
// its first row, so what came in is in view.
void reloadKeepingReadingPosition(platform::TableView& table, const std::vector<std::string>& oldKeys,
                                  const std::vector<std::string>& newKeys);

}  // namespace nimbrel
