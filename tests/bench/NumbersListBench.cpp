// SPDX-FileCopyrightText: 2026 The Nimbrel developers
// SPDX-License-Identifier: Apache-2.0

// The numbers screen with 5,000 rows, offscreen: how long the main thread is held up by
//   (a) the load through the simulator: nimbrel-sim lists generated numbers (--numbers-per-source)
//       on every site, the screen loads the listings and every number's messages, then a pull
//       loads them all again; the longest main-thread stall of each load is reported,
//   (b) a reload: the loaded rows merged into the interactor again, the table reloaded and
//       painted, and
//   (c) scrolling the list page by page from the top to the bottom and back, each step painted.
// Each step of (b) and (c) is timed from the call to the end of its paint with the event queue
// drained, which is the longest stall the user can see for that step. On a shared machine part of
// that is time the thread sat runnable while other processes had the cores (the kernel's
// per-thread run delay); both the raw time and the time without that wait are reported.
// With --direct the rows are generated here and handed to the interactor (no network, no (a)).
//   build/dev/tests/bench/bench_numbers_list [rows] [--direct]
#include <QApplication>
#include <QElapsedTimer>
#include <QScrollBar>
#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <optional>
#include <string>
#include <tuple>
#include <vector>

#include "StallProbe.h"
#include "nimbrel/common/Container.h"
#include "nimbrel/common/LiveRefresh.h"
#include "nimbrel/common/RemoteAddresses.h"
#include "nimbrel/numbers/MainNumbersInteractor.h"
#include "nimbrel/numbers/MainNumbersRouter.h"
#include "nimbrel/numbers/MainNumbersView.h"
#include "nimbrel/platform/Application.h"
#include "nimbrel/platform/NavigationController.h"
#include "nimbrel/platform/TableView.h"
#include "nimbrel/platform/Window.h"
#include "support/SimProcess.h"
#include "support/TestEnvironment.h"
#include "tolvane/platform/PreferencesStore.h"
#include "tolvane/sources/ReceiveSmsNumbers.h"
#include "tolvane/sources/ServerType.h"

