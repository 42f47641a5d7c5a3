// SPDX-FileCopyrightText: 2026 The Nimbrel developers
// SPDX-License-Identifier: Apache-2.0

#pragma once

#include <vector>

#include "tolvane/NetworkManager/LoadError.h"
#include "tolvane/mail/EmailsData.h"

namespace nimbrel {

// A mailbox's messages as the screens show them: newest first by date, and among mail of the
// same second the later arrival (the higher id) first. The mail client delivers them in the
// order their reads finished, which differs from load to load; sorted, a refresh keeps every
// row in its place and puts new mail at the top.
void sortNewestFirst(std::vector<tolvane::EmailsData::EmailData>& messages);

// What a mailbox shows after a load that delivered `delivered` and reported `failures` (those of
// this mailbox): a failure without an item is the listing itself, so nothing is known about the
// mailbox and the messages shown before stay; where only single messages could not be read, the
// shown ones missing from the delivery stay in their places; otherwise the delivery, even an
// empty one. Newest first.
std::vector<tolvane::EmailsData::EmailData> messagesAfterLoad(std::vector<tolvane::EmailsData::EmailData> shown,
                                                              std::vector<tolvane::EmailsData::EmailData> delivered,
                                                              const std::vector<tolvane::LoadError>& failures);

}  // namespace nimbrel
