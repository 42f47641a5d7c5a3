// SPDX-FileCopyrightText: 2026 The Nimbrel developers
// SPDX-License-Identifier: Apache-2.0

// The history's search as the numbers list's search field asks it, one query a keystroke: a
// history of 50,000 messages on 5,000 numbers (ten each, from 400 invented services, most with a
// code), searched by the words typed so far, by service and by a number's digits; and how long a
// load's worth of messages takes to store.
//   build/dev/tests/bench/bench_history [--benchmark_...]
#include <benchmark/benchmark.h>

#include <filesystem>
#include <memory>
#include <random>
#include <string>
#include <unistd.h>
#include <vector>

#include "support/TestEnvironment.h"
#include "tolvane/history/MessageHistory.h"

namespace {

using tolvane::HistoryEntry;
using tolvane::HistoryQuery;
using tolvane::MessageHistory;

constexpr int kNumbers = 5000;
constexpr int kPerNumber = 10;
constexpr int kServices = 400;

// "Lomavi", "Tresk"...: invented names of two or three syllables.
std::string serviceNamed(int i) {
  static const char* syllables[] = {"lo", "ma", "vi", "tre", "sk",  "no", "ra", "quil", "fen", "dor",
                                    "pa", "zu", "mi", "ke",  "bra", "lu", "to", "ven",  "sa",  "gri"};
  std::string name = std::string(syllables[i % 20]) + syllables[(i / 20) % 20] + (i >= 200 ? syllables[i % 7] : "");
  name[0] = static_cast<char>(name[0] - 'a' + 'A');
  return name;
}

std::string numberOf(int n) { return "+49151" + std::to_string(10000000 + n); }

struct Fixture {
  nimbrel::test::ScopedConfigHome home;
  std::unique_ptr<MessageHistory> history;

  Fixture() {
    history = std::make_unique<MessageHistory>(home.path() / "history.sqlite3");
    std::mt19937 random(7);
    const auto now = std::chrono::system_clock::now();
    std::vector<HistoryEntry> batch;
    for (int n = 0; n < kNumbers; ++n) {
      for (int m = 0; m < kPerNumber; ++m) {
        HistoryEntry e;
        e.source = n % 2 ? "receiveSms" : "sim7";
        e.contact = numberOf(n);
        e.page = "https://numbers.test/sms/" + std::to_string(n);
        e.identity = std::to_string(m) + "#0";
        const std::string service = serviceNamed(static_cast<int>(random() % kServices));
        const std::string code = std::to_string(100000 + random() % 900000);
        e.sender = random() % 3 ? service : "+1555" + std::to_string(random() % 10000000);
        e.text = "Your " + service + " verification code is " + code + ". Do not share it with anyone.";
        e.code = code;
        e.service = service;
        e.firstSeen = now - std::chrono::minutes(random() % (29 * 24 * 60));
        batch.push_back(std::move(e));
      }
      if (batch.size() >= 5000) {
        history->recordNow(batch);
        batch.clear();
      }
    }
    history->recordNow(batch);
  }
};

Fixture& fixture() {
  static auto* f = new Fixture();
  return *f;
}

// Each keystroke of a service's name, as typed into the search field.
void BM_SearchAsTyped(benchmark::State& state) {
  auto& history = *fixture().history;
  const std::string name = serviceNamed(static_cast<int>(state.range(0)));
  std::size_t found = 0;
  for (auto _ : state) {
    for (std::size_t length = 1; length <= name.size(); ++length) {
      HistoryQuery query;
      query.text = name.substr(0, length);
      found = history.search(query).entries.size();
      benchmark::DoNotOptimize(found);
    }
  }
  state.counters["keystrokes"] = static_cast<double>(name.size());
  state.counters["found"] = static_cast<double>(found);
  state.counters["per_keystroke_ms"] =
      benchmark::Counter(static_cast<double>(name.size()) * static_cast<double>(state.iterations()),
                         benchmark::Counter::kIsRate | benchmark::Counter::kInvert);
}
BENCHMARK(BM_SearchAsTyped)->Arg(3)->Arg(250)->Unit(benchmark::kMillisecond);

// One query: a word that every message holds (the most work), a number's digits, a service.
void BM_Query(benchmark::State& state) {
  auto& history = *fixture().history;
  HistoryQuery query;
  switch (state.range(0)) {
    case 0:
      query.text = "v";
      break;  // "verification", "Vi...": all 50,000 match
    case 1:
      query.text = "15110002";
      break;  // the digits of a few numbers
    case 2:
      query.service = serviceNamed(42);
      break;  // one service's messages
    case 3:
      query.text = "zzzz";
      break;  // nothing
  }
  std::size_t found = 0;
  for (auto _ : state) {
    found = history.search(query).entries.size();
    benchmark::DoNotOptimize(found);
  }
  state.counters["found"] = static_cast<double>(found);
}
BENCHMARK(BM_Query)->DenseRange(0, 3)->Unit(benchmark::kMillisecond);

// A load's worth of messages (5,000 numbers, 10 each) stored again: all known already.
void BM_RecordKnownLoad(benchmark::State& state) {
  auto& history = *fixture().history;
  std::vector<HistoryEntry> load;
  for (int n = 0; n < kNumbers; ++n) {
    for (int m = 0; m < kPerNumber; ++m) {
      HistoryEntry e;
      e.source = n % 2 ? "receiveSms" : "sim7";
      e.contact = numberOf(n);
      e.page = "https://numbers.test/sms/" + std::to_string(n);
      e.identity = std::to_string(m) + "#0";
      e.text = "known";
      load.push_back(std::move(e));
    }
  }
  for (auto _ : state) history.recordNow(load);
}
BENCHMARK(BM_RecordKnownLoad)->Unit(benchmark::kMillisecond)->Iterations(3);

}  // namespace

BENCHMARK_MAIN();
