// SPDX-FileCopyrightText: 2026 The Nimbrel developers
// SPDX-License-Identifier: Apache-2.0

#pragma once

#include "tolvane/Export.h"

#include <cstdint>
#include <functional>
#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <variant>
#include <vector>

#include <nlohmann/json.hpp>

#include "tolvane/NetworkManager/JsonCoding.h"
#include "tolvane/NetworkManager/LoadError.h"
#include "tolvane/NetworkManager/Logger.h"
#include "tolvane/NetworkManager/Request.h"
#include "tolvane/platform/HttpSession.h"
#include "tolvane/platform/Utf8.h"

namespace tolvane {

enum class NetworkManagerError { responseDataIsNil };

// No usable answer arrived: the transfer failed, the status was outside 2xx, or a text answer
// was not UTF-8. `cause` says which, in words a user can act on.
struct TOLVANE_EXPORT ResponseFailure {
  NetworkManagerError error = NetworkManagerError::responseDataIsNil;
  std::string cause;
  long statusCode = 0;  // the HTTP status when an answer arrived, otherwise 0
  LoadErrorKind kind = LoadErrorKind::transport;
  // The Retry-After of a 429 or 503 answer.
  std::optional<std::chrono::seconds> retryAfter = std::nullopt;
};

// What a completion receives instead of a value.
using RequestError = std::variant<ResponseFailure, DecodingError>;
// The cause in words: "HTTP status 404", "Connection refused", "the answer does not decode: ...".
TOLVANE_EXPORT std::string describe(const RequestError& error);
TOLVANE_EXPORT bool isResponseDataIsNil(const std::optional<RequestError>& error);

// The failure an answer stands for, if any: a transport error, or a status outside 2xx.
TOLVANE_EXPORT std::optional<ResponseFailure> responseFailure(const std::optional<platform::HttpResponse>& response,
                                                              const std::optional<platform::HttpError>& error);

template <class T>
using RequestCompletion = std::function<void(std::optional<T>, std::optional<RequestError>)>;

// The report of a failed request for `source` (and its `item`): the cause in words, its kind, the
// status and the Retry-After the answer carried. No error stands for a request that gave nothing.
TOLVANE_EXPORT LoadError loadError(std::string source, std::string item, const std::optional<RequestError>& error);

// Downloads a page as UTF-8 text, blocking; on failure `failure` says why (see responseFailure;
// a body that is not UTF-8 is undecodable).
TOLVANE_EXPORT std::optional<std::string> downloadPage(const std::string& url, ResponseFailure& failure);

// A created, not yet started task; empty when no request could be built.
template <class T>
struct RequestTask {
  explicit RequestTask(std::shared_ptr<platform::DataTask> sessionTask = nullptr) : task(std::move(sessionTask)) {}

  // Starts the task and answers true; false (and nothing happens) when there is none.
  bool run() const {
    if (!task) return false;
    task->resume();
    return true;
  }

  std::shared_ptr<platform::DataTask> task;
};

class TOLVANE_EXPORT NetworkManagerProtocol {
 public:
  virtual ~NetworkManagerProtocol() = default;

  virtual void addEndpoint(const std::string& endpoint) = 0;
  virtual bool setCurrentEndpoint(std::int64_t index) = 0;
  virtual void setEndpoint(const std::string& endpoint) = 0;

  // Decodes the JSON answer into T. Completions run on the session's serial queue.
  template <class T>
  RequestTask<T> createTask(const Request& request, RequestCompletion<T> completion);
  template <class T, class Body>
  RequestTask<T> createTask(const BodyRequest<Body>& request, RequestCompletion<T> completion);
  // Hands over the answer as UTF-8 text.
  template <class Body>
  RequestTask<std::string> createStringTask(const BodyRequest<Body>& request,
                                            RequestCompletion<std::string> completion);

 protected:
  // What arrives for a started task: the body bytes (none on transport failure), the response
  // and the transport error.
  using RawAnswer = std::function<void(std::optional<std::string>, std::optional<platform::HttpResponse>,
                                       std::optional<platform::HttpError>)>;
  // A failed transfer or a status outside 2xx, logged and handed on; false when the answer is usable.
  bool failed(const std::optional<platform::HttpResponse>& response, const std::optional<platform::HttpError>& error,
              const std::function<void(RequestError)>& fail, const char* function);

  // Builds the platform request (with a JSON body when `body` is given) and a suspended task
  // for it; nullptr when no request can be built (already logged).
  virtual std::shared_ptr<platform::DataTask> makeTask(const Request& request, const nlohmann::json* body,
                                                       RawAnswer answer) = 0;
  virtual void logLine(Logger::LogType type, const std::string& message, const std::string& function, int line) = 0;

