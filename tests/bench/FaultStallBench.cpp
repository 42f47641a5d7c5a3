// The main thread's largest stall while the application loads against each of nimbrel-sim's
// faults (and after the simulator is killed mid-load): the application's modules launched
// offscreen in this process, the mail tab shown so the saved mailboxes load too, four seconds per
// fault. Target: under 50 ms.
//   build/dev/tests/bench/bench_fault_stall
#include <QApplication>
#include <QElapsedTimer>
#include <QTimer>
#include <signal.h>

#include <algorithm>
#include <cstdio>
#include <fstream>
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

namespace {

// The main thread's responsiveness: a 5 ms timer that records the largest gap between two of its
// ticks, i.e. the longest time the event loop spent on one thing. On a shared machine a gap also
// holds the time the thread sat runnable while other processes had the cores; the kernel counts
// that per thread (schedstat's run delay), and it is taken out of each gap so that what remains
// is the application's own stall: work or blocking on the main thread.
class StallProbe {
 public:
  StallProbe() {
    timer_.setInterval(5);
    timer_.setTimerType(Qt::PreciseTimer);
    QObject::connect(&timer_, &QTimer::timeout, [this] { tick(); });
    lastDelayNs_ = runDelayNs();
    clock_.start();
    timer_.start();
  }
  qint64 largestStallMs() const { return largestStall_; }
  qint64 largestGapMs() const { return largestGap_; }

 private:
  // Nanoseconds this thread has waited for a core; 0 where the kernel does not say.
  static long long runDelayNs() {
    std::ifstream in("/proc/thread-self/schedstat");
    long long running = 0, waiting = 0;
    if (!(in >> running >> waiting)) return 0;
    return waiting;
  }
  void tick() {
    const qint64 gap = clock_.restart();
    const long long delay = runDelayNs();
    const qint64 waitedMs = (delay - lastDelayNs_) / 1000000;
    lastDelayNs_ = delay;
    largestGap_ = std::max(largestGap_, gap);
    largestStall_ = std::max(largestStall_, gap - waitedMs);
  }

  QTimer timer_;
  QElapsedTimer clock_;
  long long lastDelayNs_ = 0;
  qint64 largestGap_ = 0;
  qint64 largestStall_ = 0;
};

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
