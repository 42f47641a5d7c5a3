// SPDX-FileCopyrightText: 2026 The Nimbrel developers
// SPDX-License-Identifier: Apache-2.0

#pragma once

#include <QLabel>

#include "nimbrel/common/Theme.h"

class QBoxLayout;

namespace nimbrel {

// The small accent "New" ("Neu") on a message that came in while its screen was open. Hidden
// until a cell marks its message new.
QLabel* makeNewMark(QWidget* parent);
void styleNewMark(QLabel* mark, const Theme& theme);

// Puts the mark before a cell's title label and the code chip at the end of the title's row,
// in place of the title in `layout`.
void placeBesideTitle(QBoxLayout& layout, QLabel* title, QLabel* newMark, QWidget* codeChip);

}  // namespace nimbrel
