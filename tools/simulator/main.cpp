// SPDX-FileCopyrightText: 2026 The Nimbrel developers
// SPDX-License-Identifier: Apache-2.0

// nimbrel-sim: serves every remote site and service the application talks to, on loopback, at
// the compiled-in default addresses or on ports chosen with --port. Content is generated from
// --seed and new messages keep arriving while it runs. Once every port listens it prints one line
// on standard output, "ready" followed by NAME=URL for every address a client needs; ends on
// SIGINT or SIGTERM at once, whatever answers are still pending.
#include <arpa/inet.h>
#include <netinet/in.h>
#include <signal.h>
#include <sys/socket.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <cerrno>
#include <chrono>
#include <condition_variable>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <future>
#include <iostream>
#include <map>
#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <thread>
#include <vector>

#include "MailService.h"
#include "OnlineSimService.h"
#include "ReceiveSmsSite.h"
#include "SimContext.h"
#include "SimService.h"
#include "Sim7Site.h"
#include "SmsOnlineSite.h"
#include "StorePage.h"

namespace {

using namespace nimbrel::sim;

// Every site and service the simulator serves. A new one is one line here.
std::vector<std::unique_ptr<SimService>> makeServices() {
  std::vector<std::unique_ptr<SimService>> services;
  services.push_back(std::make_unique<StorePage>());
  services.push_back(std::make_unique<Sim7Site>());
  services.push_back(std::make_unique<OnlineSimService>());
  services.push_back(std::make_unique<SmsOnlineSite>());
  services.push_back(std::make_unique<ReceiveSmsSite>());
  services.push_back(std::make_unique<MailService>());
  return services;
}

enum class Fault { none, refuse, reset, slow, garbage, huge, invalidUtf8 };

// Raised once a signal asks the simulator to end: the waits of a delayed or trickling answer end
// with it instead of holding the server's threads, and so the end, for minutes.
class Stopping {
 public:
  // Waits for `duration`; false, and at once, when the simulator is ending.
  bool waitFor(std::chrono::milliseconds duration) {
    std::unique_lock lock(mutex_);
    return !raised_.wait_for(lock, duration, [this] { return stopping_; });
  }
  void raise() {
    {
      std::lock_guard lock(mutex_);
      stopping_ = true;
    }
    raised_.notify_all();
  }

