// SPDX-FileCopyrightText: 2026 The Nimbrel developers
// SPDX-License-Identifier: Apache-2.0

#pragma once

namespace nimbrel::platform {

class TableView;

// Screen readers see a table as a list: one list item per row, for every row whether it has a
// cell on screen or not, named as the data source names it (or from its cell's texts), selected
// and focused while it is the current row, with "Press" to open it and the row's own actions.
// Installed once, before the first table is asked for its accessible interface.
void installTableAccessibility();

// Tells screen readers that the table's current row is now `row` (focus and selection move).
void tableCurrentRowChanged(TableView& table, int row);

}  // namespace nimbrel::platform
