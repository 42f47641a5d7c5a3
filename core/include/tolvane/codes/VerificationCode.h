// SPDX-FileCopyrightText: 2026 The Nimbrel developers
// SPDX-License-Identifier: Apache-2.0

#pragma once

#include "tolvane/Export.h"

#include <cstddef>
#include <optional>
#include <string>
#include <string_view>

#include "tolvane/mail/EmailsData.h"
#include "tolvane/sources/SmsData.h"

// The one-time code that a site sent in an SMS or a mail: "482913", "482-913" (returned as
// "482913"), "G-482913" (returned as "482913", what the site's field takes), or letters and digits
// that a word such as "code", "код" or "验证码" announces. Years, times, dates, amounts, phone,
// order and tracking numbers and the parts of links and addresses are never taken. Words and
// shapes come from one table (core/src/codes/CodeTable.cpp). A verification message is short:
// only the first `kCodeTextBytes` of a text are read, so time and memory stay bounded whatever
// its length.
namespace tolvane {

// How much of a text the code is looked for in (cut back to the last space before it).
inline constexpr std::size_t kCodeTextBytes = 32 * 1024;
// How much of a mail's HTML body is turned into text for the search.
inline constexpr std::size_t kCodeMarkupBytes = 512 * 1024;

// The code in a text, or no value.
TOLVANE_EXPORT std::optional<std::string> verificationCode(std::string_view text);

// The code in an SMS: the one its source found in the page (SmsData::pageCode), or else the one
// in its text.
TOLVANE_EXPORT std::optional<std::string> verificationCode(const SmsData& sms);

// The code in a mail: its subject, then the plain text of its body (HTML or plain).
TOLVANE_EXPORT std::optional<std::string> verificationCode(const EmailsData::EmailData& mail);

}  // namespace tolvane
