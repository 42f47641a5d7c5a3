// SPDX-FileCopyrightText: 2026 The Nimbrel developers
// SPDX-License-Identifier: Apache-2.0

// How long `tolvane wait` takes from a message's arrival to printing it. A nimbrel-sim is started
// here; for each sample `tolvane wait sms` (a receiveSms number) or `tolvane wait mail` runs until
// it has taken stock, a message is sent through /sim/sms or /sim/mail at a random moment of the
// look cycle, and the time from sending it until the command's output arrives is taken. At the
// default interval (3 s) and the smallest (0.05 s). Also: the listing requests the command made
// per interval, and the round trip of one listing (and one mail read) for comparison.
//   build/dev/tests/bench/bench_wait_delay [samples]
#include <httplib.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <functional>
#include <random>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

#include "support/SimProcess.h"
#include "support/TestEnvironment.h"

namespace {

using Clock = std::chrono::steady_clock;
using nimbrel::test::SimProcess;

double msSince(Clock::time_point start) {
  return std::chrono::duration<double, std::milli>(Clock::now() - start).count();
}

double median(std::vector<double> values) {
  if (values.empty()) return -1;
  std::sort(values.begin(), values.end());
  const std::size_t n = values.size();
  return n % 2 == 1 ? values[n / 2] : (values[n / 2 - 1] + values[n / 2]) / 2;
}

std::string readFile(const std::filesystem::path& path) {
  std::ifstream in(path);
  std::stringstream text;
  text << in.rdbuf();
  return text.str();
}

// The requests the simulator has answered on the paths starting with `prefix`.
long long requestCount(const SimProcess& sim, const std::string& service, const std::string& prefix) {
  auto res = sim.client(service).Get("/sim/requests", httplib::Params{{"path", prefix}}, httplib::Headers{});
  return res && res->status == 200 ? std::atoll(res->body.c_str()) : -1;
}

std::string pathOf(const std::string& url) { return url.substr(url.find('/', url.find("//") + 2)); }

// One way of waiting: its command's arguments, how to send it a message, and the requests that
// are its listings.
struct Channel {
  const char* name;
  std::string args;
  std::function<bool(const std::string& marker)> send;
  std::string listingPrefix;  // for /sim/requests
  std::string service;
  std::function<double()> roundTrip;  // one listing (and, for mail, one read), in ms
};

struct Sample {
  double delayMs = -1;
  double listingsPerInterval = -1;
};

Sample measure(const SimProcess& sim, const Channel& channel, double interval, std::mt19937& random, int index) {
  const auto errors = std::filesystem::temp_directory_path() /
                      ("bench-wait-" + std::to_string(::getpid()) + "-" + std::to_string(index));
  const std::string marker = "Bench" + std::to_string(index) + "x" + std::to_string(random() % 100000);
  std::ostringstream intervalText;
  intervalText << interval;
  const std::string command = nimbrel::test::withEnvironment(sim.environment()) + TOLVANE_CLI + " -v wait " +
                              channel.args + " --match " + marker + " --interval " + intervalText.str() +
                              " --timeout 120 2>'" + errors.string() + "'";
  FILE* out = ::popen(command.c_str(), "r");
  Sample sample;
  if (out == nullptr) return sample;
  const auto started = Clock::now();
  while (readFile(errors).find("waiting for a new message") == std::string::npos && msSince(started) < 60000) {
    std::this_thread::sleep_for(std::chrono::milliseconds(5));
  }
  const long long listingsBefore = requestCount(sim, channel.service, channel.listingPrefix);
  // A random moment of the look cycle.
  std::uniform_real_distribution<double> phase(0, interval);
  std::this_thread::sleep_for(std::chrono::duration<double>(phase(random)));
  const auto watched = Clock::now();
  const auto sent = Clock::now();
  if (channel.send(marker)) {
    char buffer[4096];
    if (std::fgets(buffer, sizeof buffer, out) != nullptr) sample.delayMs = msSince(sent);
  }
  const long long listings = requestCount(sim, channel.service, channel.listingPrefix) - listingsBefore;
  const double intervals = msSince(watched) / (interval * 1000);
  sample.listingsPerInterval = intervals > 0 ? static_cast<double>(listings) / std::max(1.0, intervals) : -1;
  while (std::fgetc(out) != EOF) {
  }
  ::pclose(out);
  std::filesystem::remove(errors);
  return sample;
}

}  // namespace