namespace {

using nimbrel::TelefonDataPtr;
using tolvane::ServerType;
using tolvane::SmsData;
using tolvane::TelefonData;

using nimbrel::bench::runDelayNs;
using nimbrel::bench::StallProbe;

struct Step {
  double wallMs;
  double ownMs;  // without the time spent waiting for a core
};

// Runs one step and everything it posted, then paints the window, and times all of it.
template <typename Work>
Step timed(QWidget* paintTarget, Work work) {
  const long long delayBefore = runDelayNs();
  QElapsedTimer clock;
  clock.start();
  work();
  QCoreApplication::processEvents(QEventLoop::AllEvents);
  QCoreApplication::sendPostedEvents();
  paintTarget->repaint();
  const double wall = clock.nsecsElapsed() / 1e6;
  const double waited = (runDelayNs() - delayBefore) / 1e6;
  return {wall, std::max(0.0, wall - waited)};
}

void report(const char* what, std::vector<Step> steps, double targetMs) {
  if (steps.empty()) return;
  auto summary = [&](auto field) {
    std::vector<double> values;
    for (const auto& s : steps) values.push_back(s.*field);
    std::sort(values.begin(), values.end());
    return std::tuple(values[values.size() / 2], values[values.size() * 95 / 100], values.back());
  };
  const auto [wallMedian, wallP95, wallMax] = summary(&Step::wallMs);
  const auto [ownMedian, ownP95, ownMax] = summary(&Step::ownMs);
  const auto over = std::count_if(steps.begin(), steps.end(), [&](const Step& s) { return s.ownMs >= targetMs; });
  std::printf(
      "%-10s %4zu steps  median %6.2f  p95 %6.2f  max %7.2f ms | without run delay: median %6.2f  p95 %6.2f"
      "  max %7.2f ms; %zd over the target of %.0f ms: %s\n",
      what, steps.size(), wallMedian, wallP95, wallMax, ownMedian, ownP95, ownMax, static_cast<std::ptrdiff_t>(over),
      targetMs, ownMax < targetMs ? "met" : "missed");
}

std::vector<TelefonDataPtr> generatedNumbers(int count) {
  static const char* const kCountries[][2] = {{"44", "+447400"},  {"1", "+1202555"}, {"49", "+4915112"},
                                              {"33", "+3361234"}, {"7", "+7916123"}, {"61", "+6141234"}};
  static const char* const kTexts[] = {
      "Your code is 482913",
      "Your parcel arrives today between 10:00 and 12:00. Reply STOP to stop these messages.",
      "Use 5521 to verify your account. Never share this code with anyone, not even with our support team; "
      "we will never ask you for it by phone, mail or message.",
  };
  std::vector<TelefonDataPtr> numbers;
  numbers.reserve(static_cast<std::size_t>(count));
  const ServerType servers[] = {ServerType::sim7, ServerType::onlineSim, ServerType::smsOnline};
  for (int i = 0; i < count; ++i) {
    const auto& country = kCountries[i % 6];
    char digits[16];
    std::snprintf(digits, sizeof digits, "%05d", i);
    const std::string number = std::string(country[1]) + digits;
    std::vector<SmsData> messages;
    if (i % 7 != 0) messages.push_back({i % 2 ? "BANK" : "", kTexts[i % 3]});
    numbers.push_back(TelefonData::make(number, country[0], "/number/" + number.substr(1), messages, servers[i % 3]));
  }
  return numbers;
}

// Runs the event loop until `done` holds or `limitMs` passes; false on the limit.
template <typename Condition>
bool runUntil(Condition done, qint64 limitMs) {
  QElapsedTimer clock;
  clock.start();
  while (!done()) {
    if (clock.elapsed() > limitMs) return false;
    QCoreApplication::processEvents(QEventLoop::AllEvents, 20);
  }
  return true;
}

}  // namespace

