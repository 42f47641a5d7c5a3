// SPDX-FileCopyrightText: 2026 The Nimbrel developers
// SPDX-License-Identifier: Apache-2.0

#pragma once

#include "tolvane/Export.h"

#include <optional>
#include <string>
#include <string_view>

#include "tolvane/mail/EmailsData.h"
#include "tolvane/sources/SmsData.h"

// The one-time code that a site sent in an SMS or a mail: "482913", "482-913" (returned as
// "482913"), "G-482913" (returned as "482913", what the site's field takes), or letters and digits
// that a word such as "code", "код" or "验证码" announces. Years, times, dates, amounts, phone,
// order and tracking numbers and the parts of links and addresses are never taken. Words and
// shapes come from one table (core/src/codes/CodeTable.cpp). Runs in time linear in the text.
namespace tolvane {

// The code in a text, or no value.
TOLVANE_EXPORT std::optional<std::string> verificationCode(std::string_view text);

// The code in an SMS (its text).
TOLVANE_EXPORT std::optional<std::string> verificationCode(const SmsData& sms);

// The code in a mail: its subject, then the plain text of its body (HTML or plain).
TOLVANE_EXPORT std::optional<std::string> verificationCode(const EmailsData::EmailData& mail);

}  // namespace tolvane
