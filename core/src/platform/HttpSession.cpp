// SPDX-FileCopyrightText: 2026 The Nimbrel developers
// SPDX-License-Identifier: Apache-2.0

#include "tolvane/platform/HttpSession.h"

#include <atomic>
#include <future>
#include <mutex>
#include <thread>
#include <unordered_map>

#include "CurlApi.h"
#include "Thread.h"
#include "tolvane/platform/Utf8.h"
#include "tolvane/platform/Ascii.h"

namespace tolvane::platform {

namespace {

// Read again for each body chunk and in the too-large message, so a new limit applies even to
// transfers already running; the default is 32 MiB.
std::atomic<std::size_t> gResponseSizeLimit{32u * 1024u * 1024u};
// Only requestTimeout() reads this value; start() applies the timeout that each request carries.
std::atomic<std::chrono::milliseconds::rep> gRequestTimeoutMs{60000};

// Data tasks between resume() and the return of their completion.
std::atomic<std::size_t> gRunningTasks{0};

// What the engine thread hands back when a transfer ends; runs on the engine thread.
using TransferDone =
    std::function<void(std::optional<std::string>, std::optional<HttpResponse>, std::optional<HttpError>)>;

// The header lines of one response, together, at most (curl limits each line by itself).
constexpr std::size_t kMaxHeaderBytes = 256 * 1024;

// One request on its way through the engine: the caller fills request, share and done, then
// pending_, active_ and finally finish() own it in turn, and finish() destroys it before calling
// done.
struct Transfer {
  HttpRequest request;
  // The session's curl share handle, kept untyped; when it is set, the transfer joins that
  // session's cookie store.
  void* share = nullptr;
  TransferDone done;
  // Filled on the engine thread.
  CURL* easy = nullptr;
  // The list is freed in finish(), after the easy handle is cleaned up, because curl uses the list
  // without copying it.
  curl_slist* headerList = nullptr;
  std::string body;
  // These two flags record why a callback returned 0, so finish() can report a size error instead
  // of curl's generic write or header failure.
  bool tooLarge = false;
  bool headerTooLarge = false;
  std::size_t headerBytes = 0;  // of the current response
  HttpResponse response;
  // Zero-filled, so a leading zero byte means curl left no message and finish() uses easyStrerror
  // instead.
  char errorBuffer[CURL_ERROR_SIZE] = {0};
};

}  // namespace

// One process-wide thread drives every transfer through a curl multi handle.
struct HttpEngine {
  static HttpEngine& shared() {
    static auto* engine = new HttpEngine();  // never destroyed: transfers may outlive main()
    return *engine;
  }

  // Hands the transfer to the engine thread and returns its id; without libcurl, fails it at
  // once (returning 0, which names no transfer).
  std::uint64_t submit(std::unique_ptr<Transfer> transfer) {
    // Without libcurl there is no multi handle and no engine thread, so done runs here, before
    // submit returns; in resume() this happens under the task's mutex, and done only posts to the
    // session queue.
    if (!curl_) {
      auto done = std::move(transfer->done);
      done(std::nullopt, std::nullopt, HttpError{HttpError::Kind::transport, curlLoadError()});
      return 0;
    }
    std::lock_guard lock(mutex_);
    // Ids start at 1, which keeps 0 free to mean that no transfer exists.
    const auto id = ++nextId_;
    pending_.emplace_back(id, std::move(transfer));
    // This interrupts the engine's multiPoll, so the new transfer starts at once instead of after
    // the one-second poll.
    curl_->multiWakeup(multi_);
    return id;
  }

  // This only queues the id. The engine looks it up in active_ on its next turn and ignores it if
  // the transfer has already finished.
  void cancel(std::uint64_t id) {
    if (!curl_) return;
    std::lock_guard lock(mutex_);
    cancelled_.push_back(id);
    curl_->multiWakeup(multi_);
  }

 private:
  HttpEngine() : curl_(curlApi()) {
    // With curl_ null, submit and cancel return early, so multi_ stays null and no thread runs.
    if (!curl_) return;
    multi_ = curl_->multiInit();
    // A source's load asks for every number's messages at once, a few thousand requests to one
    // host: opened all together they overrun the server's queue and the last ones wait out their
    // timeout. Connections to a host are capped and kept open; curl queues the other transfers.
    curl_->multiSetopt(multi_, CURLMOPT_MAX_HOST_CONNECTIONS, HttpSession::kMaxConnectionsPerHost);
    // The thread uses this for the life of the process, since the engine object is never deleted.
    std::thread([this] { run(); }).detach();
  }

