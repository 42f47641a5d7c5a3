// SPDX-FileCopyrightText: 2026 The Nimbrel developers
// SPDX-License-Identifier: Apache-2.0

#include "nimbrel/common/NewMessageMarks.h"

#include <QScrollBar>
#include <algorithm>

#include "nimbrel/platform/TableView.h"
#include "tolvane/sources/MessageIdentity.h"

namespace nimbrel {

std::vector<std::string> NewMessageMarks::keys(const std::vector<std::string>& bases) {
  // The numbering of equal messages is left to tolvane::numberedIdentities.
  return tolvane::numberedIdentities(bases);
}

void NewMessageMarks::reset(const std::vector<std::string>& keys) {
  // Marks the marks as primed, so later updates compare against these keys, and clears fresh_ so
  // nothing shows as new.
  primed_ = true;
  known_ = {keys.begin(), keys.end()};
  fresh_.clear();
}

std::vector<std::size_t> NewMessageMarks::update(const std::vector<std::string>& keys) {
  if (!primed_) {
    // Without an earlier reset, the first list only becomes the known one and nothing is reported
    // new.
    reset(keys);
    return {};
  }
  std::vector<std::size_t> added;
  for (std::size_t i = 0; i < keys.size(); ++i) {
    // insert reports true only for a key not seen since the reset. known_ only grows, so a key
    // that drops out and comes back is not new again. Example: known {a,b}, keys {c,a,b} gives
    // added {0} and fresh_ {c}.
    if (known_.insert(keys[i]).second) {
      fresh_.insert(keys[i]);
      added.push_back(i);
    }
  }
  return added;
}

void reloadKeepingReadingPosition(platform::TableView& table, const std::vector<std::string>& oldKeys,
                                  const std::vector<std::string>& newKeys) {
  QScrollBar* bar = table.verticalScrollBar();
  // With no scroll bar, a view at its very top, or no earlier rows, a plain reload keeps the first
  // row in view.
  if (bar == nullptr || bar->value() <= 0 || oldKeys.empty()) {
    table.reloadData();
    return;
  }
  // The first row whose top is in view, else the one the view starts inside.
  int anchor = -1;
  int anchorTop = 0;
  for (int row : table.visibleRows()) {  // in row order
    if (row < 0 || static_cast<std::size_t>(row) >= oldKeys.size()) continue;
    const int top = table.rectForRow(row).top();
    // The first visible row is taken even if its top is cut off, then replaced by the first row
    // whose top is in view. Example: rows 4 (top -20) and 5 (top 30) give anchor 5 at 30.
    if (anchor < 0 || top >= 0) {
      anchor = row;
      anchorTop = top;
    }
    if (top >= 0) break;
  }
  table.reloadData();
  if (anchor < 0) return;
  const auto found = std::find(newKeys.begin(), newKeys.end(), oldKeys[static_cast<std::size_t>(anchor)]);
  // If the anchor's message is gone, the position stays where the reload left it.
  if (found == newKeys.end()) return;
  const int now = table.rectForRow(static_cast<int>(found - newKeys.begin())).top();
  // Shifts by how far the row's top moved. Example: top 30 before and 150 after two 60-px rows
  // came in above, so the value grows by 120.
  bar->setValue(bar->value() + now - anchorTop);
}

}  // namespace nimbrel
