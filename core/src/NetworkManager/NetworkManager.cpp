// SPDX-FileCopyrightText: 2026 The Nimbrel developers
// SPDX-License-Identifier: Apache-2.0

#include "tolvane/NetworkManager/NetworkManager.h"

#include "tolvane/support/PollSchedule.h"

namespace tolvane {

namespace {

constexpr const char* kFile = "NetworkManager/NetworkManager";

std::string trimOneSlash(const std::string& endpoint) {
  if (!endpoint.empty() && endpoint.back() == '/') return endpoint.substr(0, endpoint.size() - 1);
  return endpoint;
}

// Strings go in without quotes and integers as digits; anything else becomes its JSON text (true
// gives "true"). The replace handler substitutes bytes that are not valid UTF-8 instead of
// throwing.
std::string queryText(const nlohmann::json& value) {
  if (value.is_string()) return value.get<std::string>();
  if (value.is_number_integer()) return value.dump();
  return value.dump(-1, ' ', false, nlohmann::json::error_handler_t::replace);
}

}  // namespace

// A ResponseFailure gives its cause, or "responseDataIsNil" when the cause is empty; a decoding
// error gives its message after a fixed prefix.
std::string describe(const RequestError& error) {
  if (const auto* failure = std::get_if<ResponseFailure>(&error)) {
    return failure->cause.empty() ? "responseDataIsNil" : failure->cause;
  }
  return std::string("the answer does not decode: ") + std::get<DecodingError>(error).what();
}

// True only for a ResponseFailure carrying responseDataIsNil; no error, or a decoding error, gives
// false.
bool isResponseDataIsNil(const std::optional<RequestError>& error) {
  return error && std::holds_alternative<ResponseFailure>(*error) &&
         std::get<ResponseFailure>(*error).error == NetworkManagerError::responseDataIsNil;
}

// Checked in order: a timeout, any other transport error, no response, then a status that is not a
// success. A transport error wins over any response, and no value means success.
std::optional<ResponseFailure> responseFailure(const std::optional<platform::HttpResponse>& response,
                                               const std::optional<platform::HttpError>& error) {
  if (error && error->kind == platform::HttpError::Kind::timedOut) {
    // Its own kind: the service may be up but slow, and the user's remedy differs.
    return ResponseFailure{NetworkManagerError::responseDataIsNil, "no answer in time", 0, LoadErrorKind::timeout};
  }
  if (error) return ResponseFailure{NetworkManagerError::responseDataIsNil, error->message, 0};
  if (!response) return ResponseFailure{NetworkManagerError::responseDataIsNil, "no answer", 0};
  if (!response->isSuccess()) {
    ResponseFailure failure{NetworkManagerError::responseDataIsNil,
                            "HTTP status " + std::to_string(response->statusCode), response->statusCode,
                            LoadErrorKind::status};
    // Retry-After is read only for 429 and 503. A header that cannot be parsed leaves retryAfter
    // empty, and HTTP dates are measured from the current wall clock.
    if (response->statusCode == 429 || response->statusCode == 503) {
      if (auto header = response->header("Retry-After")) {
        failure.retryAfter = parseRetryAfter(*header, std::chrono::system_clock::now());
      }
    }
    return failure;
  }
  return std::nullopt;
}

// A ResponseFailure passes on its kind, status and retry delay; a decoding error becomes
// undecodable. With no error at all, only the message "no answer" is set.
LoadError loadError(std::string source, std::string item, const std::optional<RequestError>& error) {
  LoadError out{std::move(source), std::move(item), error ? describe(*error) : "no answer"};
  if (!error) return out;
  if (const auto* failure = std::get_if<ResponseFailure>(&*error)) {
    out.kind = failure->kind;
    out.statusCode = failure->statusCode;
    out.retryAfter = failure->retryAfter;
  } else {
    out.kind = LoadErrorKind::undecodable;
  }
  return out;
}

// On any problem, `failure` is filled in and no value is returned. A missing body counts as
// transport and a body that is not UTF-8 as undecodable.
std::optional<std::string> downloadPage(const std::string& url, ResponseFailure& failure) {
  auto answer = platform::download(url);
  if (auto problem = responseFailure(answer.response, answer.error)) {
    failure = std::move(*problem);
    return std::nullopt;
  }
  if (!answer.body || !platform::isValidUtf8(*answer.body)) {
    failure = ResponseFailure{NetworkManagerError::responseDataIsNil, answer.body ? "not UTF-8 text" : "no body", 0,
                              answer.body ? LoadErrorKind::undecodable : LoadErrorKind::transport};
    return std::nullopt;
  }
  return std::move(answer.body);
}

// True means the failure has been logged and `fail` called once, so the caller must stop; false
// means there was no failure and `fail` was not called.
bool NetworkManagerProtocol::failed(const std::optional<platform::HttpResponse>& response,
                                    const std::optional<platform::HttpError>& error,
                                    const std::function<void(RequestError)>& fail, const char* function) {
  auto failure = responseFailure(response, error);
  if (!failure) return false;
  logLine(Logger::LogType::error, failure->cause, function, __LINE__);
  fail(RequestError{std::move(*failure)});
  return true;
}

// RFC 3986: every byte but the unreserved characters travels as %XX.
std::string percentEncode(const std::string& text) {
  static constexpr char kHex[] = "0123456789ABCDEF";
  std::string out;
  out.reserve(text.size());
  for (const char c : text) {
    const auto byte = static_cast<unsigned char>(c);
    const bool unreserved = (byte >= 'A' && byte <= 'Z') || (byte >= 'a' && byte <= 'z') ||
                            (byte >= '0' && byte <= '9') || c == '-' || c == '.' || c == '_' || c == '~';
    if (unreserved) {
      out += c;
    } else {
      // Each byte becomes two upper-case hex digits, high nibble first: a space gives "%20", and
      // the UTF-8 bytes of "é" give "%C3%A9".
      out += '%';
      out += kHex[byte >> 4];
      out += kHex[byte & 0xF];
    }
  }
  return out;
}

NetworkManager::NetworkManager() : session(platform::HttpSession::create()) {}

// The manager lives in a shared_ptr because makeTask calls shared_from_this.
std::shared_ptr<NetworkManager> NetworkManager::create() {
  return std::shared_ptr<NetworkManager>(new NetworkManager());
}

// Logged as debug, which Logger::formatLine drops, so nothing is printed.
NetworkManager::~NetworkManager() { log().log(Logger::LogType::debug, "deinit Server API", kFile, "deinit", __LINE__); }

// call_once creates the logger on first use, even when several threads ask at once.
const Logger& NetworkManager::log() {
  std::call_once(loggerOnce, [this] { logger = std::make_unique<Logger>(); });
  return *logger;
}

void NetworkManager::logLine(Logger::LogType type, const std::string& message, const std::string& function, int line) {
  log().log(type, message, kFile, function, line);
}

// The new endpoint becomes the current one.
void NetworkManager::addEndpoint(const std::string& endpoint) {
  endpoints.push_back(trimOneSlash(endpoint));
  currentEndpointIndex = static_cast<std::int64_t>(endpoints.size()) - 1;
  log().log(Logger::LogType::info, "added endpoint " + endpoint, kFile, "addEndpoint(endpoint:)", __LINE__);
}

// Replaces the whole list with this single endpoint.
void NetworkManager::setEndpoint(const std::string& endpoint) {
  endpoints = {trimOneSlash(endpoint)};
  currentEndpointIndex = 0;
  log().log(Logger::LogType::info, "setted endpoint " + endpoint, kFile, "setEndpoint(endpoint:)", __LINE__);
}

bool NetworkManager::setCurrentEndpoint(std::int64_t index) {
  // An index out of range sets -1 and returns false, and both createURLRequest overloads then
  // refuse to build requests.
  currentEndpointIndex = (index >= 0 && index < static_cast<std::int64_t>(endpoints.size())) ? index : -1;
  log().log(Logger::LogType::info, "set current endpoint index is " + std::to_string(currentEndpointIndex), kFile,
            "setCurrentEndpoint(index:)", __LINE__);
  return currentEndpointIndex != -1;
}

namespace {

platform::HttpRequest makeHttpRequest(std::string url, Request::RestType restType,
                                      const std::optional<Request::Headers>& headers) {
  platform::HttpRequest request;
  request.url = std::move(url);
  request.method = Request::methodText(restType);
  request.timeout = platform::requestTimeout();
  if (headers) request.headers.assign(headers->begin(), headers->end());
  return request;
}

}  // namespace

std::optional<platform::HttpRequest> NetworkManager::createURLRequest(Request::RestType restType,
                                                                      const std::string& method,
                                                                      const std::optional<Request::Headers>& headers) {
  static constexpr const char* kFunction = "createURLRequest(restType:method:headers:)";
  if (currentEndpointIndex == -1) {
    log().log(Logger::LogType::error, "Cannot send request", kFile, kFunction, __LINE__);
    return std::nullopt;
  }
  std::string url = endpoints[static_cast<std::size_t>(currentEndpointIndex)] + "/" + method;
  if (!platform::isValidUrl(url)) {
    log().log(Logger::LogType::error, "Cannot send request", kFile, kFunction, __LINE__);
    return std::nullopt;
  }
  return makeHttpRequest(std::move(url), restType, headers);
}

// Dumping and re-parsing without exceptions turns any failure into a discarded value. Keys come
// out in the json object's sorted order: {"n":2,"a":"x y"} gives "?a=x%20y&n=2".
std::optional<std::string> NetworkManager::buildGetURL(const nlohmann::json& body) {
  // Encode, then read the bytes back as a generic value: only an object can become a query.
  nlohmann::json value;
  try {
    value = nlohmann::json::parse(body.dump(), nullptr, false);
  } catch (const nlohmann::json::exception&) {
    value = nlohmann::json::value_t::discarded;
  }
  if (value.is_discarded() || !value.is_object()) {
    log().log(Logger::LogType::error, "json serialization error", kFile, "buildGetURL(body:)", __LINE__);
    return std::nullopt;
  }
  // Keys and values are percent-encoded so that a value can never add or change parameters.
  std::string query = "?";
  for (const auto& [key, item] : value.items()) {
    query += percentEncode(key) + "=" + percentEncode(queryText(item)) + "&";
  }
  // Removes the trailing '&', or, for an empty object, the '?' itself, which gives "".
  query.pop_back();
  return query;
}

std::optional<platform::HttpRequest> NetworkManager::createURLRequest(Request::RestType restType,
                                                                      const std::string& method,
                                                                      const std::optional<Request::Headers>& headers,
                                                                      const nlohmann::json& body) {
  static constexpr const char* kFunction = "createURLRequest(restType:method:headers:body:)";
  // The body must be a JSON object for every rest type, POST included, because the query is built
  // first.
  auto query = buildGetURL(body);
  if (!query) return std::nullopt;
  if (currentEndpointIndex == -1) {
    log().log(Logger::LogType::error, "Cannot send request", kFile, kFunction, __LINE__);
    return std::nullopt;
  }
  std::string url = endpoints[static_cast<std::size_t>(currentEndpointIndex)] + "/" + method;
  // Only GET gets the query and only POST gets the JSON body; other rest types send neither.
  if (restType == Request::RestType::get) url += *query;
  if (!platform::isValidUrl(url)) {
    log().log(Logger::LogType::error, "Cannot send request", kFile, kFunction, __LINE__);
    return std::nullopt;
  }
  auto request = makeHttpRequest(std::move(url), restType, headers);
  if (restType == Request::RestType::post) {
    try {
      request.body = body.dump();
    } catch (const nlohmann::json::exception& error) {
      log().log(Logger::LogType::error, std::string("Cannot decode body ") + error.what(), kFile, kFunction, __LINE__);
      return std::nullopt;
    }
  }
  return request;
}

// A body selects the overload that encodes it. No request, or no session, gives nullptr.
std::shared_ptr<platform::DataTask> NetworkManager::makeTask(const Request& request, const nlohmann::json* body,
                                                             RawAnswer answer) {
  auto urlRequest = body ? createURLRequest(request.restType, request.method, request.headers, *body)
                         : createURLRequest(request.restType, request.method, request.headers);
  if (!urlRequest || !session) return nullptr;
  // The task holds the manager until its answer has been handled, and no longer.
  return session->dataTask(std::move(*urlRequest),
                           [self = shared_from_this(), answer = std::move(answer)](
                               std::optional<std::string> bytes, std::optional<platform::HttpResponse> response,
                               std::optional<platform::HttpError> error) {
                             // The bytes, response and error are passed on as the session
                             // delivered them.
                             answer(std::move(bytes), std::move(response), std::move(error));
                           });
}

}  // namespace tolvane