  // For example, with a 32 MiB limit and a body 10 bytes short of it, the next 16 KiB chunk sets
  // tooLarge; the short return makes curl abort the transfer.
  static std::size_t onBody(char* data, std::size_t size, std::size_t count, void* user) {
    auto* t = static_cast<Transfer*>(user);
    const std::size_t bytes = size * count;
    if (t->body.size() + bytes > gResponseSizeLimit.load()) {
      t->tooLarge = true;
      return 0;  // aborts the transfer with a write error
    }
    t->body.append(data, bytes);
    return bytes;
  }

  // curl passes each header line here, including the status line and the blank line. A new "HTTP/"
  // line clears what came before, so after a 301 and then a 200 only the 200's headers remain,
  // each response being capped at 256 KiB.
  static std::size_t onHeader(char* data, std::size_t size, std::size_t count, void* user) {
    auto* t = static_cast<Transfer*>(user);
    const std::size_t bytes = size * count;
    std::string_view line(data, bytes);
    if (line.starts_with("HTTP/")) {
      t->response.headers.clear();  // a new response after a redirect or 100-continue
      t->headerBytes = 0;
    }
    t->headerBytes += bytes;
    if (t->headerBytes > kMaxHeaderBytes) {
      t->headerTooLarge = true;
      return 0;  // aborts the transfer
    }
    // Lines without a colon, such as the blank end line, are dropped. Names and values are
    // trimmed, and repeated names are kept in order.
    if (auto colon = line.find(':'); !line.starts_with("HTTP/") && colon != std::string_view::npos) {
      t->response.headers.emplace_back(std::string(ascii::trim(line.substr(0, colon))),
                                       std::string(ascii::trim(line.substr(colon + 1))));
    }
    return bytes;
  }

