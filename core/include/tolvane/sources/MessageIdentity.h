// SPDX-FileCopyrightText: 2026 The Nimbrel developers
// SPDX-License-Identifier: Apache-2.0

#pragma once

#include "tolvane/Export.h"

#include <string>
#include <string_view>
#include <vector>

#include "tolvane/mail/EmailsData.h"
#include "tolvane/sources/SmsData.h"

namespace tolvane {

// What tells one message from another across loads: New marks, notifications and `wait` use it,
// never the raw text. A page's layout moves whitespace around from one load to the next (a
// leading space that depends on the neighbouring rows), so the text counts with its whitespace
// runs made one space and its ends trimmed. Equal messages are told apart by their order,
// counted from the oldest up, so the old ones keep their identity when a copy arrives on top.

// `text` with every run of white space (ASCII, no-break and the other Unicode spaces) made one
// space, and none at either end.
TOLVANE_EXPORT std::string normalisedWhitespace(std::string_view text);

// The identities of a list, newest first, from each message's base identity: the source's id,
// or what stands for it, with "#0", "#1"... for the order of equal bases from the oldest.
TOLVANE_EXPORT std::vector<std::string> numberedIdentities(const std::vector<std::string>& bases);

// A number's messages, newest first: sender and text, whitespace normalised, numbered.
TOLVANE_EXPORT std::vector<std::string> messageIdentities(const std::vector<SmsData>& messages);
// A mailbox's messages: the service's id of each.
TOLVANE_EXPORT std::vector<std::string> messageIdentities(const std::vector<EmailsData::EmailData>& messages);

}  // namespace tolvane
