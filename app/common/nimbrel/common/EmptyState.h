// SPDX-FileCopyrightText: 2026 The Nimbrel developers
// SPDX-License-Identifier: Apache-2.0

#pragma once

#include <QString>

#include "nimbrel/platform/TableView.h"

namespace nimbrel {

// A list without rows: the caption (that there is nothing yet, or that its source could not be
// reached, with the hint to pull down), centred in the theme's text colour, as the table's
// background, and no separators. The next rows replace it (setBackgroundView(nullptr)). The
// detail, if any, is the caption's tooltip (what the library said about a failure).
void showEmptyState(platform::TableView& table, const QString& caption, const QString& detail = {});

}  // namespace nimbrel
