// SPDX-FileCopyrightText: 2026 The Nimbrel developers
// SPDX-License-Identifier: Apache-2.0

// How long a message takes from the simulator receiving it to the open screen showing it, with
// the screen refreshing by itself. A number's messages (a receiveSms number) and a mailbox's
// messages are opened offscreen in this process against a nimbrel-sim started here; a message is
// sent through the simulator's /sim/sms or /sim/mail route at a random moment of the refresh
// cycle, and the time from sending it until the list shows its row is taken. At the default
// interval (10 s) and at 1 s; the real clock runs the timers.
//   build/dev/tests/bench/bench_live_refresh [samples]
#include <httplib.h>

#include <QApplication>
#include <QElapsedTimer>
#include <algorithm>
#include <atomic>
#include <cstdio>
#include <cstdlib>
#include <functional>
#include <mutex>
#include <random>
#include <string>
#include <vector>

#include "nimbrel/common/Container.h"
#include "nimbrel/common/LiveRefresh.h"
#include "nimbrel/common/RemoteAddresses.h"
#include "nimbrel/mail/EmailDataCell.h"
#include "nimbrel/mail/EmailsListRouter.h"
#include "nimbrel/mail/EmailsListView.h"
#include "nimbrel/numbers/SMSListRouter.h"
#include "nimbrel/numbers/SMSListView.h"
#include "nimbrel/numbers/SmsDataCell.h"
#include "nimbrel/platform/Application.h"
#include "nimbrel/platform/NavigationController.h"
#include "nimbrel/platform/TableView.h"
#include "nimbrel/platform/Window.h"
#include "support/SimProcess.h"
#include "support/TestEnvironment.h"
#include "tolvane/sources/HTMLConverter.h"

namespace {

using tolvane::ServerType;

void runFor(qint64 ms) {
  QElapsedTimer clock;
  clock.start();
  while (clock.elapsed() < ms) QCoreApplication::processEvents(QEventLoop::AllEvents, 5);
}

// Milliseconds until the condition held, or -1 after the limit.
qint64 runUntil(const std::function<bool()>& condition, qint64 limitMs) {
  QElapsedTimer clock;
  clock.start();
  while (!condition() && clock.elapsed() < limitMs) QCoreApplication::processEvents(QEventLoop::AllEvents, 1);
  return condition() ? clock.elapsed() : -1;
}

// The first receiveSms number of the simulator, with its messages.
std::shared_ptr<tolvane::TelefonData> firstNumber(tolvane::HTMLConverter& converter) {
  std::mutex mutex;
  std::atomic<bool> done{false};
  tolvane::TelefonDataList numbers;
  converter.requestTelefonData(ServerType::receiveSms, [&](tolvane::TelefonDataList list) {
    std::lock_guard lock(mutex);
    numbers = std::move(list);
    done = true;
  });
  if (runUntil([&] { return done.load(); }, 30000) < 0 || numbers.empty()) return nullptr;
  auto record = numbers.front();
  done = false;
  converter.requestSmsData(ServerType::receiveSms, record->smsUrl, [&](std::vector<tolvane::SmsData> messages) {
    record->setSmsList(std::move(messages));
    done = true;
  });
  if (runUntil([&] { return done.load(); }, 30000) < 0) return nullptr;
  return record;
}

// One open screen: how to open it, how many rows it shows, and how to send it a message.
struct Screen {
  const char* name;
  std::function<std::shared_ptr<nimbrel::platform::ScreenController>(const std::shared_ptr<nimbrel::Container>&)> open;
  // Whether the screen's top row shows the message of this text.
  std::function<bool(nimbrel::platform::ScreenController&, const QString& text)> showsAtTop;
  // What the top row shows, for the report of a message that did not show.
  std::function<QString(nimbrel::platform::ScreenController&)> top;
  std::function<bool(httplib::Client&, const std::string& text)> send;
};

}  // namespace

