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

#include "platform/Application.h"
#include "platform/PreferencesStore.h"
#include "platform/Window.h"
#include "shell/AppDelegate.h"
#include "shell/LayoutClasses.h"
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
  tolvane::platform::PreferencesStore::standard()->setStringList(
      "saved_emails_array", {"alpha@inbox.sim.test", "bravo@post.sim.test", "charlie@letters.sim.test",
                             "delta@inbox.sim.test", "echo@post.sim.test"});
  QApplication app(argc, argv);
  nimbrel::platform::Application::configure(app);
  nimbrel::registerLayoutClasses();
  const long before = statusKb("VmHWM");
  {
    nimbrel::AppDelegate delegate;
    delegate.didFinishLaunching();
    // Every source, its messages and every mailbox answer within a few seconds on loopback.
    runFor(8000);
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
