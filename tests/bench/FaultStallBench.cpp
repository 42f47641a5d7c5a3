// SPDX-FileCopyrightText: 2026 The Nimbrel developers
// SPDX-License-Identifier: Apache-2.0

// The main thread's largest stall while the application loads against each of nimbrel-sim's
// faults (and after the simulator is killed mid-load): the application's modules launched
// offscreen in this process, the mail tab shown so the saved mailboxes load too, four seconds per
// fault. Target: under 50 ms.
//   build/dev/tests/bench/bench_fault_stall
#include <QApplication>
#include <QElapsedTimer>
#include <signal.h>

#include <algorithm>
#include <cstdio>
#include <memory>
#include <string>
#include <vector>

#include "nimbrel/common/RemoteAddresses.h"
#include "nimbrel/mail/MainEmailsView.h"
#include "nimbrel/platform/Application.h"
#include "nimbrel/platform/NavigationController.h"
#include "nimbrel/platform/Window.h"
#include "nimbrel/shell/AppDelegate.h"
#include "nimbrel/shell/maintab/MainTabView.h"
#include "tolvane/platform/PreferencesStore.h"
#include "support/SimProcess.h"
#include "support/TestEnvironment.h"
#include "StallProbe.h"

namespace {

using nimbrel::bench::StallProbe;

void runFor(int ms) {
  QElapsedTimer clock;
  clock.start();
  while (clock.elapsed() < ms) QCoreApplication::processEvents(QEventLoop::AllEvents, 20);
}

void showMailTab(nimbrel::AppDelegate& delegate) {
  auto tabs = std::dynamic_pointer_cast<nimbrel::MainTabView>(delegate.window->rootViewController());
  for (std::size_t i = 0; tabs && i < tabs->viewControllers().size(); ++i) {
    auto navigation = std::dynamic_pointer_cast<nimbrel::platform::NavigationController>(tabs->viewControllers()[i]);
    if (navigation && !navigation->viewControllers().empty() &&
        std::dynamic_pointer_cast<nimbrel::MainEmailsView>(navigation->viewControllers().front())) {
      tabs->setSelectedIndex(static_cast<int>(i));
    }
  }
}

// One launch against a simulator with the given options; `killAfterMs` > 0 kills the simulator
// that long after the window shows. Prints the largest stall.
void measure(const std::string& label, std::vector<std::string> options, int killAfterMs) {
  nimbrel::test::SimProcess sim(std::move(options));
  nimbrel::setRemoteAddresses(sim.addresses());
  // The application's graph (the container and the routers hold each other) lives as long as the
  // process, as in a real run; each launch leaves its own behind.
  auto* delegate = new nimbrel::AppDelegate();
  delegate->didFinishLaunching();
  showMailTab(*delegate);
  StallProbe probe;
  if (killAfterMs > 0) {
    runFor(killAfterMs);
    ::kill(sim.pid(), SIGKILL);
  }
  runFor(4000 - std::max(killAfterMs, 0));
  std::printf("%-28s largest stall %4lld ms (largest gap with waiting for a core: %lld ms)\n", label.c_str(),
              static_cast<long long>(probe.largestStallMs()), static_cast<long long>(probe.largestGapMs()));
  std::fflush(stdout);
  delegate->window.reset();
}

}  // namespace

int main(int argc, char** argv) {
  if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) qputenv("QT_QPA_PLATFORM", "offscreen");
  nimbrel::test::ScopedConfigHome configHome;
  tolvane::platform::PreferencesStore::standard()->setStringList("saved_emails_array",
                                                                 {"drill1@inbox.sim.test", "drill2@post.sim.test"});
  QApplication app(argc, argv);
  nimbrel::platform::Application::configure(app);
  std::printf("target: under 50 ms for every fault\n");
  for (const char* fault : {"refuse", "reset", "slow", "garbage", "huge", "invalid-utf8"}) {
    measure(std::string("--fault ") + fault, {"--seed", "4", "--fault", fault}, 0);
  }
  measure("killed mid-load", {"--seed", "4", "--latency-ms", "300"}, 450);
  return 0;
}
