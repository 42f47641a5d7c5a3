// SPDX-FileCopyrightText: 2026 The Nimbrel developers
// SPDX-License-Identifier: Apache-2.0

// Peak resident memory of the application after loading every number source and every mailbox:
// the application's own modules launched offscreen in this process against nimbrel-sim (started
// here), with saved mailboxes, left to load; then VmHWM from /proc/self/status.
//   build/dev/tests/bench/bench_memory
#include <QApplication>
#include <QElapsedTimer>
#include <QTimer>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>

#include "nimbrel/mail/MainEmailsView.h"
#include "nimbrel/numbers/MainNumbersView.h"
#include "nimbrel/platform/Application.h"
#include "nimbrel/platform/NavigationController.h"
#include "nimbrel/platform/TableView.h"
#include "nimbrel/shell/maintab/MainTabView.h"
#include "tolvane/platform/PreferencesStore.h"
#include "nimbrel/platform/Window.h"
#include "nimbrel/shell/AppDelegate.h"
#include "nimbrel/common/RemoteAddresses.h"
#include "support/SimProcess.h"
#include "support/TestEnvironment.h"

namespace {

long statusKb(const char* field) {
  std::ifstream status("/proc/self/status");
  std::string line;
  const std::string prefix = std::string(field) + ":";
  while (std::getline(status, line)) {
    if (line.rfind(prefix, 0) == 0) return std::stol(line.substr(prefix.size()));
  }
  return -1;
}

void runFor(int ms) {
  QElapsedTimer clock;
  clock.start();
  while (clock.elapsed() < ms) QCoreApplication::processEvents(QEventLoop::AllEvents, 20);
}

}  // namespace

int main(int argc, char** argv) {
  if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) qputenv("QT_QPA_PLATFORM", "offscreen");
  nimbrel::test::ScopedConfigHome configHome;
  nimbrel::test::SimProcess sim({"--seed", "4"});
  nimbrel::setRemoteAddresses(sim.addresses());
  tolvane::platform::PreferencesStore::standard()->setStringList(
      "saved_emails_array", {"alpha@inbox.sim.test", "bravo@post.sim.test", "charlie@letters.sim.test",
                             "delta@inbox.sim.test", "echo@post.sim.test"});
  QApplication app(argc, argv);
  nimbrel::platform::Application::configure(app);
  const long before = statusKb("VmHWM");
  {
    nimbrel::AppDelegate delegate;
    delegate.didFinishLaunching();
    // The mail tab loads its saved mailboxes when it is first shown; the numbers tab at launch.
    auto tabs = std::dynamic_pointer_cast<nimbrel::MainTabView>(delegate.window->rootViewController());
    std::shared_ptr<nimbrel::MainNumbersView> numbers;
    std::shared_ptr<nimbrel::MainEmailsView> mail;
    for (std::size_t i = 0; tabs && i < tabs->viewControllers().size(); ++i) {
      auto navigation = std::dynamic_pointer_cast<nimbrel::platform::NavigationController>(tabs->viewControllers()[i]);
      if (!navigation || navigation->viewControllers().empty()) continue;
      if (auto view = std::dynamic_pointer_cast<nimbrel::MainNumbersView>(navigation->viewControllers().front()))
        numbers = view;
      if (auto view = std::dynamic_pointer_cast<nimbrel::MainEmailsView>(navigation->viewControllers().front())) {
        mail = view;
        tabs->setSelectedIndex(static_cast<int>(i));
      }
    }
    // Every source, its messages and every mailbox answer within a few seconds on loopback.
    runFor(8000);
    std::printf("numbers listed: %d, mailboxes listed: %d\n",
                numbers && numbers->tableView ? numbers->tableView->numberOfRows() : -1,
                mail && mail->tableView ? mail->tableView->numberOfRows() : -1);
    std::printf("resident after loading: %.1f MB\n", statusKb("VmRSS") / 1024.0);
    std::printf("peak resident memory (VmHWM): %.1f MB (target: under 80 MB)\n", statusKb("VmHWM") / 1024.0);
    std::printf("peak before launching (Qt and libraries only): %.1f MB\n", before / 1024.0);
    std::fflush(stdout);
    // The process ends here, as a real one would: the application's graph (the container and
    // the routers hold each other) lives as long as the process does.
    sim.stop();
    std::error_code ec;
    std::filesystem::remove_all(configHome.path(), ec);
    std::_Exit(0);
  }
}
