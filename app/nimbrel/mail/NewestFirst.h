// SPDX-FileCopyrightText: 2026 The Nimbrel developers
// SPDX-License-Identifier: Apache-2.0

#pragma once

#include <vector>

#include "tolvane/mail/EmailsData.h"

namespace nimbrel {

// A mailbox's messages as the screens show them: newest first by date, and among mail of the
// same second the later arrival (the higher id) first. The mail client delivers them in the
// order their reads finished, which differs from load to load; sorted, a refresh keeps every
// row in its place and puts new mail at the top.
void sortNewestFirst(std::vector<tolvane::EmailsData::EmailData>& messages);

}  // namespace nimbrel
