// SPDX-FileCopyrightText: 2026 The Nimbrel developers
// SPDX-License-Identifier: Apache-2.0

#include "tolvane/sources/ServerType.h"

#include "tolvane/Configuration.h"

namespace tolvane {

// The return after the switch covers values outside the enumerators.
std::string rawValue(ServerType type) {
  switch (type) {
    case ServerType::sim7:
      return config::kSim7Url;
    case ServerType::onlineSim:
      return config::kOnlineSimUrl;
    case ServerType::smsOnline:
      return config::kSmsOnlineUrl;
    case ServerType::receiveSms:
      return config::kReceiveSmsUrl;
  }
  return config::kSim7Url;
}

// Unlike rawValue, which reads fixed configuration constants, this reads the addresses passed in.
std::string baseUrl(ServerType type, const ServiceAddresses& addresses) {
  switch (type) {
    case ServerType::sim7:
      return addresses.sim7;
    case ServerType::onlineSim:
      return addresses.onlineSim;
    case ServerType::smsOnline:
      return addresses.smsOnline;
    case ServerType::receiveSms:
      return addresses.receiveSms;
  }
  return addresses.sim7;
}

// Gives the first type in kAllServerTypes whose raw value matches exactly, case included.
std::optional<ServerType> serverTypeFromRawValue(std::string_view text) {
  for (auto type : kAllServerTypes) {
    if (rawValue(type) == text) return type;
  }
  return std::nullopt;
}

std::string caseName(ServerType type) {
  switch (type) {
    case ServerType::sim7:
      return "sim7";
    case ServerType::onlineSim:
      return "onlineSim";
    case ServerType::smsOnline:
      return "smsOnline";
    case ServerType::receiveSms:
      return "receiveSms";
  }
  return "sim7";
}

// The match is exact and case-sensitive: "Sim7" gives no value.
std::optional<ServerType> serverTypeFromCaseName(std::string_view name) {
  for (auto type : kAllServerTypes) {
    if (caseName(type) == name) return type;
  }
  return std::nullopt;
}

// onlineSim gives 2 and every other type gives 1.
int deliveriesPerRequest(ServerType type) { return type == ServerType::onlineSim ? 2 : 1; }

// The types are given in this fixed order: receiveSms, onlineSim, smsOnline, sim7.
ServerTypeDataProvider ServerTypeDataProvider::standard() {
  return ServerTypeDataProvider(
      {ServerType::receiveSms, ServerType::onlineSim, ServerType::smsOnline, ServerType::sim7});
}

}  // namespace tolvane