 private:
  template <class T>
  RawAnswer decodingAnswer(RequestCompletion<T> completion);
};

// Runs requests against the current entry of a list of endpoints, on one HTTP session. A manager
// is kept alive by its running tasks until their completions have run, so an owner may let go of
// it right after starting a task.
class TOLVANE_EXPORT NetworkManager : public NetworkManagerProtocol,
                                      public std::enable_shared_from_this<NetworkManager> {
 public:
  static std::shared_ptr<NetworkManager> create();
  ~NetworkManager() override;

  void addEndpoint(const std::string& endpoint) override;
  bool setCurrentEndpoint(std::int64_t index) override;
  void setEndpoint(const std::string& endpoint) override;

  // Exposed for tests: the URL request building steps.
  std::optional<platform::HttpRequest> createURLRequest(Request::RestType restType, const std::string& method,
                                                        const std::optional<Request::Headers>& headers);
  std::optional<platform::HttpRequest> createURLRequest(Request::RestType restType, const std::string& method,
                                                        const std::optional<Request::Headers>& headers,
                                                        const nlohmann::json& body);
  std::optional<std::string> buildGetURL(const nlohmann::json& body);

  const std::vector<std::string>& endpointsForTesting() const { return endpoints; }
  std::int64_t currentEndpointIndexForTesting() const { return currentEndpointIndex; }

 protected:
  std::shared_ptr<platform::DataTask> makeTask(const Request& request, const nlohmann::json* body,
                                               RawAnswer answer) override;
  void logLine(Logger::LogType type, const std::string& message, const std::string& function, int line) override;

 private:
  NetworkManager();
  const Logger& log();

  std::vector<std::string> endpoints;
  std::int64_t currentEndpointIndex = -1;
  std::shared_ptr<platform::HttpSession> session;
  std::unique_ptr<Logger> logger;
  std::once_flag loggerOnce;
};

// ---- generic operations ----

// Query values take the text form of their JSON value.
TOLVANE_EXPORT std::string percentEncode(const std::string& text);

template <class T>
NetworkManagerProtocol::RawAnswer NetworkManagerProtocol::decodingAnswer(RequestCompletion<T> completion) {
  return [this, completion = std::move(completion)](std::optional<std::string> body,
                                                    std::optional<platform::HttpResponse> response,
                                                    std::optional<platform::HttpError> error) {
    // An error page is a failed request, however well its body decodes.
    if (failed(
            response, error, [&](RequestError e) { completion(std::nullopt, std::move(e)); },
            "createTask(request:completion:)")) {
      return;
    }
    if (!body) {
      completion(std::nullopt, RequestError{ResponseFailure{NetworkManagerError::responseDataIsNil, "no answer", 0}});
      return;
    }
    try {
      T value = decodeJson<T>(*body);
      logLine(Logger::LogType::debug,
              "server response: '" + (response ? response->description() : std::string("no response")),
              "createTask(request:completion:)", __LINE__);
      completion(std::move(value), std::nullopt);
    } catch (const DecodingError& error) {
      logLine(Logger::LogType::error, error.what(), "createTask(request:completion:)", __LINE__);
      completion(std::nullopt, RequestError{error});
    }
  };
}

template <class T>
RequestTask<T> NetworkManagerProtocol::createTask(const Request& request, RequestCompletion<T> completion) {
  return RequestTask<T>(makeTask(request, nullptr, decodingAnswer<T>(std::move(completion))));
}

namespace detail {
template <class Body>
std::optional<nlohmann::json> encodeBody(const Body& body) {
  try {
    return nlohmann::json(body);
  } catch (const nlohmann::json::exception&) {
    return std::nullopt;
  }
}
}  // namespace detail

template <class T, class Body>
RequestTask<T> NetworkManagerProtocol::createTask(const BodyRequest<Body>& request, RequestCompletion<T> completion) {
  auto json = detail::encodeBody(request.body);
  if (!json) {
    logLine(Logger::LogType::error, "json serialization error", "buildGetURL(body:)", __LINE__);
    return RequestTask<T>();
  }
  return RequestTask<T>(makeTask(request, &*json, decodingAnswer<T>(std::move(completion))));
}

template <class Body>
RequestTask<std::string> NetworkManagerProtocol::createStringTask(const BodyRequest<Body>& request,
                                                                  RequestCompletion<std::string> completion) {
  auto json = detail::encodeBody(request.body);
  if (!json) {
    logLine(Logger::LogType::error, "json serialization error", "buildGetURL(body:)", __LINE__);
    return RequestTask<std::string>();
  }
  RawAnswer answer = [this, completion = std::move(completion)](std::optional<std::string> body,
                                                                std::optional<platform::HttpResponse> response,
                                                                std::optional<platform::HttpError> error) {
    if (failed(
            response, error, [&](RequestError e) { completion(std::nullopt, std::move(e)); },
            "createStringTask(request:completion:)")) {
      return;
    }
    if (!body || !platform::isValidUtf8(*body)) {
      completion(std::nullopt,
                 RequestError{ResponseFailure{NetworkManagerError::responseDataIsNil,
                                              body ? "the answer is not UTF-8 text" : "no answer", 0,
                                              body ? LoadErrorKind::undecodable : LoadErrorKind::transport}});
      return;
    }
    logLine(Logger::LogType::debug,
            "server response: '" + (response ? response->description() : std::string("no response")),
            "createStringTask(request:completion:)", __LINE__);
    completion(std::move(body), std::nullopt);
  };
  return RequestTask<std::string>(makeTask(request, &*json, std::move(answer)));
}

}  // namespace tolvane
