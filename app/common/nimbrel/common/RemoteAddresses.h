// SPDX-FileCopyrightText: 2026 The Nimbrel developers
// SPDX-License-Identifier: Apache-2.0

#pragma once

#include "tolvane/ServiceAddresses.h"

namespace nimbrel {

// The addresses of the remote services the screens ask. The compiled-in ones unless start-up
// (main.cpp, from the environment) or a test sets others before the first screen asks.
const tolvane::ServiceAddresses& remoteAddresses();
void setRemoteAddresses(tolvane::ServiceAddresses addresses);

}  // namespace nimbrel
