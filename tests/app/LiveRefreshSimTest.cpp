// SPDX-FileCopyrightText: 2026 The Nimbrel developers
// SPDX-License-Identifier: Apache-2.0

// Open lists refreshing by themselves against nimbrel-sim: a message the simulator receives shows
// on the open screen without any action, at the top and marked new; a throttled service is asked
// again no sooner than its Retry-After; a screen never has two requests under way. The refresh
// timers run on the test's clock, so nothing here waits an interval out.
#include <gtest/gtest.h>

#include <QApplication>
#include <functional>
#include <mutex>

#include "AppTestSupport.h"
#include "nimbrel/common/CodeChip.h"
#include "nimbrel/common/Container.h"
#include "nimbrel/common/LiveRefresh.h"
#include "nimbrel/mail/EmailDataCell.h"
#include "nimbrel/mail/EmailsListRouter.h"
#include "nimbrel/mail/EmailsListView.h"
#include "nimbrel/numbers/SMSListRouter.h"
#include "nimbrel/numbers/SMSListView.h"
#include "nimbrel/numbers/SmsDataCell.h"
#include "nimbrel/platform/MainQueue.h"
#include "nimbrel/platform/NavigationController.h"
#include "nimbrel/platform/Window.h"
#include "support/SimProcess.h"
#include "tolvane/sources/HTMLConverter.h"

namespace nimbrel {
namespace {

using namespace std::chrono_literals;
using tolvane::ServerType;
using tolvane::TelefonData;
using TelefonDataPtr = std::shared_ptr<TelefonData>;

// What one request of the data layer delivers last (onlineSim delivers an empty list first).
template <class T>
T lastDelivery(ServerType source, const std::function<void(std::function<void(T)>)>& request) {
  struct Answer {
    std::mutex mutex;
    int left = 0;
    T value;
  };
  auto answer = std::make_shared<Answer>();
  answer->left = tolvane::deliveriesPerRequest(source);
  request([answer](T value) {
    std::lock_guard lock(answer->mutex);
    --answer->left;
    answer->value = std::move(value);
  });
  EXPECT_TRUE(test::processEventsUntil(
      [&] {
        std::lock_guard lock(answer->mutex);
        return answer->left <= 0;
      },
      30s))
      << tolvane::caseName(source);
  std::lock_guard lock(answer->mutex);
  return answer->value;
}

// The first number the simulator serves for `source`, with its messages, as the numbers list
// hands it to the messages screen.
TelefonDataPtr firstNumberOf(tolvane::HTMLConverter& converter, ServerType source) {
  const auto numbers = lastDelivery<tolvane::TelefonDataList>(
      source, [&](auto completion) { converter.requestTelefonData(source, std::move(completion)); });
  if (numbers.empty()) return nullptr;
  const TelefonDataPtr& record = numbers.front();
  record->setSmsList(lastDelivery<std::vector<tolvane::SmsData>>(
      source, [&](auto completion) { converter.requestSmsData(source, record->smsUrl, std::move(completion)); }));
  return record;
}

std::string digitsOf(const std::string& number) {
  std::string digits;
  for (char c : number) {
    if (c >= '0' && c <= '9') digits += c;
  }
  return digits;
}

// How many requests the simulator has had for paths starting with `prefix` (all paths: empty).
std::uint64_t requestsTo(const test::SimProcess& sim, const std::string& prefix = {}) {
  auto res = sim.client("store").Get("/sim/requests" + (prefix.empty() ? std::string() : "?path=" + prefix));
  if (!res || res->status != 200) {
    ADD_FAILURE() << "the simulator does not count requests";
    return 0;
  }
  return std::stoull(res->body);
}

void send(const test::SimProcess& sim, const char* path, const httplib::Params& params) {
  auto res = sim.client("store").Post(path, params);
  ASSERT_TRUE(res) << path;
  ASSERT_EQ(res->status, 200) << res->body;
}

// A screen pushed on a navigation stack in a window that is shown and active (so that a new code
// is not announced on the desktop), its delayed tasks on the test's clock.
struct Shown {
  platform::MainQueue::ManualTimers timers;
  std::shared_ptr<Container> container = Container::make(ObjectScope::container);
  std::shared_ptr<platform::NavigationController> navigation;
  platform::Window window{QRect(0, 0, 390, 760)};

  void show(const std::shared_ptr<platform::ScreenController>& screen) {
    navigation = platform::NavigationController::withRoot(std::make_shared<platform::ScreenController>());
    window.setRootViewController(navigation);
    window.makeKeyAndVisible();
    navigation->pushViewController(screen, false);
    window.widget()->activateWindow();
    test::runPostedWork();
  }
  ~Shown() {
    navigation.reset();
    container->removeAll();
    test::runPostedWork();
  }
};

// The messages of one number, opened as the numbers list opens them.
struct NumberMessages : Shown {
  std::shared_ptr<SMSListView> view;