int main(int argc, char** argv) {
  const int samples = argc > 1 ? std::max(1, std::atoi(argv[1])) : 5;
  nimbrel::test::ScopedConfigHome configHome;
  SimProcess sim;
  const std::string digits = "79161234567";
  const std::string numberUrl = sim.url("receiveSms") + "sms/" + digits;
  const std::string address = "bench@inbox.sim.test";
  const std::string mailPath = pathOf(sim.url("mail"));
  // A mailbox of some size: every look lists it, none of it is read again.
  for (int i = 0; i < 20; ++i) {
    sim.client("mail").Post("/sim/mail", httplib::Params{{"address", address},
                                                         {"subject", "Older message " + std::to_string(i)},
                                                         {"text", "Nothing to wait for."}});
  }
  const auto timed = [](const std::function<bool()>& request) {
    std::vector<double> times;
    for (int i = 0; i < 5; ++i) {
      const auto start = Clock::now();
      if (request()) times.push_back(msSince(start));
    }
    return median(times);
  };
  const std::vector<Channel> channels = {
      {"sms", "sms receiveSms " + numberUrl,
       [&](const std::string& marker) {
         auto res = sim.client("receiveSms")
                        .Post("/sim/sms", httplib::Params{{"source", "receiveSms"},
                                                          {"number", digits},
                                                          {"from", marker},
                                                          {"text", "Your " + marker + " code is 604417"}});
         return res && res->status == 200;
       },
       "/sms/" + digits, "receiveSms",
       [&] {
         return timed([&] {
           auto res = sim.client("receiveSms").Get("/sms/" + digits);
           return res && res->status == 200;
         });
       }},
      {"mail", "mail " + address,
       [&](const std::string& marker) {
         auto res = sim.client("mail").Post("/sim/mail", httplib::Params{{"address", address},
                                                                         {"from", marker + " <no-reply@bench.test>"},
                                                                         {"subject", "Your code"},
                                                                         {"text", "Your code is 604417"}});
         return res && res->status == 200;
       },
       mailPath + "?action=getMessages", "mail",
       [&] {
         const auto at = address.find('@');
         const httplib::Params listing{
             {"action", "getMessages"}, {"login", address.substr(0, at)}, {"domain", address.substr(at + 1)}};
         return timed([&] {
           auto res = sim.client("mail").Get(mailPath, listing, httplib::Headers{});
           return res && res->status == 200;
         });
       }},
  };

  std::mt19937 random(7);
  int index = 0;
  std::printf("%-5s %9s %8s %14s %14s %12s %18s\n", "wait", "interval", "samples", "median ms", "max ms", "RTT ms",
              "listings/interval");
  for (const auto& channel : channels) {
    const double rtt = channel.roundTrip();
    for (double interval : {3.0, 0.05}) {
      std::vector<double> delays, rates;
      for (int i = 0; i < samples; ++i) {
        const auto sample = measure(sim, channel, interval, random, index++);
        if (sample.delayMs >= 0) delays.push_back(sample.delayMs);
        if (sample.listingsPerInterval >= 0) rates.push_back(sample.listingsPerInterval);
      }
      const double most = delays.empty() ? -1 : *std::max_element(delays.begin(), delays.end());
      std::printf("%-5s %9.2f %8zu %14.1f %14.1f %12.1f %18.2f\n", channel.name, interval, delays.size(),
                  median(delays), most, rtt, median(rates));
      std::fflush(stdout);
    }
  }
  return 0;
}
