// SPDX-FileCopyrightText: 2026 The Nimbrel developers
// SPDX-License-Identifier: Apache-2.0

#pragma once

#include "tolvane/Export.h"

#include <chrono>
#include <cstddef>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "tolvane/platform/Dispatch.h"

namespace tolvane::platform {

// How long a request may take before it fails as timed out: 60 s unless the process changes it
// (the command-line tool's --timeout). Requests take the value in force when they are made.
TOLVANE_EXPORT std::chrono::milliseconds requestTimeout();
TOLVANE_EXPORT void setRequestTimeout(std::chrono::milliseconds timeout);

struct TOLVANE_EXPORT HttpRequest {
  std::string url;
  std::string method = "GET";  // sent upper-case
  std::vector<std::pair<std::string, std::string>> headers;
  std::optional<std::string> body;
  std::chrono::milliseconds timeout = requestTimeout();
};

struct TOLVANE_EXPORT HttpResponse {
  long statusCode = 0;
  std::string url;  // after redirects
  std::vector<std::pair<std::string, std::string>> headers;

  // "HTTP 200 http://host/path" followed by the headers, on one line.
  std::string description() const;
  // The value of the last header of that name (names compare without case), if there is one.
  std::optional<std::string> header(std::string_view name) const;
  // A status in 2xx: anything else is a failed request, whatever its body.
  bool isSuccess() const { return statusCode >= 200 && statusCode <= 299; }
};

struct TOLVANE_EXPORT HttpError {
  enum class Kind { invalidUrl, transport, timedOut, responseTooLarge, cancelled };
  Kind kind = Kind::transport;
  std::string message;
};

using DataTaskCompletion = std::function<void(std::optional<std::string> body, std::optional<HttpResponse> response,
                                              std::optional<HttpError> error)>;

class HttpSession;

// One transfer. Created suspended; resume() starts it. Its completion runs exactly once, on the
// session's serial queue, unless the task is dropped before it was ever resumed.
class TOLVANE_EXPORT DataTask : public std::enable_shared_from_this<DataTask> {
 public:
  enum class State { suspended, running, completed };

  void resume();
  void cancel();  // a running task completes with HttpError::Kind::cancelled
  State state() const;

  ~DataTask();

 private:
  friend class HttpSession;
  friend struct HttpEngine;
  DataTask(std::shared_ptr<HttpSession> session, HttpRequest request, DataTaskCompletion completion);
  void finish(std::optional<std::string> body, std::optional<HttpResponse> response, std::optional<HttpError> error);

  struct Impl;
  std::unique_ptr<Impl> impl_;
};

// A set of transfers sharing a configuration and a serial completion queue. The default
// configuration keeps cookies in memory for the session's lifetime; the ephemeral one keeps
// nothing between transfers. Nothing is ever written to disk. TLS peers are always verified.
class TOLVANE_EXPORT HttpSession : public std::enable_shared_from_this<HttpSession> {
 public:
  enum class Configuration { defaultConfiguration, ephemeral };

  // Connections open to one host at a time, over every session; further transfers to that host
  // wait for one of them (kept open between transfers).
  static constexpr long kMaxConnectionsPerHost = 32;

  static std::shared_ptr<HttpSession> create(Configuration configuration = Configuration::defaultConfiguration);
  ~HttpSession();

  std::shared_ptr<DataTask> dataTask(HttpRequest request, DataTaskCompletion completion);
  std::shared_ptr<DataTask> dataTask(const std::string& url, DataTaskCompletion completion);

  Configuration configuration() const { return configuration_; }

  // Tasks of every session that have been resumed and whose completion has not yet returned
  // (observability for tests: together with an idle pool, nothing is left to arrive).
  static std::size_t runningTaskCount();
  SerialQueue& queue() { return queue_; }

 private:
  friend class DataTask;
  friend struct HttpEngine;
  explicit HttpSession(Configuration configuration);
  Configuration configuration_;
  SerialQueue queue_;
  void* share_ = nullptr;  // the session's cookie store (curl share handle), default configuration only
};

// True when the text is an absolute http or https URL with a host.
TOLVANE_EXPORT bool isValidUrl(std::string_view url);

// What one blocking download came to: the body, the answer's status line and headers, or the
// transport error.
struct TOLVANE_EXPORT Download {
  std::optional<std::string> body;
  std::optional<HttpResponse> response;
  std::optional<HttpError> error;
};

// Downloads a URL, blocking the calling thread (the global pool grows meanwhile). An invalid URL
// gives an error of kind invalidUrl.
TOLVANE_EXPORT Download download(const std::string& url);

// Downloads a URL and decodes it as UTF-8, blocking the calling thread (the global pool grows
// meanwhile). No value on transport failure, a status outside 2xx, an oversized answer or text
// that is not UTF-8; `errorMessage` then says which.
TOLVANE_EXPORT std::optional<std::string> downloadString(const std::string& url, std::string* errorMessage = nullptr);

// Bodies larger than this fail like a transport error. 32 MiB unless a test changes it.
TOLVANE_EXPORT std::size_t responseSizeLimit();
TOLVANE_EXPORT void setResponseSizeLimit(std::size_t bytes);

}  // namespace tolvane::platform
