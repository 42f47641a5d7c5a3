// SPDX-FileCopyrightText: 2026 The Nimbrel developers
// SPDX-License-Identifier: Apache-2.0

// Any bytes as the mail service's three answers (new mailboxes, a mailbox listing, one message):
// decoded values or a DecodingError, never a crash or another exception. A decoded message's
// date goes through formatDate as the loader does.
#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "tolvane/NetworkManager/JsonCoding.h"
#include "tolvane/mail/EmailLoader.h"
#include "mail/MailAnswers.h"
#include "tolvane/support/StringHelpers.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const std::string_view bytes(reinterpret_cast<const char*>(data), size);
  using namespace tolvane::mail_detail;
  try {
    for (const auto& address : tolvane::decodeJson<std::vector<std::string>>(bytes)) {
      (void)tolvane::EmailLoader::splitAddress(address);
    }
  } catch (const tolvane::DecodingError&) {
  }
  try {
    for (const auto& entry : tolvane::decodeJson<std::vector<MessageResponse>>(bytes)) {
      (void)tolvane::formatDate(entry.date);
    }
  } catch (const tolvane::DecodingError&) {
  }
  try {
    const auto message = tolvane::decodeJson<ReadMessageResponse>(bytes);
    (void)tolvane::formatDate(message.date);
  } catch (const tolvane::DecodingError&) {
  }
  return 0;
}
