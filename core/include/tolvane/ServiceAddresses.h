// SPDX-FileCopyrightText: 2026 The Nimbrel developers
// SPDX-License-Identifier: Apache-2.0

#pragma once

#include "tolvane/Export.h"

#include <array>
#include <string>

#include "tolvane/Configuration.h"

namespace tolvane {

// Where the remote services answer. Every value starts as the compiled-in address; a caller that
// knows better (a test with its own simulator, a run-time setting) passes its own. Each URL ends
// in "/".
struct TOLVANE_EXPORT ServiceAddresses {
  std::string sim7 = config::kSim7Url;
  // The site address inside the link-list site's number links.
  std::string sim7Site = config::kSim7SiteAddress;
  std::string onlineSim = config::kOnlineSimUrl;
  std::string smsOnline = config::kSmsOnlineUrl;
  std::string receiveSms = config::kReceiveSmsUrl;
  std::string mail = config::kMailUrl;

  bool operator==(const ServiceAddresses&) const = default;

  // Each address with its short name (as nimbrel-sim reports it) and the environment variable
  // that sets it (named like the configure-time setting of its compiled-in value).
  struct Field {
    const char* name;
    const char* variable;
    std::string ServiceAddresses::*member;
  };
  static const std::array<Field, 6>& fields();

  // The compiled-in addresses, each replaced by its environment variable where that is set and
  // not empty. Throws std::invalid_argument naming the variable for a value that is not an
  // http(s) URL ending in "/".
  static ServiceAddresses fromEnvironment();
};

}  // namespace tolvane