  // Runs on the engine thread. It configures a new easy handle from the request and then hands it
  // to the multi handle.
  void start(std::uint64_t id, std::unique_ptr<Transfer> t) {
    CURL* easy = curl_->easyInit();
    t->easy = easy;
    const HttpRequest& r = t->request;
    curl_->easySetopt(easy, CURLOPT_URL, r.url.c_str());
    // Only http and https are allowed, for the first request and for every redirect, with at most
    // 10 redirects followed.
    curl_->easySetopt(easy, CURLOPT_PROTOCOLS_STR, "http,https");
    curl_->easySetopt(easy, CURLOPT_REDIR_PROTOCOLS_STR, "http,https");
    curl_->easySetopt(easy, CURLOPT_FOLLOWLOCATION, 1L);
    curl_->easySetopt(easy, CURLOPT_MAXREDIRS, 10L);
    // Stops curl from using signals for timeouts, which a process with many threads cannot rely
    // on.
    curl_->easySetopt(easy, CURLOPT_NOSIGNAL, 1L);
    // The same value bounds both the connect phase and the whole transfer.
    curl_->easySetopt(easy, CURLOPT_TIMEOUT_MS, static_cast<long>(r.timeout.count()));
    curl_->easySetopt(easy, CURLOPT_CONNECTTIMEOUT_MS, static_cast<long>(r.timeout.count()));
    // An empty string offers every encoding curl supports and has curl decode the body itself.
    curl_->easySetopt(easy, CURLOPT_ACCEPT_ENCODING, "");
    curl_->easySetopt(easy, CURLOPT_SSL_VERIFYPEER, 1L);
    curl_->easySetopt(easy, CURLOPT_SSL_VERIFYHOST, 2L);
    curl_->easySetopt(easy, CURLOPT_WRITEFUNCTION, &HttpEngine::onBody);
    // The callbacks receive the Transfer itself; its address does not change while the unique_ptr
    // moves into active_.
    curl_->easySetopt(easy, CURLOPT_WRITEDATA, t.get());
    curl_->easySetopt(easy, CURLOPT_HEADERFUNCTION, &HttpEngine::onHeader);
    curl_->easySetopt(easy, CURLOPT_HEADERDATA, t.get());
    curl_->easySetopt(easy, CURLOPT_ERRORBUFFER, t->errorBuffer);
    // The id is stored in the handle so that run() can map a finished handle back to its entry in
    // active_.
    curl_->easySetopt(easy, CURLOPT_PRIVATE, reinterpret_cast<void*>(static_cast<std::uintptr_t>(id)));
    if (t->share) {
      curl_->easySetopt(easy, CURLOPT_SHARE, static_cast<CURLSH*>(t->share));
      curl_->easySetopt(easy, CURLOPT_COOKIEFILE, "");  // cookie engine on, in memory only
    }
    // The method is sent in upper case, so "post" goes out as POST through CUSTOMREQUEST. GET and
    // HEAD use their own options, and HEAD does not wait for a body.
    const std::string method = ascii::upper(r.method);
    if (method == "GET") {
      curl_->easySetopt(easy, CURLOPT_HTTPGET, 1L);
    } else if (method == "HEAD") {
      curl_->easySetopt(easy, CURLOPT_NOBODY, 1L);
    } else {
      curl_->easySetopt(easy, CURLOPT_CUSTOMREQUEST, method.c_str());
    }
    if (r.body) {
      // The explicit size keeps a body with zero bytes from being cut at the first one; curl reads
      // the bytes from request.body in place, and the Transfer keeps them alive.
      curl_->easySetopt(easy, CURLOPT_POSTFIELDSIZE_LARGE, static_cast<curl_off_t>(r.body->size()));
      curl_->easySetopt(easy, CURLOPT_POSTFIELDS, r.body->data());
    }
    // The caller's header set is complete: curl's own content-type and expect lines are removed.
    bool hasContentType = false;
    for (const auto& [name, value] : r.headers) {
      const std::string line = name + ": " + value;
      t->headerList = curl_->slistAppend(t->headerList, line.c_str());
      if (ascii::iequals(name, "Content-Type")) hasContentType = true;
    }
    // An empty "Content-Type:" removes curl's default form type, and an empty "Expect:" stops the
    // 100-continue wait before a body is sent.
    if (r.body && !hasContentType) t->headerList = curl_->slistAppend(t->headerList, "Content-Type:");
    t->headerList = curl_->slistAppend(t->headerList, "Expect:");
    curl_->easySetopt(easy, CURLOPT_HTTPHEADER, t->headerList);

    // A handle the multi handle refuses never enters active_; it fails at once as a transport
    // error.
    if (curl_->multiAddHandle(multi_, easy) != CURLM_OK) {
      finish(std::move(t), CURLE_FAILED_INIT);
      return;
    }
    active_.emplace(id, std::move(t));
  }

  // Yields either body and response or an error, never both. A non-2xx status still counts as a
  // response here, and judging the status is left to the caller.
  void finish(std::unique_ptr<Transfer> t, CURLcode code, bool cancelled = false) {
    std::optional<std::string> body;
    std::optional<HttpResponse> response;
    std::optional<HttpError> error;
    if (cancelled) {
      error = HttpError{HttpError::Kind::cancelled, "cancelled"};
    } else if (code == CURLE_OK) {
      long status = 0;
      // Both values are read before easyCleanup, since the effective URL is owned by the easy
      // handle; after redirects it names the last address.
      curl_->easyGetinfo(t->easy, CURLINFO_RESPONSE_CODE, &status);
      char* effective = nullptr;
      curl_->easyGetinfo(t->easy, CURLINFO_EFFECTIVE_URL, &effective);
      t->response.statusCode = status;
      t->response.url = effective ? effective : t->request.url;
      response = std::move(t->response);
      body = std::move(t->body);
    } else if (t->headerTooLarge || code == CURLE_OUT_OF_MEMORY) {
      // curl refuses one header line past its own limit as if memory had run out.
      error = HttpError{HttpError::Kind::responseTooLarge, "response header too large"};
    } else if (t->tooLarge) {
      // For example, with the default limit this reads "response larger than 33554432 bytes".
      error = HttpError{HttpError::Kind::responseTooLarge,
                        "response larger than " + std::to_string(gResponseSizeLimit.load()) + " bytes"};
    } else {
      // Any other code, such as a refused connection, becomes a transport error.
      const auto kind = code == CURLE_OPERATION_TIMEDOUT ? HttpError::Kind::timedOut
                        : code == CURLE_URL_MALFORMAT    ? HttpError::Kind::invalidUrl
                                                         : HttpError::Kind::transport;
      // The message is copied into the HttpError before the handle and its buffer go away.
      error = HttpError{kind, t->errorBuffer[0] ? t->errorBuffer : curl_->easyStrerror(code)};
    }
    if (t->easy) curl_->easyCleanup(t->easy);
    if (t->headerList) curl_->slistFreeAll(t->headerList);
    // The Transfer is destroyed before done runs, so no callback can reach its freed handles; done
    // stays alive in this local.
    auto done = std::move(t->done);
    t.reset();
    done(std::move(body), std::move(response), std::move(error));
  }

