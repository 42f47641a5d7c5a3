// SPDX-FileCopyrightText: 2026 The Nimbrel developers
// SPDX-License-Identifier: Apache-2.0

// The numbers list's search, one keystroke at a time, over 5,000 listed numbers with ten
// messages each and a history of 50,000 older messages on the same numbers: how long the main
// thread is held by a keystroke (the call that starts the search) and by its answer (the list
// filtered), and how long the worker takes to find the matches (real time and the worker's
// processor time), with the messages folded ahead (as when the search field takes the focus)
// and without.
//   build/dev/tests/bench/bench_number_search [numbers]
#include <QApplication>
#include <QElapsedTimer>
#include <algorithm>
#include <ctime>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

#include "nimbrel/numbers/HistoryNumberSearch.h"
#include "nimbrel/numbers/MainNumbersInteractor.h"
#include "nimbrel/numbers/NumberSearch.h"
#include "support/TestEnvironment.h"
#include "tolvane/codes/ServiceName.h"
#include "tolvane/history/MessageHistory.h"

namespace {

using nimbrel::TelefonDataPtr;
using tolvane::ServerType;
using tolvane::SmsData;
using tolvane::TelefonData;

const char* const kServices[] = {"LoopChat", "QuickPay", "Parcelly", "Brightbank", "Tastyfood",
                                 "Ridewell", "Streamo",  "Shopster", "Cloudnote",  "Fitzone"};

std::vector<TelefonDataPtr> generated(int count) {
  std::vector<TelefonDataPtr> numbers;
  const auto now = std::chrono::system_clock::now();
  for (int n = 0; n < count; ++n) {
    std::vector<SmsData> messages;
    for (int m = 0; m < 10; ++m) {
      const char* service = kServices[(n * 7 + m * 3) % 10];
      SmsData sms{m % 2 == 0 ? std::string(service) : std::string("+4470") + std::to_string(n * 10 + m),
                  "Your " + std::string(service) + " code is " + std::to_string(100000 + (n * 31 + m) % 900000) +
                      ". Do not share it with anyone."};
      sms.receivedAt = now - std::chrono::minutes(n % 600 + m);
      messages.push_back(std::move(sms));
    }
    numbers.push_back(TelefonData::make("+44740" + std::to_string(1000000 + n), "44", "/n/" + std::to_string(n),
                                        std::move(messages), ServerType::sim7));
  }
  return numbers;
}

// The history: ten older messages of each number, from the same services.
std::shared_ptr<tolvane::MessageHistory> filledHistory(const std::filesystem::path& file,
                                                       const std::vector<TelefonDataPtr>& numbers) {
  auto history = std::make_shared<tolvane::MessageHistory>(file);
  const auto now = std::chrono::system_clock::now();
  std::vector<tolvane::HistoryEntry> batch;
  for (std::size_t n = 0; n < numbers.size(); ++n) {
    for (int m = 0; m < 10; ++m) {
      const std::string service = kServices[(n * 3 + m * 7) % 10];
      const std::string code = std::to_string(100000 + (n * 17 + m) % 900000);
      tolvane::HistoryEntry e;
      e.source = "sim7";
      e.contact = numbers[n]->number;
      e.page = numbers[n]->smsUrl;
      e.identity = "old" + std::to_string(m);
      e.sender = m % 2 == 0 ? service : "+4471" + std::to_string(n * 10 + m);
      e.text = service + ": " + code + " is your sign-in code.";
      e.code = code;
      e.service = service;
      e.firstSeen = now - std::chrono::hours(12 + (n + m) % 600);
      batch.push_back(std::move(e));
    }
    if (batch.size() >= 5000) {
      history->recordNow(batch);
      batch.clear();
    }
  }
  history->recordNow(batch);
  return history;
}

double threadCpuMs() {
  timespec t{};
  clock_gettime(CLOCK_THREAD_CPUTIME_ID, &t);
  return t.tv_sec * 1e3 + t.tv_nsec / 1e6;
}

struct Summary {
  double median = 0, max = 0;
};
Summary summarise(std::vector<double> values) {
  std::sort(values.begin(), values.end());
  return {values[values.size() / 2], values.back()};
}

}  // namespace

