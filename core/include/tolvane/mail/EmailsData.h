// SPDX-FileCopyrightText: 2026 The Nimbrel developers
// SPDX-License-Identifier: Apache-2.0

#pragma once

#include "tolvane/Export.h"

#include <chrono>
#include <cstdint>
#include <string>
#include <vector>

namespace tolvane {

// One temporary mailbox with its messages. A plain value, copied when handed on.
struct TOLVANE_EXPORT EmailsData {
  // One message of a mailbox.
  struct EmailData {
    EmailData(std::int64_t id, std::string sender, std::chrono::system_clock::time_point date, std::string subject,
              std::string message)
        : id(id), sender(std::move(sender)), date(date), subject(std::move(subject)), message(std::move(message)) {}

    std::int64_t id;
    std::string sender;
    std::chrono::system_clock::time_point date;
    std::string subject;
    std::string message;  // the body; may be HTML
  };

  EmailsData(std::string emailAdress, std::vector<EmailData> emails)
      : emailAdress(std::move(emailAdress)), emails(std::move(emails)) {}

  std::string emailAdress;  // login "@" domain
  std::vector<EmailData> emails;
};

}  // namespace tolvane
