// SPDX-FileCopyrightText: 2026 The Nimbrel developers
// SPDX-License-Identifier: Apache-2.0

#include "nimbrel/common/RemoteAddresses.h"

#include <utility>

namespace nimbrel {

namespace {
tolvane::ServiceAddresses& current() {
  // A function-local static built with the default addresses on first use; setRemoteAddresses
  // assigns over it, so every reference handed out sees the new value.
  static tolvane::ServiceAddresses addresses;
  return addresses;
}
}  // namespace

const tolvane::ServiceAddresses& remoteAddresses() { return current(); }

void setRemoteAddresses(tolvane::ServiceAddresses addresses) { current() = std::move(addresses); }

}  // namespace nimbrel
