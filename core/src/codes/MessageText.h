// SPDX-FileCopyrightText: 2026 The Nimbrel developers
// SPDX-License-Identifier: Apache-2.0

#pragma once

#include <cstddef>
#include <string>
#include <string_view>

#include "tolvane/mail/EmailsData.h"

// The bounded text of a message that the code and the service are read from.
namespace tolvane::codes {

// The first `limit` bytes of `text`, cut back to a character boundary and, when a space lies in
// the last stretch, to that space, so that no number or word is cut in two.
std::string_view boundedPrefix(std::string_view text, std::size_t limit);

// The plain text of a mail's body (at most kCodeMarkupBytes of it read): HTML turned into text.
std::string mailBodyText(const EmailsData::EmailData& mail);

}  // namespace tolvane::codes