 private:
  std::mutex mutex_;
  std::condition_variable raised_;
  bool stopping_ = false;
};

struct Options {
  int latencyMs = 0;
  Fault fault = Fault::none;
  std::uint64_t seed = 1;
  std::optional<int> port;           // the --port value; none: the compiled-in ports
  std::size_t numbersPerSource = 0;  // 0: each site's hand-written numbers
};

constexpr const char* kUsage =
    "usage: nimbrel-sim [--latency-ms N] [--fault none|refuse|reset|slow|garbage|huge|invalid-utf8] [--seed N]\n"
    "                   [--port N] [--numbers-per-source N]\n"
    "\n"
    "  --latency-ms N  wait N milliseconds before every answer (not those of the /sim/ routes)\n"
    "  --fault F       refuse: connections are refused; reset: connections are reset without an answer;\n"
    "                  slow: answers trickle at about 2 KiB/s; garbage: random text instead of pages;\n"
    "                  huge: 48 MiB answers; invalid-utf8: pages with bytes that are not UTF-8\n"
    "  --seed N        content seed (default 1)\n"
    "  --port N        0: every service on a free port of its own; otherwise the compiled-in ports\n"
    "                  moved so that the lowest is N (default: the compiled-in ports)\n"
    "  --numbers-per-source N\n"
    "                  every site with a listing lists N generated numbers (at most 100000), valid in\n"
    "                  the countries of its usual numbers (default: its usual dozen)\n"
    "\n"
    "Once listening it prints \"ready NAME=URL...\" on standard output, one address per service.\n";

bool parseNumber(const std::string& text, std::uint64_t max, std::uint64_t& out) {
  if (text.empty() || text.size() > 19) return false;
  std::uint64_t value = 0;
  for (char c : text) {
    if (c < '0' || c > '9') return false;
    value = value * 10 + static_cast<std::uint64_t>(c - '0');
  }
  if (value > max) return false;
  out = value;
  return true;
}

bool parseOptions(int argc, char** argv, Options& options) {
  static const std::map<std::string, Fault> kFaults = {{"none", Fault::none},
                                                       {"refuse", Fault::refuse},
                                                       {"reset", Fault::reset},
                                                       {"slow", Fault::slow},
                                                       {"garbage", Fault::garbage},
                                                       {"huge", Fault::huge},
                                                       {"invalid-utf8", Fault::invalidUtf8}};
  for (int i = 1; i < argc; ++i) {
    const std::string arg = argv[i];
    if (i + 1 >= argc) return false;
    const std::string value = argv[++i];
    std::uint64_t number = 0;
    if (arg == "--latency-ms" && parseNumber(value, 600000, number)) {
      options.latencyMs = static_cast<int>(number);
    } else if (arg == "--seed" && parseNumber(value, UINT64_MAX / 10, number)) {
      options.seed = number;
    } else if (arg == "--port" && parseNumber(value, 65535, number)) {
      options.port = static_cast<int>(number);
    } else if (arg == "--numbers-per-source" && parseNumber(value, 100000, number)) {
      options.numbersPerSource = static_cast<std::size_t>(number);
    } else if (arg == "--fault" && kFaults.count(value)) {
      options.fault = kFaults.at(value);
    } else {
      return false;
    }
  }
  return true;
}

// The answer's headers are final by the time a post-routing handler runs; a replaced body needs
// its length fixed by hand.
void setLength(httplib::Response& res, std::size_t length) {
  res.headers.erase("Content-Length");
  res.set_header("Content-Length", std::to_string(length));
}

void replaceBody(httplib::Response& res, std::string body) {
  setLength(res, body.size());
  res.body = std::move(body);
}

// Faults whose answer body stands in for the page.
bool replacesBody(Fault fault) {
  return fault == Fault::garbage || fault == Fault::invalidUtf8 || fault == Fault::huge;
}

// Replaces a normal answer by the configured fault. Runs after the service's handler.
void applyFault(Fault fault, const SimContext& context, Stopping& stopping, const httplib::Request& req,
                httplib::Response& res) {
  switch (fault) {
    case Fault::none:
    case Fault::refuse:
    case Fault::reset:
      return;
    case Fault::garbage: {
      std::string noise;
      const std::size_t size = 2048 + context.hash(req.path) % 4096;
      for (std::size_t i = 0; i < size; ++i) {
        noise += static_cast<char>(' ' + context.hash(req.path, i) % 94);
      }
      replaceBody(res, std::move(noise));
      return;
    }
    case Fault::invalidUtf8: {
      std::string body = res.body;
      // Lone continuation bytes and a truncated sequence, spread over the page.
      for (std::size_t at = body.size() / 4; at < body.size(); at += body.size() / 4 + 1)
        body.insert(at, "\xC3\x28\x80");
      body += "\xE2\x82";
      replaceBody(res, std::move(body));
      return;
    }
    case Fault::huge: {
      const std::string type = res.get_header_value("Content-Type");
      auto chunk = std::make_shared<std::string>(res.body.empty() ? std::string(4096, 'x') : res.body);
      constexpr std::size_t kTotal = 48u << 20;
      res.body.clear();
      setLength(res, kTotal);
      res.headers.erase("Content-Type");
      res.set_content_provider(kTotal, type, [chunk](std::size_t offset, std::size_t length, httplib::DataSink& sink) {
        const std::size_t at = offset % chunk->size();
        const std::size_t n = std::min(length, chunk->size() - at);
        return sink.write(chunk->data() + at, n);
      });
      return;
    }
    case Fault::slow: {
      const std::string type = res.get_header_value("Content-Type");
      auto body = std::make_shared<std::string>(std::move(res.body));
      res.body.clear();
      setLength(res, body->size());
      res.headers.erase("Content-Type");
      res.set_content_provider(body->size(), type,
                               [body, &stopping](std::size_t offset, std::size_t length, httplib::DataSink& sink) {
                                 // Ending, the answer is cut off.
                                 if (!stopping.waitFor(std::chrono::milliseconds(250))) return false;
                                 return sink.write(body->data() + offset, std::min<std::size_t>(length, 512));
                               });
      return;
    }
  }
}

// Binds a plain socket; the port it got, or -1. Bound and never listening, it holds a port on
// which connections are refused (--fault refuse); such a socket must not allow the port to be
// shared, so only a listening one reuses addresses.
int bindSocket(int& fd, const std::string& host, int port, bool reuseAddress) {
  fd = ::socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
  if (fd < 0) return -1;
  int yes = 1;
  if (reuseAddress) ::setsockopt(fd, SOL_SOCKET, SO_REUSEADDR, &yes, sizeof yes);
  sockaddr_in addr{};
  addr.sin_family = AF_INET;
  addr.sin_port = htons(static_cast<uint16_t>(port));
  if (::inet_pton(AF_INET, host.c_str(), &addr.sin_addr) != 1) return -1;
  if (::bind(fd, reinterpret_cast<sockaddr*>(&addr), sizeof addr) != 0) return -1;
  socklen_t length = sizeof addr;
  if (::getsockname(fd, reinterpret_cast<sockaddr*>(&addr), &length) != 0) return -1;
  return ntohs(addr.sin_port);
}

// Accepts connections and resets them at once (SO_LINGER 0), for --fault reset.
class ResettingListener {
 public:
  // The port it listens on, or -1.
  int bind(const std::string& host, int port) {
    const int bound = bindSocket(fd_, host, port, true);
    return bound >= 0 && ::listen(fd_, SOMAXCONN) == 0 ? bound : -1;
  }
  void run() {
    thread_ = std::thread([this] {
      while (!stopping_) {
        const int client = ::accept(fd_, nullptr, nullptr);
        if (client < 0) {
          if (stopping_) break;
          continue;
        }
        char buffer[1024];
        (void)::recv(client, buffer, sizeof buffer, MSG_DONTWAIT);
        linger reset{1, 0};
        ::setsockopt(client, SOL_SOCKET, SO_LINGER, &reset, sizeof reset);
        ::close(client);
      }
    });
  }
  void stop() {
    stopping_ = true;
    if (fd_ >= 0) ::shutdown(fd_, SHUT_RDWR);
    if (thread_.joinable()) thread_.join();
    if (fd_ >= 0) ::close(fd_);
    fd_ = -1;
  }

