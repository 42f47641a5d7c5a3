// SPDX-FileCopyrightText: 2026 The Nimbrel developers
// SPDX-License-Identifier: Apache-2.0

#pragma once

#include <optional>
#include <string>
#include <vector>

#include "tolvane/mail/EmailsData.h"
#include "tolvane/sources/SmsData.h"

namespace nimbrel {

// The verification code of each message, found once per message text and kept, so that lists
// and cells ask for it without scanning again. Loads prime it on their own threads when the
// messages arrive; a message not primed is scanned on first use. Safe from any thread.
class MessageCodes {
 public:
  static std::optional<std::string> of(const tolvane::SmsData& sms);
  static std::optional<std::string> of(const tolvane::EmailsData::EmailData& mail);
  // The newest code of a list (newest message first).
  static std::optional<std::string> newest(const std::vector<tolvane::SmsData>& messages);
  static std::optional<std::string> newest(const std::vector<tolvane::EmailsData::EmailData>& messages);

  static void prime(const std::vector<tolvane::SmsData>& messages);
  static void prime(const std::vector<tolvane::EmailsData::EmailData>& messages);
};

}  // namespace nimbrel