  // Each turn starts new transfers, applies cancellations, lets curl advance, collects finished
  // handles, and then waits.
  void run() {
    setCurrentThreadName("tolvane.http");
    for (;;) {
      std::vector<std::pair<std::uint64_t, std::unique_ptr<Transfer>>> toStart;
      std::vector<std::uint64_t> toCancel;
      {
        // Swapping keeps the lock brief, so submit and cancel never wait on curl work.
        std::lock_guard lock(mutex_);
        toStart.swap(pending_);
        toCancel.swap(cancelled_);
      }
      // Starting comes before cancelling, so a cancel that arrives in the same turn as its submit
      // still finds the transfer in active_.
      for (auto& [id, t] : toStart) start(id, std::move(t));
      for (auto id : toCancel) {
        auto it = active_.find(id);
        if (it == active_.end()) continue;
        auto t = std::move(it->second);
        active_.erase(it);
        // The handle leaves the multi handle before finish() cleans it up.
        curl_->multiRemoveHandle(multi_, t->easy);
        finish(std::move(t), CURLE_ABORTED_BY_CALLBACK, true);
      }
      int running = 0;
      curl_->multiPerform(multi_, &running);
      int queued = 0;
      while (CURLMsg* msg = curl_->multiInfoRead(multi_, &queued)) {
        if (msg->msg != CURLMSG_DONE) continue;
        void* priv = nullptr;
        curl_->easyGetinfo(msg->easy_handle, CURLINFO_PRIVATE, &priv);
        const auto id = static_cast<std::uint64_t>(reinterpret_cast<std::uintptr_t>(priv));
        const CURLcode code = msg->data.result;
        curl_->multiRemoveHandle(multi_, msg->easy_handle);
        auto it = active_.find(id);
        if (it == active_.end()) continue;
        auto t = std::move(it->second);
        active_.erase(it);
        finish(std::move(t), code);
      }
      // The wait lasts at most 1000 ms and ends early when submit or cancel calls multiWakeup.
      curl_->multiPoll(multi_, nullptr, 0, 1000, nullptr);
    }
  }