 private:
  int fd_ = -1;
  std::atomic<bool> stopping_{false};
  std::thread thread_;
};

struct Listener {
  std::string host;
  int compiledPort = 0;
  int port = 0;  // where it listens
  socket_t socket = INVALID_SOCKET;
  std::vector<SimService*> services;
  std::unique_ptr<httplib::Server> server;
  std::unique_ptr<ResettingListener> resetter;
  int refusingFd = -1;  // bound, never listening
  std::thread thread;
};

// The port a listener asks for: the compiled-in one, 0 for any, or the compiled-in one moved.
int requestedPort(const Options& options, int compiledPort, int lowestCompiledPort) {
  if (!options.port) return compiledPort;
  if (*options.port == 0) return 0;
  return *options.port + (compiledPort - lowestCompiledPort);
}

}  // namespace

int main(int argc, char** argv) {
  Options options;
  for (int i = 1; i < argc; ++i) {
    if (std::strcmp(argv[i], "--help") == 0 || std::strcmp(argv[i], "-h") == 0) {
      std::cout << kUsage;
      return 0;
    }
  }
  if (!parseOptions(argc, argv, options)) {
    std::cerr << kUsage;
    return 2;
  }

  // Signals are taken by sigwait below; every thread started from here on inherits the mask.
  sigset_t signals;
  sigemptyset(&signals);
  sigaddset(&signals, SIGINT);
  sigaddset(&signals, SIGTERM);
  pthread_sigmask(SIG_BLOCK, &signals, nullptr);
  signal(SIGPIPE, SIG_IGN);

  SimContext context(options.seed, std::chrono::steady_clock::now(), options.numbersPerSource);
  Stopping stopping;
  auto services = makeServices();

  // Services that share an address share a server.
  std::vector<std::unique_ptr<Listener>> listeners;
  for (auto& service : services) {
    auto parts = splitUrl(service->baseUrl());
    if (!parts || (parts->host != "127.0.0.1" && parts->host != "localhost")) {
      std::cerr << "nimbrel-sim: " << service->name() << " is configured at " << service->baseUrl()
                << ", which is not a loopback http address; skipped\n";
      continue;
    }
    const std::string host = "127.0.0.1";
    Listener* listener = nullptr;
    for (auto& existing : listeners) {
      if (existing->compiledPort == parts->port) listener = existing.get();
    }
    if (!listener) {
      listeners.push_back(std::make_unique<Listener>());
      listener = listeners.back().get();
      listener->host = host;
      listener->compiledPort = parts->port;
      listener->server = std::make_unique<httplib::Server>();
      auto& server = *listener->server;
      // Enough threads that a full load of the app runs concurrently even with added latency.
      server.new_task_queue = [] { return new httplib::ThreadPool(64); };
      server.set_keep_alive_max_count(1000);
      // Each answer leaves at once, as web servers send theirs: without this, the body written
      // after the headers on a kept-alive connection waits for the client's delayed
      // acknowledgement (about 40 ms on Linux) and every reused connection answers late.
      server.set_tcp_nodelay(true);
      // SO_REUSEADDR alone: a second simulator (or anything else) on the same port must fail to
      // bind instead of silently sharing the port, as SO_REUSEPORT would allow.
      server.set_socket_options([listener](socket_t sock) {
        int yes = 1;
        ::setsockopt(sock, SOL_SOCKET, SO_REUSEADDR, &yes, sizeof yes);
        listener->socket = sock;  // the listening socket, for its backlog once bound
      });
      const int latency = options.latencyMs;
      const bool plainBodies = replacesBody(options.fault);
      context.inbox().registerRoutes(server);
      server.set_pre_routing_handler(
          [latency, plainBodies, &context, &stopping](const httplib::Request& req, httplib::Response& res) {
            // Answer gzip like a typical site: the server library's brotli runs at its highest level,
            // a dozen milliseconds a page, which would make the simulator the bottleneck of a load.
            // A fault that replaces the body is served uncompressed: the library compresses before
            // the fault is applied, and a fault body under a gzip header would only ever reach the
            // client's decompression, never the check it is meant for.
            auto& headers = const_cast<httplib::Request&>(req).headers;
            if (auto it = headers.find("Accept-Encoding"); it != headers.end()) {
              if (plainBodies) {
                it->second = "identity";
              } else if (it->second.find("br") != std::string::npos) {
                it->second = it->second.find("gzip") != std::string::npos ? "gzip" : "identity";
              }
            }
            context.inbox().count(req);
            // The /sim/ routes answer at once, so that a test can see a delayed request arrive.
            const bool own = req.path.rfind("/sim/", 0) == 0;
            if (latency > 0 && !own && !stopping.waitFor(std::chrono::milliseconds(latency))) {
              res.status = 503;  // ending: the connection closes before it could be sent
              return httplib::Server::HandlerResponse::Handled;
            }
            if (context.inbox().holdBack(req, res)) return httplib::Server::HandlerResponse::Handled;
            return httplib::Server::HandlerResponse::Unhandled;
          });
      const Fault fault = options.fault;
      server.set_post_routing_handler(
          [fault, &context, &stopping](const httplib::Request& req, httplib::Response& res) {
            applyFault(fault, context, stopping, req, res);
          });
    }
    listener->services.push_back(service.get());
  }

  int lowestCompiledPort = 65535;
  for (auto& listener : listeners) lowestCompiledPort = std::min(lowestCompiledPort, listener->compiledPort);
  for (auto& listener : listeners) {
    const int requested = requestedPort(options, listener->compiledPort, lowestCompiledPort);
    int bound = -1;
    if (requested <= 65535) {
      if (options.fault == Fault::refuse) {
        bound = bindSocket(listener->refusingFd, listener->host, requested, false);
      } else if (options.fault == Fault::reset) {
        listener->resetter = std::make_unique<ResettingListener>();
        bound = listener->resetter->bind(listener->host, requested);
      } else {
        bound = requested == 0 ? listener->server->bind_to_any_port(listener->host)
                : listener->server->bind_to_port(listener->host, requested) ? requested
                                                                            : -1;
        // The server library listens with a backlog of 5, which drops connections of a burst such
        // as a full load; listening again on the bound socket raises it to the system's maximum.
        if (bound > 0 && listener->socket != INVALID_SOCKET && ::listen(listener->socket, SOMAXCONN) != 0) bound = -1;
      }
    }
    if (bound <= 0) {
      std::cerr << "nimbrel-sim: cannot listen on " << listener->host << ":" << requested << ": "
                << (requested > 65535 ? "no such port" : std::strerror(errno))
                << " (is another nimbrel-sim running?)\n";
      return 1;
    }
    listener->port = bound;
    // Pages that link to their own site link to where it is served.
    for (auto* service : listener->services) {
      service->setOrigin("http://" + listener->host + ":" + std::to_string(bound));
      service->registerRoutes(*listener->server, context);
    }
  }
  for (auto& listener : listeners) {
    if (options.fault == Fault::refuse) continue;
    if (listener->resetter) {
      listener->resetter->run();
    } else {
      listener->thread = std::thread([server = listener->server.get()] { server->listen_after_bind(); });
    }
  }
  for (auto& listener : listeners) {
    if (listener->server && listener->thread.joinable()) {
      while (!listener->server->is_running()) std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
    std::string names;
    for (const auto* service : listener->services) names += (names.empty() ? "" : ", ") + service->name();
    std::cerr << "nimbrel-sim: " << names << " on http://" << listener->host << ":" << listener->port
              << (options.fault == Fault::refuse ? " (refusing)" : "") << "\n";
  }
  std::string ready = "ready";
  for (const auto& listener : listeners) {
    for (const auto* service : listener->services) {
      for (const auto& [name, url] : service->addresses()) ready += " " + name + "=" + url;
    }
  }
  std::cout << ready << std::endl;

  int received = 0;
  sigwait(&signals, &received);

  // Pending answers end now; the servers stop listening and wait for their threads, which a
  // connection the client keeps open still holds for the server library's keep-alive time (and
  // a client that reads nothing for its write time). Those are not waited for: after a short
  // grace the simulator ends with them open.
  stopping.raise();
  for (auto& listener : listeners) {
    if (listener->server) listener->server->stop();
    if (listener->resetter) listener->resetter->stop();
    if (listener->refusingFd >= 0) ::close(listener->refusingFd);
  }
  std::packaged_task<void()> joinAll([&listeners] {
    for (auto& listener : listeners) {
      if (listener->thread.joinable()) listener->thread.join();
    }
  });
  auto joined = joinAll.get_future();
  std::thread joiner(std::move(joinAll));
  if (joined.wait_for(std::chrono::seconds(1)) != std::future_status::ready) std::_Exit(0);
  joiner.join();
  return 0;
}
