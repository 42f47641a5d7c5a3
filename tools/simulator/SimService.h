#pragma once

#include <httplib.h>

#include <optional>
#include <string>

#include "SimContext.h"

namespace nimbrel::sim {

// One simulated remote site or service. Each is served on its own loopback port, taken from the
// compiled-in address it stands in for. Latency and faults are applied around it by main.cpp,
// so a service only describes its normal answers.
class SimService {
 public:
  virtual ~SimService() = default;

  // Short name for logs and the command line ("sim7", "mail", ...).
  virtual std::string name() const = 0;
  // The compiled-in URL this service answers at; its host and port are where it listens.
  virtual std::string baseUrl() const = 0;
  virtual void registerRoutes(httplib::Server& server, SimContext& context) = 0;
};

}  // namespace nimbrel::sim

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
  const std::string authority = url.substr(hostStart, pathStart == std::string::npos ? std::string::npos : pathStart - hostStart);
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

}  // namespace nimbrel::sim
