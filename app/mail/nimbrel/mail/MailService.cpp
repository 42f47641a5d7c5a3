// SPDX-FileCopyrightText: 2026 The Nimbrel developers
// SPDX-License-Identifier: Apache-2.0

#include "nimbrel/mail/MailService.h"

#include "nimbrel/common/RemoteAddresses.h"

namespace nimbrel {

std::shared_ptr<tolvane::EmailLoader> makeEmailLoader() { return tolvane::EmailLoader::create(remoteAddresses().mail); }

}  // namespace nimbrel
