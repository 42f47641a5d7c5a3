// SPDX-FileCopyrightText: 2026 The Nimbrel developers
// SPDX-License-Identifier: Apache-2.0

#pragma once

#include <httplib.h>

#include <atomic>
#include <string>
#include <thread>

namespace nimbrel::test {

// An HTTP server on 127.0.0.1 at a free port, for one test. Register routes on server(), then
// start(); the destructor stops it.
class LoopbackServer {
 public:
  LoopbackServer();
  ~LoopbackServer();

  httplib::Server& server() { return server_; }
  void start();
  void stop();

  int port() const { return port_; }
  // "http://127.0.0.1:PORT" + path
  std::string url(const std::string& path = "/") const;
  int requestCount() const { return requests_.load(); }

  LoopbackServer(const LoopbackServer&) = delete;
  LoopbackServer& operator=(const LoopbackServer&) = delete;

 private:
  httplib::Server server_;
  int port_ = -1;
  std::thread thread_;
  std::atomic<int> requests_{0};
};

// A port on 127.0.0.1 where nothing listens (bound, then released).
int unusedLoopbackPort();

}  // namespace nimbrel::test