  const CurlApi* curl_ = nullptr;  // null when libcurl cannot be loaded
  CURLM* multi_ = nullptr;
  std::mutex mutex_;
  std::uint64_t nextId_ = 0;
  // pending_, cancelled_ and nextId_ are shared with calling threads under mutex_.
  std::vector<std::pair<std::uint64_t, std::unique_ptr<Transfer>>> pending_;
  std::vector<std::uint64_t> cancelled_;
  std::unordered_map<std::uint64_t, std::unique_ptr<Transfer>> active_;  // engine thread only
};

// For example, status 404 gives "HTTP 404 " followed by the URL, and then " Name: value;" for each
// header.
std::string HttpResponse::description() const {
  std::string text = "HTTP " + std::to_string(statusCode) + " " + url;
  for (const auto& [name, value] : headers) text += " " + name + ": " + value + ";";
  return text;
}

// The search runs from the end and ignores case, so the last of any repeated header wins.
std::optional<std::string> HttpResponse::header(std::string_view name) const {
  for (auto it = headers.rbegin(); it != headers.rend(); ++it) {
    if (ascii::iequals(it->first, name)) return it->second;
  }
  return std::nullopt;
}

struct DataTask::Impl {
  std::shared_ptr<HttpSession> session;
  HttpRequest request;
  DataTaskCompletion completion;  // released once it has run
  mutable std::mutex mutex;
  State state = State::suspended;
  // Stays 0 until submit returns, and remains 0 when the URL is invalid or libcurl is missing.
  std::uint64_t transferId = 0;
};

DataTask::DataTask(std::shared_ptr<HttpSession> session, HttpRequest request, DataTaskCompletion completion)
    : impl_(std::make_unique<Impl>()) {
  impl_->session = std::move(session);
  impl_->request = std::move(request);
  impl_->completion = std::move(completion);
}

DataTask::~DataTask() = default;

DataTask::State DataTask::state() const {
  std::lock_guard lock(impl_->mutex);
  return impl_->state;
}

// Only a suspended task starts, so a second call does nothing. The count raised here falls in
// finish() once the completion has returned.
void DataTask::resume() {
  std::lock_guard lock(impl_->mutex);
  if (impl_->state != State::suspended) return;
  impl_->state = State::running;
  ++gRunningTasks;
  auto transfer = std::make_unique<Transfer>();
  transfer->request = impl_->request;
  transfer->share = impl_->session->share_;
  // The engine keeps the task (and so its session and completion) alive until it has finished.
  transfer->done = [self = shared_from_this()](std::optional<std::string> body, std::optional<HttpResponse> response,
                                               std::optional<HttpError> error) mutable {
    // Runs on the engine thread and only moves the result onto the session's serial queue, where
    // finish() and the completion run in order.
    auto& queue = self->impl_->session->queue();
    queue.async(
        [self = std::move(self), body = std::move(body), response = std::move(response),
         error = std::move(error)]() mutable { self->finish(std::move(body), std::move(response), std::move(error)); });
  };
  // transferId stays 0 here, so cancel() has nothing to stop.
  if (!isValidUrl(impl_->request.url)) {
    // Report an unusable URL through the same path as any other failure, never on the caller.
    transfer->done(std::nullopt, std::nullopt,
                   HttpError{HttpError::Kind::invalidUrl, "invalid URL: " + impl_->request.url});
    return;
  }
  impl_->transferId = HttpEngine::shared().submit(std::move(transfer));
}

void DataTask::cancel() {
  std::lock_guard lock(impl_->mutex);
  // A cancelled transfer still ends through finish(), with Kind::cancelled; if it is already done,
  // the engine ignores the id.
  if (impl_->state == State::running && impl_->transferId != 0) HttpEngine::shared().cancel(impl_->transferId);
}

// Runs on the session queue. The state check lets only the first result through, and the
// completion is called outside the lock, so it may call state() or cancel() without deadlock.
void DataTask::finish(std::optional<std::string> body, std::optional<HttpResponse> response,
                      std::optional<HttpError> error) {
  DataTaskCompletion completion;
  {
    std::lock_guard lock(impl_->mutex);
    if (impl_->state == State::completed) return;
    impl_->state = State::completed;
    completion = std::move(impl_->completion);
    impl_->completion = nullptr;
  }
  // The count drops when the completion returns, and also if it throws.
  struct Ended {
    ~Ended() { --gRunningTasks; }
  } ended;
  if (completion) completion(std::move(body), std::move(response), std::move(error));
}

std::size_t HttpSession::runningTaskCount() { return gRunningTasks.load(); }

HttpSession::HttpSession(Configuration configuration)
    : configuration_(configuration),
      queue_(configuration == Configuration::ephemeral ? "tolvane.http.ephemeral" : "tolvane.http.session") {
  const CurlApi* curl = curlApi();
  // Only the default configuration gets a cookie share; an ephemeral session leaves share_ null,
  // and its transfers keep no cookies.
  if (configuration == Configuration::defaultConfiguration && curl) {
    CURLSH* share = curl->shareInit();
    curl->shareSetopt(share, CURLSHOPT_SHARE, CURL_LOCK_DATA_COOKIE);
    share_ = share;
  }
}

// Every transfer holds its session, so a session dies only when none of its transfers is active.
HttpSession::~HttpSession() {
  if (share_) curlApi()->shareCleanup(static_cast<CURLSH*>(share_));
}

std::shared_ptr<HttpSession> HttpSession::create(Configuration configuration) {
  return std::shared_ptr<HttpSession>(new HttpSession(configuration));
}

// Needs a session owned by a shared_ptr, which create() provides. The task starts suspended and
// does nothing until resume().
std::shared_ptr<DataTask> HttpSession::dataTask(HttpRequest request, DataTaskCompletion completion) {
  return std::shared_ptr<DataTask>(new DataTask(shared_from_this(), std::move(request), std::move(completion)));
}

std::shared_ptr<DataTask> HttpSession::dataTask(const std::string& url, DataTaskCompletion completion) {
  HttpRequest request;
  request.url = url;
  return dataTask(std::move(request), std::move(completion));
}

// Requires a non-empty URL of at most 64 KiB in printable ASCII, then an http or https scheme with
// a non-empty host.
bool isValidUrl(std::string_view url) {
  if (url.empty() || url.size() > 64 * 1024) return false;
  for (unsigned char c : url) {
    if (c <= 0x20 || c >= 0x7F) return false;  // no blanks, controls or raw non-ASCII
  }
  const CurlApi* curl = curlApi();
  if (!curl) {
    // Without libcurl no request can be made, and each one fails naming the missing library:
    // an address that may well be valid is let through to that clearer failure.
    const std::string lower = ascii::lower(url.substr(0, 8));
    const std::size_t host = lower.starts_with("http://") ? 7 : lower.starts_with("https://") ? 8 : 0;
    return host != 0 && url.size() > host && url[host] != '/';
  }
  CURLU* handle = curl->url();
  const std::string text(url);
  // With no flags, curl refuses a URL that has no scheme.
  bool ok = curl->urlSet(handle, CURLUPART_URL, text.c_str(), 0) == CURLUE_OK;
  if (ok) {
    char* scheme = nullptr;
    char* host = nullptr;
    ok = curl->urlGet(handle, CURLUPART_SCHEME, &scheme, 0) == CURLUE_OK &&
         curl->urlGet(handle, CURLUPART_HOST, &host, 0) == CURLUE_OK && host && *host &&
         (std::string_view(scheme) == "http" || std::string_view(scheme) == "https");
    curl->free(scheme);
    curl->free(host);
  }
  curl->urlCleanup(handle);
  return ok;
}

// Blocks the caller until the engine is done. The promise lives in this frame until future.get()
// returns, and the transfer uses no session, no cookies and no running-task count.
Download download(const std::string& url) {
  if (!isValidUrl(url)) return {std::nullopt, std::nullopt, HttpError{HttpError::Kind::invalidUrl, "invalid URL"}};
  auto transfer = std::make_unique<Transfer>();
  transfer->request.url = url;
  std::promise<Download> promise;
  auto future = promise.get_future();
  // Delivered straight from the engine thread: waiting on a pool queue could starve a full pool.
  transfer->done = [&promise](std::optional<std::string> body, std::optional<HttpResponse> response,
                              std::optional<HttpError> error) {
    promise.set_value({std::move(body), std::move(response), std::move(error)});
  };
  HttpEngine::shared().submit(std::move(transfer));
  // Without libcurl, submit has already set the value, so this returns at once.
  return future.get();
}

// Checks run in order: transport error, non-2xx status (404 gives "HTTP status 404"), missing
// body, and then invalid UTF-8. An empty body passes.
std::optional<std::string> downloadString(const std::string& url, std::string* errorMessage) {
  auto fail = [&](std::string message) -> std::optional<std::string> {
    if (errorMessage) *errorMessage = std::move(message);
    return std::nullopt;
  };
  auto [body, response, error] = download(url);
  if (error) return fail(error->message);
  if (response && !response->isSuccess()) return fail("HTTP status " + std::to_string(response->statusCode));
  if (!body) return fail("no body");
  if (!isValidUtf8(*body)) return fail("not UTF-8 text");
  return body;
}

std::chrono::milliseconds requestTimeout() { return std::chrono::milliseconds(gRequestTimeoutMs.load()); }
void setRequestTimeout(std::chrono::milliseconds timeout) { gRequestTimeoutMs.store(timeout.count()); }

std::size_t responseSizeLimit() { return gResponseSizeLimit.load(); }
// The new limit also applies to the next chunk of transfers already running.
void setResponseSizeLimit(std::size_t bytes) { gResponseSizeLimit.store(bytes); }

}  // namespace tolvane::platform
