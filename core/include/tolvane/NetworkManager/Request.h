// SPDX-FileCopyrightText: 2026 The Nimbrel developers
// SPDX-License-Identifier: Apache-2.0

#pragma once

#include "tolvane/Export.h"

#include <map>
#include <optional>
#include <string>

namespace tolvane {

// A request description: the verb, the path word appended to the endpoint and the header set.
class TOLVANE_EXPORT Request {
 public:
  enum class RestType { get = 0, post = 1 };

  static std::optional<RestType> restTypeFromRawValue(int rawValue);
  static int rawValue(RestType type) { return static_cast<int>(type); }
  // The method text put on the request: "get" or "post".
  static const char* methodText(RestType type);

  using Headers = std::map<std::string, std::string>;

  Request(RestType restType, std::string method, std::optional<Headers> headers)
      : method(std::move(method)), headers(std::move(headers)), restType(restType) {}
  virtual ~Request() = default;

  std::string method;
  std::optional<Headers> headers;
  RestType restType;
};

// A request with a body that encodes as JSON (through nlohmann::json's to_json): a query for
// `get`, the request body for `post`.
template <class Body>
class BodyRequest : public Request {
 public:
  BodyRequest(RestType restType, std::string method, std::optional<Headers> headers, Body body)
      : Request(restType, std::move(method), std::move(headers)), body(std::move(body)) {}

  Body body;
};

}  // namespace tolvane
