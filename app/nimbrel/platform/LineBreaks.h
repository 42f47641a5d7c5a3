// SPDX-FileCopyrightText: 2026 The Nimbrel developers
// SPDX-License-Identifier: Apache-2.0

#pragma once

#include <QString>

namespace nimbrel::platform {

// The text with invisible break opportunities (zero-width spaces) inside every run of more than
// `longestRun` characters without a blank, so that a wrapping label can break a long address or
// link instead of running out of its row. Shorter runs stay as they are. For showing only: what
// is copied is the original text.
QString withLineBreakOpportunities(const QString& text, int longestRun = 24);

}  // namespace nimbrel::platform
