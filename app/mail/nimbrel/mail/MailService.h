// SPDX-FileCopyrightText: 2026 The Nimbrel developers
// SPDX-License-Identifier: Apache-2.0

#pragma once

#include <memory>
#include <string>

#include "tolvane/mail/EmailLoader.h"

namespace nimbrel {

// The mail client the mail screens create on first use, for the mail service among the remote
// addresses.
std::shared_ptr<tolvane::EmailLoader> makeEmailLoader();

}  // namespace nimbrel