int main(int argc, char** argv) {
  nimbrel::test::ScopedConfigHome configHome;
  QApplication app(argc, argv);
  const int count = argc > 1 ? std::max(1, std::atoi(argv[1])) : 5000;
  const auto numbers = generated(count);
  const std::string service = [] {
    // The generator's names are what the data layer names.
    return tolvane::serviceName(SmsData{"", "Your LoopChat code is 123456"}).value_or("?");
  }();
  const auto history = filledHistory(configHome.path() / "history.sqlite3", numbers);
  std::printf("numbers %d, messages %d, in the history %d; service of a sample message: %s\n", count, count * 10,
              count * 10, service.c_str());

  // The worker's part: every keystroke of a few queries; once with the first keystroke folding
  // every message, once with them folded ahead.
  const char* queries[] = {"loopchat", "quickpay 12", "+44 740 100", "share", "sign"};
  const auto serviceOf = [](const SmsData& sms) { return tolvane::serviceName(sms).value_or(std::string()); };
  for (const bool ahead : {false, true}) {
    nimbrel::NumberSearch search(serviceOf, std::make_shared<nimbrel::HistoryNumberSearch>(history));
    double prepared = 0;
    if (ahead) {
      const double cpu = threadCpuMs();
      search.prepare(numbers, 1);
      prepared = threadCpuMs() - cpu;
    }
    std::vector<double> worker, workerCpu;
    double first = 0, firstCpu = 0;
    std::size_t found = 0;
    for (const char* query : queries) {
      const QString text = QString::fromLatin1(query);
      for (int length = 1; length <= text.size(); ++length) {
        QElapsedTimer clock;
        clock.start();
        const double cpu = threadCpuMs();
        const auto result =
            search.find(nimbrel::NumberSearch::words(text.left(length)), numbers, std::chrono::system_clock::now(), 1);
        const double ms = clock.nsecsElapsed() / 1e6;
        const double cpuMs = threadCpuMs() - cpu;
        if (first == 0) {
          first = ms;
          firstCpu = cpuMs;
        }
        worker.push_back(ms);
        workerCpu.push_back(cpuMs);
        found += result.matches.size();
      }
    }
    const auto w = summarise(worker);
    const auto wc = summarise(workerCpu);
    std::printf(
        "worker, %s: first keystroke %.1f ms (processor %.1f ms); every keystroke median %.1f ms, max %.1f ms "
        "(processor median %.1f ms, max %.1f ms); %zu matches in all\n",
        ahead ? "messages folded ahead" : "the first keystroke folds", first, firstCpu, w.median, w.max, wc.median,
        wc.max, found);
    if (ahead) std::printf("  folding ahead: processor %.1f ms\n", prepared);
  }

  // The main thread's part: the keystroke's call, and the answer filtering the list.
  auto interactor = std::make_shared<nimbrel::MainNumbersInteractor>();
  std::vector<std::function<void()>> pending;
  interactor->setSearchRunner([&](std::function<void()> task) { pending.push_back(std::move(task)); });
  interactor->setHistory(std::make_shared<nimbrel::HistoryNumberSearch>(history));
  interactor->mergeTelefons(numbers);
  std::vector<double> call, answer;
  for (const char* query : queries) {
    const QString text = QString::fromLatin1(query);
    for (int length = 1; length <= text.size(); ++length) {
      QElapsedTimer clock;
      clock.start();
      interactor->search(text.left(length));
      call.push_back(clock.nsecsElapsed() / 1e6);
      for (auto& task : pending) task();
      pending.clear();
      clock.restart();
      QCoreApplication::processEvents();
      answer.push_back(clock.nsecsElapsed() / 1e6);
    }
    interactor->search(QString());
  }
  const auto c = summarise(call);
  const auto a = summarise(answer);
  std::printf("main thread: keystroke median %.2f ms, max %.2f ms; answer shown median %.2f ms, max %.2f ms\n",
              c.median, c.max, a.median, a.max);
  return 0;
}
