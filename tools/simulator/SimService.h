// SPDX-FileCopyrightText: 2026 The Nimbrel developers
// SPDX-License-Identifier: Apache-2.0

#pragma once

#include <httplib.h>

#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "SimContext.h"

namespace nimbrel::sim {

// The parts of an absolute http URL the simulator needs.
struct UrlParts {
  std::string host;
  int port = 80;
  std::string path = "/";
};

// Splits "http://host:port/path"; no value for anything else.
inline std::optional<UrlParts> splitUrl(const std::string& url) {
  const std::string scheme = "http://";
  if (url.compare(0, scheme.size(), scheme) != 0) return std::nullopt;
  const auto hostStart = scheme.size();
  const auto pathStart = url.find('/', hostStart);
  const std::string authority =
      url.substr(hostStart, pathStart == std::string::npos ? std::string::npos : pathStart - hostStart);
  UrlParts parts;
  const auto colon = authority.rfind(':');
  if (colon == std::string::npos) {
    parts.host = authority;
  } else {
    parts.host = authority.substr(0, colon);
    try {
      parts.port = std::stoi(authority.substr(colon + 1));
    } catch (...) {
      return std::nullopt;
    }
  }
  if (parts.host.empty() || parts.port <= 0 || parts.port > 65535) return std::nullopt;
  parts.path = pathStart == std::string::npos ? "/" : url.substr(pathStart);
  return parts;
}

inline std::string urlPath(const std::string& url) {
  auto parts = splitUrl(url);
  return parts ? parts->path : "/";
}

// "http://host:port/path" with "http://host:port" replaced by `origin`.
inline std::string withOrigin(const std::string& url, const std::string& origin) { return origin + urlPath(url); }

// One simulated remote site or service. Each is served on its own loopback port: the one of the
// compiled-in address it stands in for, or another one chosen at start. Latency and faults are
// applied around it by main.cpp, so a service only describes its normal answers.
class SimService {
 public:
  virtual ~SimService() = default;

  // Short name for logs and the command line ("sim7", "mail", ...).
  virtual std::string name() const = 0;
  // The compiled-in URL this service stands in for; its path is where it answers and its port
  // where it listens unless told otherwise.
  virtual std::string baseUrl() const = 0;
  virtual void registerRoutes(httplib::Server& server, SimContext& context) = 0;

  // Where the service listens ("http://127.0.0.1:PORT"); set before the routes are registered.
  void setOrigin(std::string value) { origin = std::move(value); }
  // A compiled-in URL of this service as it is served here: same path, the listening origin.
  std::string served(const std::string& compiledUrl) const {
    return origin.empty() ? compiledUrl : withOrigin(compiledUrl, origin);
  }
  // The addresses a client needs, by name, as the ready line reports them.
  virtual std::vector<std::pair<std::string, std::string>> addresses() const { return {{name(), served(baseUrl())}}; }

 private:
  std::string origin;
};

}  // namespace nimbrel::sim