  NumberMessages(const TelefonDataPtr& record, ServerType source,
                 const std::shared_ptr<tolvane::HTMLConverter>& converter) {
    SMSListConfigurator().registerModule(container);
    container->registerService<TelefonData>([record](Resolver&) { return record; });
    container->registerService<tolvane::HTMLConverter>([converter](Resolver&) { return converter; });
    container->registerService<ServerType>([source](Resolver&) { return std::make_shared<ServerType>(source); });
    view = std::dynamic_pointer_cast<SMSListView>(container->resolve<SMSListViewProtocol>());
    show(view);
  }
  LiveRefresh& live() const { return view->presenter->liveRefresh(); }
  SmsDataCell* cell(int row) const { return qobject_cast<SmsDataCell*>(view->tableView->cellForRow(row)); }
};

// One mailbox's messages, opened with what the mailboxes list knew of it.
struct MailboxMessages : Shown {
  std::shared_ptr<EmailsListView> view;

  explicit MailboxMessages(const EmailsData& mailbox) {
    EmailsListConfigurator().registerModule(container);
    container->registerService<EmailsData>([mailbox](Resolver&) { return std::make_shared<EmailsData>(mailbox); });
    view = std::dynamic_pointer_cast<EmailsListView>(container->resolve<EmailsListViewProtocol>());
    show(view);
  }
  LiveRefresh& live() const { return view->presenter->liveRefresh(); }
  EmailDataCell* cell(int row) const { return qobject_cast<EmailDataCell*>(view->tableView->cellForRow(row)); }
};

class LiveRefreshAgainstTheSimulator : public testing::Test {
 protected:
  void SetUp() override { LiveRefresh::setInterval(LiveRefresh::kDefaultInterval); }
  void TearDown() override { LiveRefresh::setInterval(LiveRefresh::kDefaultInterval); }
};

TEST_F(LiveRefreshAgainstTheSimulator, AnOpenNumberShowsAnArrivingSmsAtTheTopMarkedNew) {
  // A scraped page, and the service that answers each request twice (an empty list first).
  for (ServerType source : {ServerType::receiveSms, ServerType::onlineSim}) {
    SCOPED_TRACE(tolvane::caseName(source));
    test::SimProcess sim;
    test::ScopedRemoteAddresses servedBySim(sim.addresses());
    auto converter = tolvane::HTMLConverter::create(sim.addresses());
    const TelefonDataPtr record = firstNumberOf(*converter, source);
    ASSERT_TRUE(record);
    const std::size_t before = record->smsCount();
    ASSERT_GT(before, 0u);

    NumberMessages screen(record, source, converter);
    ASSERT_TRUE(screen.live().running());
    const int rowsBefore = screen.view->tableView->numberOfRows();
    send(sim, "/sim/sms",
         {{"source", tolvane::caseName(source)},
          {"number", digitsOf(record->number)},
          {"from", "Wavelet"},
          {"text", "Your Wavelet code is 604931"}});

    // Nothing before the interval; then one reload, and the message is there without any action.
    screen.timers.advance(LiveRefresh::kDefaultInterval - 1);
    EXPECT_EQ(screen.live().automaticReloads(), 0u);
    screen.timers.advance(1);
    EXPECT_EQ(screen.live().automaticReloads(), 1u);
    ASSERT_TRUE(test::processEventsUntil([&] { return !screen.live().inFlight(); }, 30s));
    ASSERT_GT(screen.view->tableView->numberOfRows(), rowsBefore);
    EXPECT_GT(record->smsCount(), before);
    auto* top = screen.cell(0);
    ASSERT_TRUE(top);
    EXPECT_EQ(top->messageLabel->text(), QStringLiteral("Your Wavelet code is 604931"));
    EXPECT_TRUE(screen.view->isNewMessage(0));
    EXPECT_TRUE(top->newMark->isVisibleTo(top));
    EXPECT_EQ(top->codeChip->code(), QStringLiteral("604931"));
    // The reload went well: neither a failure shown nor a back-off.
    EXPECT_FALSE(screen.view->unreachableLine() && screen.view->unreachableLine()->isVisibleTo(screen.view->view()));
    EXPECT_EQ(screen.live().nextDelay(), std::chrono::seconds(LiveRefresh::kDefaultInterval));
  }
}

TEST_F(LiveRefreshAgainstTheSimulator, AnOpenMailboxShowsAnArrivingMailAtTheTopMarkedNew) {
  test::SimProcess sim;
  test::ScopedRemoteAddresses servedBySim(sim.addresses());
  const std::string address = "live-refresh@inbox.sim.test";
  MailboxMessages screen(EmailsData(address, {}));
  ASSERT_TRUE(screen.live().running());
  // The first reload takes stock of what the mailbox holds.
  screen.timers.advance(LiveRefresh::kDefaultInterval);
  ASSERT_TRUE(test::processEventsUntil([&] { return !screen.live().inFlight(); }, 30s));
  const int rowsBefore = screen.view->tableView->numberOfRows();

  send(sim, "/sim/mail",
       {{"address", address},
        {"from", "Wavelet <no-reply@wavelet.test>"},
        {"subject", "Welcome"},
        {"text", "Your confirmation code: 318245"}});
  screen.timers.advance(LiveRefresh::kDefaultInterval);
  ASSERT_TRUE(test::processEventsUntil([&] { return !screen.live().inFlight(); }, 30s));
  ASSERT_GT(screen.view->tableView->numberOfRows(), rowsBefore);
  auto* top = screen.cell(0);
  ASSERT_TRUE(top);
  EXPECT_TRUE(top->senderLabel->text().contains(QStringLiteral("wavelet"), Qt::CaseInsensitive))
      << top->senderLabel->text().toStdString();
  EXPECT_TRUE(screen.view->isNewMessage(0));
  EXPECT_TRUE(top->newMark->isVisibleTo(top));
  EXPECT_EQ(top->codeChip->code(), QStringLiteral("318245"));
  if (rowsBefore > 0) EXPECT_FALSE(screen.view->isNewMessage(screen.view->tableView->numberOfRows() - 1));
}

TEST_F(LiveRefreshAgainstTheSimulator, AThrottledServiceIsAskedAgainNoSoonerThanItsRetryAfter) {
  test::SimProcess sim;
  test::ScopedRemoteAddresses servedBySim(sim.addresses());
  MailboxMessages screen(EmailsData("throttled@inbox.sim.test", {}));
  const auto asked = [&] { return requestsTo(sim); };

  for (const auto& [status, retryAfter] : {std::pair{"429", 45}, std::pair{"503", 25}}) {
    SCOPED_TRACE(status);
    send(sim, "/sim/throttle", {{"count", "1"}, {"retry-after", std::to_string(retryAfter)}, {"status", status}});
    const auto before = asked();
    screen.timers.advance(static_cast<double>(screen.live().nextDelay().count()) / 1000.0);
    ASSERT_TRUE(test::processEventsUntil([&] { return !screen.live().inFlight(); }, 30s));
    EXPECT_EQ(asked(), before + 1);
    EXPECT_EQ(screen.live().nextDelay(), std::chrono::seconds(retryAfter));
    // Nothing is asked before the time is up, then exactly one request, which succeeds.
    screen.timers.advance(retryAfter - 1);
    EXPECT_EQ(asked(), before + 1);
    EXPECT_FALSE(screen.live().inFlight());
    screen.timers.advance(1);
    ASSERT_TRUE(test::processEventsUntil([&] { return !screen.live().inFlight(); }, 30s));
    EXPECT_GE(asked(), before + 2);
    EXPECT_EQ(screen.live().nextDelay(), std::chrono::seconds(LiveRefresh::kDefaultInterval));
  }
}

TEST_F(LiveRefreshAgainstTheSimulator, AScreenNeverHasTwoRequestsUnderWay) {
  // Slow answers: the timer comes due and the user pulls while a reload is still under way.
  test::SimProcess sim({"--latency-ms", "400"});
  test::ScopedRemoteAddresses servedBySim(sim.addresses());
  auto converter = tolvane::HTMLConverter::create(sim.addresses());
  const TelefonDataPtr record = firstNumberOf(*converter, ServerType::receiveSms);
  ASSERT_TRUE(record);
  const std::string page = record->smsUrl.substr(record->smsUrl.find('/', record->smsUrl.find("//") + 2));
  const std::uint64_t before = requestsTo(sim, page);  // the page as the numbers list read it
  NumberMessages screen(record, ServerType::receiveSms, converter);

  for (int round = 1; round <= 2; ++round) {
    screen.timers.advance(LiveRefresh::kDefaultInterval);
    ASSERT_TRUE(screen.live().inFlight());
    for (int pull = 0; pull < 3; ++pull) {
      screen.view->presenter->refreshMessages();
      screen.timers.advance(LiveRefresh::kDefaultInterval);
    }
    ASSERT_TRUE(test::processEventsUntil([&] { return !screen.live().inFlight(); }, 30s));
    EXPECT_EQ(requestsTo(sim, page), before + static_cast<std::uint64_t>(round)) << "round " << round;
  }
}

}  // namespace
}  // namespace nimbrel
