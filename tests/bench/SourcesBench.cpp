// SPDX-FileCopyrightText: 2026 The Nimbrel developers
// SPDX-License-Identifier: Apache-2.0

// Number sources: scraper throughput on generated 1 MiB pages, and the full load of all four
// sources against nimbrel-sim with added latency, as a ratio to two round trips.
//   build/dev/tests/bench/bench_sources [--benchmark_filter=...]
// The full load starts a simulator of its own on free ports.
#include <benchmark/benchmark.h>

#include <chrono>
#include <condition_variable>
#include <mutex>
#include <string>

#include "tolvane/Configuration.h"
#include "tolvane/platform/HttpSession.h"
#include "tolvane/sources/HTMLConverter.h"
#include "sources/ReceiveSmsParcer.h"
#include "sources/Sim7Parcer.h"
#include "sources/SmsOnlineParcer.h"
#include "support/SimProcess.h"

namespace {

using namespace tolvane;

// Builds synthetic HTML pages of about 1 MiB shaped like each site's number listings or message
// pages and times each parser's number or message pass over them, reporting bytes per second and
// the records found. The full load starts a simulator with added latency, asks HTMLConverter for
// every standard source's listing, then for each listed number's messages, and waits until a
// shared count of unfinished requests reaches zero. Each page is built once before its timed loop,
// so only parsing is measured.
constexpr std::size_t kPageSize = 1 << 20;

// The index keeps the ids of the filler blocks distinct; each block carries a script, an entity
// and nested markup for the parser to skip.
std::string noise(std::size_t i) {
  return "<div class=\"ad\" id=\"a" + std::to_string(i) +
         "\"><script>var x = {\"k\": 1};</script><p>Filler &amp; text with <i>markup</i></p></div>\n";
}

// Pages shaped like the real ones: mostly noise, with messages or links spread through.
std::string receiveSmsPage() {
  std::string page = "<html><head><title>x</title></head><body>";
  // The loop stops only once the page reaches kPageSize, so a page ends up larger than 1 MiB by at
  // most one record plus its filler.
  for (std::size_t i = 0; page.size() < kPageSize; ++i) {
    page += "<ul class=\"body_sms_row \" role=\"list\"><li><em class=\"hidden_desktop abc\">From</em>\n Sender " +
            std::to_string(i) + "</li>\n<li role=\"listitem\" class=\"content_sms\"><span>&lt;#&gt; Your code is <b>" +
            std::to_string(100000 + i) +
            "</b>  thanks</span></li></ul>\n<ul class=\"body_sms_row \"><li>1 min</li></ul>\n";
    page += noise(i);
  }
  return page;
}

std::string smsOnlineMessagesPage() {
  std::string page = "<html><body>";
  for (std::size_t i = 0; page.size() < kPageSize; ++i) {
    page += "<div class=\"list-item\">\n  <h3 class=\"list-item-title\">\n Sender " + std::to_string(i) +
            "</h3>\n<div class=\"list-item-content break-word\">Code <b>" + std::to_string(i) +
            "</b>  here</div></div>\n<div class=\"list-item\"><small>1 min</small></div>\n";
    page += noise(i);
  }
  return page;
}

std::string smsOnlineListingPage() {
  std::string page = "<html><body>";
  const std::string listing = config::kSmsOnlineUrl;
  for (std::size_t i = 0; page.size() < kPageSize; ++i) {
    // `i % 1000` gives only 1000 distinct hrefs, so a long page repeats numbers.
    page += "<li><a class=\"numbersNavigation\" href=\"" + listing + "4915" + std::to_string(123456789 + i % 1000) +
            "\">+49</a></li>\n";
    // Three filler blocks per link keep links sparse, as on a real listing.
    page += noise(i) + noise(i + 1) + noise(i + 2);
  }
  return page;
}

std::string sim7ListingPage() {
  std::string page = "<html><body>";
  const std::string site = config::kSim7SiteAddress;
  for (std::size_t i = 0; page.size() < kPageSize; ++i) {
    // `100000 + i % 899999` keeps the suffix at six digits (100000 to 999998).
    page += "<a class=\"npn nol\" href=\"" + site + "free-phone-number/x" + std::to_string(i) + "\">+44 7400 " +
            std::to_string(100000 + i % 899999) + "</a><span class=\"t-m-r\" data-time=\"1\">" +
            std::to_string(2 + i % 20) + (i % 3 ? " hours ago" : " minutes ago") + "</span>\n";
    page += noise(i) + noise(i + 1) + noise(i + 2);
  }
  return page;
}

std::string sim7MessagesPage() {
  // One big table; only 16 messages are read, so this measures finding the table and its cells.
  std::string page = "<html><body>";
  // The first half of the page is filler, so the table only starts past about 512 KiB.
  for (std::size_t i = 0; page.size() < kPageSize / 2; ++i) page += noise(i);
  page += "<table><tbody>";
  for (std::size_t i = 0; page.size() < kPageSize; ++i) {
    page += "<tr><td><a href=\"/s\">Sender</a></td><td>&lt;#&gt; code <b>" + std::to_string(i) + "</b></td></tr>\n";
  }
  page += "</tbody></table>";
  return page;
}

template <class P, bool kNumbers>
void scrape(benchmark::State& state, const std::string& page) {
  std::size_t found = 0;
  for (auto _ : state) {
    // A fresh parser each iteration, so no state carries over from the previous pass.
    P parcer;
    if constexpr (kNumbers) {
      parcer.parce(page, [&](TelefonDataList list) { found = list.size(); });
    } else {
      parcer.smsParce(page, [&](std::vector<SmsData> list) { found = list.size(); });
    }
    // `found` keeps the size of the last list delivered, so the records counter shows the final
    // iteration's count, or 0 if no callback ran.
    benchmark::DoNotOptimize(found);
  }
  // For example, 100 iterations over a 1 MiB page report 100 MiB processed.
  state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations() * page.size()));
  state.counters["records"] = static_cast<double>(found);
}