int main(int argc, char** argv) {
  if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) qputenv("QT_QPA_PLATFORM", "offscreen");
  int rows = 5000;
  bool direct = false;
  for (int i = 1; i < argc; ++i) {
    if (std::strcmp(argv[i], "--direct") == 0) {
      direct = true;
    } else {
      rows = std::max(1, std::atoi(argv[i]));
    }
  }
  nimbrel::test::ScopedConfigHome configHome;
  QApplication app(argc, argv);
  nimbrel::platform::Application::configure(app);
  // The one-time notice stays away; it would cover the list.
  tolvane::platform::PreferencesStore::standard()->setBool(nimbrel::MainNumbersView::kAttentionKey, true);
  // No reload of its own in the middle of a measurement.
  nimbrel::LiveRefresh::setInterval(0);

  // The three sites with a listing share the rows; the fourth source lists its fixed numbers.
  // Of the link list's numbers the source keeps those active hours ago, about 69 in 100, so the
  // three sites list 2.7 rows for each number asked of each.
  std::optional<nimbrel::test::SimProcess> sim;
  if (!direct) {
    const int perSource = std::max(1, (rows - static_cast<int>(tolvane::kReceiveSmsNumbers.size())) * 10 / 27 + 1);
    sim.emplace(std::vector<std::string>{"--numbers-per-source", std::to_string(perSource)});
    nimbrel::setRemoteAddresses(sim->addresses());
  }

  auto container = nimbrel::Container::make(nimbrel::ObjectScope::container);
  // Every source the application loads, as its shell registers them.
  if (!direct) {
    container->registerService<tolvane::ServerTypeDataProvider>([](nimbrel::Resolver&) {
      return std::make_shared<tolvane::ServerTypeDataProvider>(tolvane::ServerTypeDataProvider::standard());
    });
  }
  nimbrel::MainNumbersConfigurator().registerModule(container);
  auto view =
      std::dynamic_pointer_cast<nimbrel::MainNumbersView>(container->resolve<nimbrel::MainNumbersViewProtocol>());
  auto interactor = std::dynamic_pointer_cast<nimbrel::MainNumbersInteractor>(
      container->resolve<nimbrel::MainNumbersInteractorProtocol>());
  auto navigation = nimbrel::platform::NavigationController::withRoot(view);
  nimbrel::platform::Window window{QRect(0, 0, 390, 760)};
  window.setRootViewController(navigation);
  window.makeKeyAndVisible();
  nimbrel::platform::TableView* table = view->tableView;
  QWidget* viewport = table->viewport();
  std::vector<TelefonDataPtr> numbers;
  if (direct) {
    // The screen's own first load (no sources answer here) settles within half a second.
    runUntil([] { return false; }, 700);
    numbers = generatedNumbers(rows);
  } else {
    // (a) The screen's first load, then a pull: every listing and every number's messages.
    for (const char* what : {"first load", "pull"}) {
      if (std::strcmp(what, "pull") == 0) view->refreshControl->triggerByUser();
      StallProbe probe;
      QElapsedTimer clock;
      clock.start();
      // The first load starts half a second after the screen shows.
      const bool loaded = runUntil([&] { return interactor->isLoading(); }, 10000) &&
                          runUntil([&] { return !interactor->isLoading(); }, 600000);
      std::printf(
          "%-10s through the simulator: %d rows in %.1f s%s; longest main-thread stall %lld ms "
          "(%lld ms with waiting for a core)\n",
          what, table->numberOfRows(), clock.elapsed() / 1000.0, loaded ? "" : " (gave up waiting)",
          static_cast<long long>(probe.largestStallMs()), static_cast<long long>(probe.largestGapMs()));
      std::fflush(stdout);
      if (!loaded) {
        sim.reset();  // _Exit runs no destructors; a simulator left behind holds the output open
        std::_Exit(1);
      }
    }
    numbers = interactor->telefonsData();
  }

  // (b) Reloads: with --direct the first one fills the empty list; the others deliver the same
  // rows again, as a refresh does, and the table reloads each time.
  std::vector<Step> reloads;
  for (int i = 0; i < 11; ++i) {
    table->verticalScrollBar()->setValue(0);
    reloads.push_back(timed(viewport, [&] { interactor->mergeTelefons(numbers); }));
    if (i == 0 && direct)
      std::printf("first reload (empty to %d rows): %.2f ms (%.2f ms without run delay)\n", table->numberOfRows(),
                  reloads[0].wallMs, reloads[0].ownMs);
  }

  // (c) Page by page to the bottom, then back up: going down measures rows for the first time,
  // coming back up meets rows already measured.
  QScrollBar* bar = table->verticalScrollBar();
  std::vector<Step> down, up;
  for (int guard = 0; bar->value() < bar->maximum() && guard < 100000; ++guard) {
    down.push_back(timed(viewport, [&] { bar->triggerAction(QAbstractSlider::SliderPageStepAdd); }));
  }
  for (int guard = 0; bar->value() > bar->minimum() && guard < 100000; ++guard) {
    up.push_back(timed(viewport, [&] { bar->triggerAction(QAbstractSlider::SliderPageStepSub); }));
  }

  double load[3] = {0, 0, 0};
  if (FILE* f = std::fopen("/proc/loadavg", "r")) {
    if (std::fscanf(f, "%lf %lf %lf", &load[0], &load[1], &load[2]) != 3) load[0] = load[1] = load[2] = 0;
    std::fclose(f);
  }
  std::printf("%s; rows listed: %d, window 390x760, page %d px, list height %d px, load average %.2f %.2f %.2f\n",
              direct ? "rows handed in directly" : "rows loaded from nimbrel-sim", table->numberOfRows(),
              bar->pageStep(), bar->maximum() + bar->pageStep(), load[0], load[1], load[2]);
  report("reload", reloads, 100);
  report("page down", down, 16);
  report("page up", up, 16);
  std::fflush(stdout);
  container->removeAll();
  sim.reset();
  std::_Exit(0);
}