int main(int argc, char** argv) {
  if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) qputenv("QT_QPA_PLATFORM", "offscreen");
  const int samples = argc > 1 ? std::max(1, std::atoi(argv[1])) : 5;
  nimbrel::test::ScopedConfigHome configHome;
  nimbrel::test::SimProcess sim;
  nimbrel::setRemoteAddresses(sim.addresses());
  QApplication app(argc, argv);
  nimbrel::platform::Application::configure(app);
  httplib::Client simulator = sim.client("store");  // every port serves the /sim/ routes

  auto converter = tolvane::HTMLConverter::create(sim.addresses());
  const auto record = firstNumber(*converter);
  if (!record) {
    std::fprintf(stderr, "the simulator served no number\n");
    return 1;
  }
  std::string digits;
  for (char c : record->number) {
    if (c >= '0' && c <= '9') digits += c;
  }
  const std::string address = "bench@inbox.sim.test";

  const std::vector<Screen> screens = {
      {"number",
       [&](const std::shared_ptr<nimbrel::Container>& container) {
         nimbrel::SMSListConfigurator().registerModule(container);
         container->registerService<tolvane::TelefonData>([record](nimbrel::Resolver&) { return record; });
         container->registerService<tolvane::HTMLConverter>([converter](nimbrel::Resolver&) { return converter; });
         container->registerService<ServerType>(
             [](nimbrel::Resolver&) { return std::make_shared<ServerType>(ServerType::receiveSms); });
         return std::dynamic_pointer_cast<nimbrel::platform::ScreenController>(
             container->resolve<nimbrel::SMSListViewProtocol>());
       },
       [](nimbrel::platform::ScreenController& screen, const QString& text) {
         auto* top =
             qobject_cast<nimbrel::SmsDataCell*>(static_cast<nimbrel::SMSListView&>(screen).tableView->cellForRow(0));
         return top != nullptr && top->messageLabel->text() == text;
       },
       [](nimbrel::platform::ScreenController& screen) {
         auto* top =
             qobject_cast<nimbrel::SmsDataCell*>(static_cast<nimbrel::SMSListView&>(screen).tableView->cellForRow(0));
         return top ? top->messageLabel->text() : QString();
       },
       [&](httplib::Client& client, const std::string& text) {
         auto sent =
             client.Post("/sim/sms", httplib::Params{{"source", "receiveSms"}, {"number", digits}, {"text", text}});
         return sent && sent->status == 200;
       }},
      {"mailbox",
       [&](const std::shared_ptr<nimbrel::Container>& container) {
         nimbrel::EmailsListConfigurator().registerModule(container);
         container->registerService<tolvane::EmailsData>([address](nimbrel::Resolver&) {
           return std::make_shared<tolvane::EmailsData>(address, std::vector<tolvane::EmailsData::EmailData>{});
         });
         return std::dynamic_pointer_cast<nimbrel::platform::ScreenController>(
             container->resolve<nimbrel::EmailsListViewProtocol>());
       },
       [](nimbrel::platform::ScreenController& screen, const QString& text) {
         auto* top = qobject_cast<nimbrel::EmailDataCell*>(
             static_cast<nimbrel::EmailsListView&>(screen).tableView->cellForRow(0));
         return top != nullptr && top->messageLabel->plainText().contains(text);
       },
       [](nimbrel::platform::ScreenController& screen) {
         auto* top = qobject_cast<nimbrel::EmailDataCell*>(
             static_cast<nimbrel::EmailsListView&>(screen).tableView->cellForRow(0));
         return top ? top->senderLabel->text() + QStringLiteral(": ") + top->messageLabel->plainText() : QString();
       },
       [&](httplib::Client& client, const std::string& text) {
         auto sent = client.Post("/sim/mail", httplib::Params{{"address", address}, {"text", text}});
         return sent && sent->status == 200;
       }},
  };

  std::mt19937 random(7);
  std::printf("screen,interval_s,sample,ms\n");
  const std::string only = std::getenv("BENCH_SCREEN") ? std::getenv("BENCH_SCREEN") : "";
  for (const Screen& screen : screens) {
    if (!only.empty() && only != screen.name) continue;
    for (int interval : {10, 1}) {
      nimbrel::LiveRefresh::setInterval(interval);
      auto container = nimbrel::Container::make(nimbrel::ObjectScope::container);
      auto view = screen.open(container);
      nimbrel::platform::Window window(QRect(0, 0, 390, 760));
      auto navigation =
          nimbrel::platform::NavigationController::withRoot(std::make_shared<nimbrel::platform::ScreenController>());
      window.setRootViewController(navigation);
      window.makeKeyAndVisible();
      window.widget()->activateWindow();
      navigation->pushViewController(view, false);
      // One refresh first, so that the rows the screen starts from are in.
      runFor(interval * 1000 + 2000);

      std::vector<qint64> times;
      for (int i = 0; i < samples; ++i) {
        // Somewhere in the refresh cycle, as a site's message would come.
        runFor(std::uniform_int_distribution<int>(0, interval * 1000)(random));
        const std::string text =
            "Your code is " + std::to_string(100000 + i) + " (" + screen.name + ", " + std::to_string(interval) + ")";
        QElapsedTimer clock;
        clock.start();
        if (!screen.send(simulator, text)) {
          std::fprintf(stderr, "the simulator took no message\n");
          return 1;
        }
        if (runUntil([&] { return screen.showsAtTop(*view, QString::fromStdString(text)); }, interval * 3000 + 30000) <
            0) {
          std::fprintf(stderr, "%s: the message did not show; the top row shows \"%s\"\n", screen.name,
                       screen.top(*view).toStdString().c_str());
          return 1;
        }
        times.push_back(clock.elapsed());
        std::printf("%s,%d,%d,%lld\n", screen.name, interval, i, static_cast<long long>(times.back()));
        std::fflush(stdout);
      }
      std::sort(times.begin(), times.end());
      qint64 sum = 0;
      for (auto t : times) sum += t;
      std::printf("# %s, interval %d s: median %lld ms, mean %lld ms, min %lld ms, max %lld ms over %d samples\n",
                  screen.name, interval, static_cast<long long>(times[times.size() / 2]),
                  static_cast<long long>(sum / static_cast<qint64>(times.size())),
                  static_cast<long long>(times.front()), static_cast<long long>(times.back()), samples);
      std::fflush(stdout);
      navigation.reset();
      view.reset();
      container->removeAll();
      runFor(50);
    }
  }
  nimbrel::LiveRefresh::setInterval(nimbrel::LiveRefresh::kDefaultInterval);
  return 0;
}