void BM_ReceiveSmsMessages(benchmark::State& state) {
  // The static is built on the first run, before the timed loop begins, and later runs reuse it.
  static const std::string page = receiveSmsPage();
  scrape<ReceiveSmsParcer, false>(state, page);
}
void BM_SmsOnlineMessages(benchmark::State& state) {
  static const std::string page = smsOnlineMessagesPage();
  scrape<SmsOnlineParcer, false>(state, page);
}
void BM_SmsOnlineNumbers(benchmark::State& state) {
  static const std::string page = smsOnlineListingPage();
  scrape<SmsOnlineParcer, true>(state, page);
}
void BM_Sim7Numbers(benchmark::State& state) {
  static const std::string page = sim7ListingPage();
  scrape<Sim7Parcer, true>(state, page);
}
void BM_Sim7Messages(benchmark::State& state) {
  static const std::string page = sim7MessagesPage();
  scrape<Sim7Parcer, false>(state, page);
}
BENCHMARK(BM_ReceiveSmsMessages)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_SmsOnlineMessages)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_SmsOnlineNumbers)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_Sim7Numbers)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_Sim7Messages)->Unit(benchmark::kMillisecond);

// Everything the numbers list does on one load: all four sources at once, then every number's
// messages at once; the time until the last message completion.
void BM_FullLoad(benchmark::State& state) {
  const int latencyMs = static_cast<int>(state.range(0));
  // The simulator is started before the timed loop and shared by all iterations, so its start-up
  // is not timed.
  nimbrel::test::SimProcess sim({"--latency-ms", std::to_string(latencyMs)});
  std::size_t messagesLoaded = 0;
  for (auto _ : state) {
    auto converter = HTMLConverter::create(sim.addresses());
    std::mutex mutex;
    std::condition_variable done;
    // Starts at the number of sources; each listing adds one per number it lists and then removes
    // itself, and each message delivery removes one. For example, 4 sources with one listing 3
    // numbers: 4, then 7 and 6 after that listing, then 0 once the other three listings and the 3
    // message loads are done.
    int outstanding = 0;  // requests whose final delivery has not come
    std::size_t numbers = 0;
    messagesLoaded = 0;
    // Notifies while holding the lock; the waiter rechecks `outstanding` under the same mutex.
    auto finishOne = [&] {
      std::lock_guard lock(mutex);
      --outstanding;
      done.notify_all();
    };
    const auto types = ServerTypeDataProvider::standard().serverTypes;
    outstanding = static_cast<int>(types.size());
    for (auto type : types) {
      // A per-request counter held by shared_ptr, so each copy of the callback sees the same
      // count.
      auto deliveries = std::make_shared<int>(0);
      converter->requestTelefonData(type, [&, type, deliveries](TelefonDataList list) {
        // onlineSim's skipped first delivery leaves the count untouched, so completion waits for
        // its second delivery.
        if (type == ServerType::onlineSim && ++*deliveries == 1) return;  // the empty first delivery
        {
          std::lock_guard lock(mutex);
          outstanding += static_cast<int>(list.size());
          numbers += list.size();
        }
        for (const auto& data : list) {
          auto smsDeliveries = std::make_shared<int>(0);
          converter->requestSmsData(type, data->smsUrl, [&, type, smsDeliveries](std::vector<SmsData> sms) {
            if (type == ServerType::onlineSim && ++*smsDeliveries == 1) return;
            {
              std::lock_guard lock(mutex);
              messagesLoaded += sms.size();
            }
            finishOne();
          });
        }
        finishOne();
      });
    }
    std::unique_lock lock(mutex);
    done.wait(lock, [&] { return outstanding == 0; });
    // Overwritten each iteration, so the counter shows the last iteration's numbers.
    state.counters["numbers"] = static_cast<double>(numbers);
  }
  state.counters["messages"] = static_cast<double>(messagesLoaded);
  // With the registered argument of 200 ms this is 400 ms; comparing real time to it gives the
  // ratio.
  state.counters["twoRoundTripsMs"] = 2.0 * latencyMs;
}
// The argument is the simulator's --latency-ms; the ratio is real time / (2 x latency).
BENCHMARK(BM_FullLoad)->Arg(200)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(5);

}  // namespace

// Supplies main, which reads --benchmark_filter and the other library flags.
BENCHMARK_MAIN();
