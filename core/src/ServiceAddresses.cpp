// SPDX-FileCopyrightText: 2026 The Nimbrel developers
// SPDX-License-Identifier: Apache-2.0

#include "tolvane/ServiceAddresses.h"

#include <cstdlib>
#include <stdexcept>
#include <string_view>

#include "tolvane/AddressSettings.h"

namespace tolvane {

const std::array<ServiceAddresses::Field, 6>& ServiceAddresses::fields() {
  static const std::array<Field, 6> kFields = {{
      {"sim7", "NIMBREL_SIM7_URL", &ServiceAddresses::sim7},
      {"sim7Site", "NIMBREL_SIM7_SITE_ADDRESS", &ServiceAddresses::sim7Site},
      {"onlineSim", "NIMBREL_ONLINESIM_URL", &ServiceAddresses::onlineSim},
      {"smsOnline", "NIMBREL_SMSONLINE_URL", &ServiceAddresses::smsOnline},
      {"receiveSms", "NIMBREL_RECEIVESMS_URL", &ServiceAddresses::receiveSms},
      {"mail", "NIMBREL_MAIL_URL", &ServiceAddresses::mail},
  }};
  return kFields;
}

ServiceAddresses ServiceAddresses::fromEnvironment() {
  return AddressSettings::resolve({}, processEnvironment).addresses;
}

}  // namespace tolvane
