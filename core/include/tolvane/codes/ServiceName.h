// SPDX-FileCopyrightText: 2026 The Nimbrel developers
// SPDX-License-Identifier: Apache-2.0

#pragma once

#include "tolvane/Export.h"

#include <optional>
#include <string>
#include <string_view>

#include "tolvane/mail/EmailsData.h"
#include "tolvane/sources/SmsData.h"

// The service a message comes from, as the message itself names it: the sender when the sender
// is a name rather than a number, otherwise the name the text gives ("Your LoopChat code is...",
// "LoopChat: 482913 is your...", "[LoopChat]", "<#> LoopChat:", "G-482913 is your LoopChat
// verification code", "【LoopChat】", "Ваш код LoopChat", ...). There is no list of known
// services: a name is only ever taken from the message. Like the code, only the first
// `kCodeTextBytes` of a text are read.
namespace tolvane {

// The name as the message writes it: white space made single spaces, no quotes or punctuation
// around it. No value when the message names no service.
TOLVANE_EXPORT std::optional<std::string> serviceName(std::string_view sender, std::string_view text);
TOLVANE_EXPORT std::optional<std::string> serviceName(const SmsData& sms);
// A mail: the sender's display name, else the subject's and the body's text, else the sender's
// domain.
TOLVANE_EXPORT std::optional<std::string> serviceName(const EmailsData::EmailData& mail);

// The form under which names of one service group together: case-folded, without spaces,
// hyphens, dots or underscores ("Loop Chat", "LOOPCHAT" and "loop-chat" are "loopchat").
TOLVANE_EXPORT std::string serviceKey(std::string_view name);

}  // namespace tolvane
