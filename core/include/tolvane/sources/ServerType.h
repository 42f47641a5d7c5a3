// SPDX-FileCopyrightText: 2026 The Nimbrel developers
// SPDX-License-Identifier: Apache-2.0

#pragma once

#include "tolvane/Export.h"

#include <array>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "tolvane/ServiceAddresses.h"

namespace tolvane {

// The four number sources. The raw value of each is its compiled-in base URL, which also names
// the source in stored records; the order matters because an unknown stored value falls back to
// the first case.
enum class ServerType { sim7 = 0, onlineSim = 1, smsOnline = 2, receiveSms = 3 };

inline constexpr std::array<ServerType, 4> kAllServerTypes = {ServerType::sim7, ServerType::onlineSim,
                                                              ServerType::smsOnline, ServerType::receiveSms};

TOLVANE_EXPORT std::string rawValue(ServerType type);
TOLVANE_EXPORT std::optional<ServerType> serverTypeFromRawValue(std::string_view rawValue);
// Where a source is asked: its base URL among the given addresses. Unlike the raw value this
// follows the addresses, so stored records keep naming the source wherever it is served.
TOLVANE_EXPORT std::string baseUrl(ServerType type, const ServiceAddresses& addresses);
// The case name ("sim7", "onlineSim", ...), for tools and logs.
TOLVANE_EXPORT std::string caseName(ServerType type);
TOLVANE_EXPORT std::optional<ServerType> serverTypeFromCaseName(std::string_view name);
// How often one request for a source's numbers or messages calls its completion: onlineSim
// answers at once with an empty list and again with the result, the others once.
TOLVANE_EXPORT int deliveriesPerRequest(ServerType type);

// The configured list of sources the numbers list asks.
struct TOLVANE_EXPORT ServerTypeDataProvider {
  explicit ServerTypeDataProvider(std::vector<ServerType> serverTypes) : serverTypes(std::move(serverTypes)) {}

  // receiveSms, onlineSim, smsOnline, sim7: the order the application registers.
  static ServerTypeDataProvider standard();

  std::vector<ServerType> serverTypes;
};

}  // namespace tolvane
