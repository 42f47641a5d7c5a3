// SPDX-FileCopyrightText: 2026 The Nimbrel developers
// SPDX-License-Identifier: Apache-2.0

// What every list screen shows when a reload fails, by the kind of failure, in English and
// German: the rows it showed stay, with one line above them in the user's language that says
// why (the technical detail is the line's tooltip). An intact empty answer is no failure: it
// replaces the rows. Each kind comes from a real answer on loopback: a refused connection, a
// connection reset, an answer larger than the limit, a 429 with its wait, noise instead of a
// page, and an intact page or answer without entries.
#include <gtest/gtest.h>

#include <QApplication>
#include <QLabel>
#include <arpa/inet.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

#include <atomic>
#include <mutex>
#include <optional>
#include <thread>

#include <nlohmann/json.hpp>

#include "AppTestSupport.h"
#include "nimbrel/common/LiveRefresh.h"
#include "nimbrel/common/LoadFailureText.h"
#include "nimbrel/common/RemoteAddresses.h"
#include "nimbrel/mail/EmailsListRouter.h"
#include "nimbrel/mail/EmailsListView.h"
#include "nimbrel/mail/MainEmailsInteractor.h"
#include "nimbrel/mail/MainEmailsRouter.h"
#include "nimbrel/mail/MainEmailsView.h"
#include "nimbrel/numbers/MainNumbersInteractor.h"
#include "nimbrel/numbers/MainNumbersRouter.h"
#include "nimbrel/numbers/MainNumbersView.h"
#include "nimbrel/numbers/SMSListView.h"
#include "nimbrel/platform/Localization.h"
#include "nimbrel/platform/NavigationController.h"
#include "nimbrel/platform/Window.h"
#include "support/LoopbackServer.h"
#include "tolvane/platform/HttpSession.h"
#include "tolvane/platform/PreferencesStore.h"
#include "tolvane/support/StringHelpers.h"

namespace nimbrel {
namespace {

using namespace std::chrono_literals;
using tolvane::ServerType;
using tolvane::TelefonData;

enum class Kind { refused, reset, tooLarge, tooMany, garbage, intactEmpty };

const char* nameOf(Kind kind) {
  switch (kind) {
    case Kind::refused:
      return "refused";
    case Kind::reset:
      return "reset";
    case Kind::tooLarge:
      return "too large";
    case Kind::tooMany:
      return "429";
    case Kind::garbage:
      return "garbage";
    case Kind::intactEmpty:
      return "intact empty";
  }
  return "?";
}

// What the line says for a kind, in the language installed; empty for an intact answer.
QString causeOf(Kind kind) {
  switch (kind) {
    case Kind::refused:
    case Kind::reset:
      return platform::localized("failureUnreachable");
    case Kind::tooLarge:
      return platform::localized("failureTooLarge");
    case Kind::tooMany:
      return platform::localized("failureWait").arg(30);
    case Kind::garbage:
      return platform::localized("failureUnreadable");
    case Kind::intactEmpty:
      break;
  }
  return {};
}

QString lineOf(Kind kind) { return causeOf(kind) + QLatin1Char('\n') + platform::localized("pullToRetry"); }

// Accepts connections on loopback and resets each once its request has come in.
class ResettingServer {
 public:
  ResettingServer() {
    fd_ = ::socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
    sockaddr_in address{};
    address.sin_family = AF_INET;
    address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    socklen_t length = sizeof address;
    if (fd_ < 0 || ::bind(fd_, reinterpret_cast<sockaddr*>(&address), sizeof address) != 0 || ::listen(fd_, 16) != 0 ||
        ::getsockname(fd_, reinterpret_cast<sockaddr*>(&address), &length) != 0) {
      ADD_FAILURE() << "no loopback socket";
      return;
    }
    port_ = ntohs(address.sin_port);
    thread_ = std::thread([this] {
      for (;;) {
        const int connection = ::accept4(fd_, nullptr, nullptr, SOCK_CLOEXEC);
        if (connection < 0) return;  // shut down
        char request[4096];
        (void)::recv(connection, request, sizeof request, 0);
        const linger reset{1, 0};
        ::setsockopt(connection, SOL_SOCKET, SO_LINGER, &reset, sizeof reset);
        ::close(connection);
      }
    });
  }
  ~ResettingServer() {
    ::shutdown(fd_, SHUT_RDWR);
    if (thread_.joinable()) thread_.join();
    ::close(fd_);
  }
  std::string url(const std::string& path) const { return "http://127.0.0.1:" + std::to_string(port_) + path; }

 private:
  int fd_ = -1;
  int port_ = 0;
  std::thread thread_;
};

// Answers every request with the kind's answer: a 429 asking for 30 s, noise, an answer larger
// than the limit the test sets, or an intact page (or JSON list) without entries. Until told a
// kind it answers with the mailbox's listing and messages.
class FaultyService {
 public:
  static constexpr std::size_t kLimit = 64 * 1024;

  FaultyService() {
    server_.server().Get(R"(/.*)", [this](const httplib::Request& req, httplib::Response& res) {
      std::optional<Kind> kind;
      {
        std::lock_guard lock(mutex_);
        kind = kind_;
      }
      const bool mail = req.path.rfind("/api/", 0) == 0;
      if (!kind) {
        answerMail(req, res);
        return;
      }
      switch (*kind) {
        case Kind::tooMany:
          res.status = 429;
          res.set_header("Retry-After", "30");
          res.set_content("slow down", "text/plain");
          return;
        case Kind::garbage: {
          std::string noise;
          for (int i = 0; i < 3000; ++i) noise += static_cast<char>('!' + (i * 7919) % 90);
          res.set_content(noise, "text/html");
          return;
        }
        case Kind::tooLarge:
          res.set_content(std::string(kLimit * 2, 'x'), "text/html");
          return;
        case Kind::intactEmpty:
          if (mail) {
            res.set_content("[]", "application/json");
          } else if (req.path.find("free-phone-number") != std::string::npos) {
            res.set_content(
                "<!DOCTYPE html><html><body><table><thead><tr><th>From</th></tr></thead><tbody>\n"
                "</tbody></table></body></html>",
                "text/html");
          } else {
            res.set_content("<!DOCTYPE html><html><body><div class=\"numbers\"></div></body></html>", "text/html");
          }
          return;
        case Kind::refused:
        case Kind::reset:
          break;
      }
      res.status = 500;
    });
    server_.start();
  }
  ~FaultyService() { server_.stop(); }

  void answerWith(std::optional<Kind> kind) {
    std::lock_guard lock(mutex_);
    kind_ = kind;
  }
  std::string url(const std::string& path) const { return server_.url(path); }

 private:
  static void answerMail(const httplib::Request& req, httplib::Response& res) {
    nlohmann::json answer = nlohmann::json::array();
    for (int id : {1, 2}) {
      nlohmann::json message = {{"id", id},
                                {"from", "shop@store.test"},
                                {"subject", "s"},
                                {"date", "2021-03-04 05:0" + std::to_string(id) + ":00"},
                                {"attachments", nlohmann::json::array()},
                                {"body", "MESSAGE " + std::to_string(id)},
                                {"textBody", "MESSAGE " + std::to_string(id)},
                                {"htmlBody", "MESSAGE " + std::to_string(id)}};
      if (req.get_param_value("action") == "getMessages") {
        answer.push_back({{"id", id}, {"from", "shop@store.test"}, {"subject", "s"}, {"date", message["date"]}});
      } else if (req.get_param_value("id") == std::to_string(id)) {
        answer = message;
      }
    }
    res.set_content(answer.dump(), "application/json");
  }

  test::LoopbackServer server_;
  std::mutex mutex_;
  std::optional<Kind> kind_;
};

// Where a screen's requests go for a kind: the faulty service, a resetting one or a dead port.
struct Faults {
  FaultyService service;
  ResettingServer resetting;
  const int deadPort = test::unusedLoopbackPort();

  std::string url(Kind kind, const std::string& path) const {
    if (kind == Kind::refused) return "http://127.0.0.1:" + std::to_string(deadPort) + path;
    if (kind == Kind::reset) return resetting.url(path);
    return service.url(path);
  }
};

// A screen in a navigation stack inside a phone-sized window.
struct Shown {
  std::shared_ptr<Container> container = Container::make(ObjectScope::container);
  std::shared_ptr<platform::NavigationController> navigation;
  platform::Window window{QRect(0, 0, 390, 844)};

  void show(const std::shared_ptr<platform::ScreenController>& root) {
    navigation = platform::NavigationController::withRoot(root);
    window.setRootViewController(navigation);
    window.makeKeyAndVisible();
  }
  ~Shown() {
    navigation.reset();
    container->removeAll();
    test::runPostedWork();
  }
};

// What a list shows after the reload: its rows, the line above them, and its empty state.
struct Outcome {
  int rows = 0;
  QString line;     // the line above the rows while it is shown
  QString tooltip;  // its detail
  QString empty;    // the empty state's text, when the list shows none
};

Outcome outcomeOf(platform::TableView& table, QLabel* line) {
  Outcome outcome;
  outcome.rows = table.numberOfRows();
  if (line != nullptr && line->isVisible()) {
    outcome.line = line->text();
    outcome.tooltip = line->toolTip();
  }
  if (auto* empty = qobject_cast<QLabel*>(table.backgroundView())) {
    outcome.empty = empty->text();
    if (outcome.tooltip.isEmpty()) outcome.tooltip = empty->toolTip();
  }
  return outcome;
}

// Failures keep the rows and say why above them; an intact empty answer leaves `emptyText`.
void expectOutcome(const Outcome& outcome, Kind kind, int rowsBefore, const QString& emptyText) {
  if (kind == Kind::intactEmpty) {
    EXPECT_EQ(outcome.rows, 0);
    EXPECT_TRUE(outcome.line.isEmpty()) << outcome.line.toStdString();
    EXPECT_EQ(outcome.empty, emptyText);
    return;
  }
  EXPECT_EQ(outcome.rows, rowsBefore);
  EXPECT_EQ(outcome.line, lineOf(kind));
  EXPECT_FALSE(outcome.tooltip.isEmpty());
  EXPECT_TRUE(outcome.empty.isEmpty()) << outcome.empty.toStdString();
}

class FailureStates : public testing::TestWithParam<const char*> {
 protected:
  void SetUp() override {
    platform::installTranslations(QLocale(QString::fromLatin1(GetParam())));
    LiveRefresh::setInterval(0);  // only the reloads the test starts
    tolvane::platform::setResponseSizeLimit(FaultyService::kLimit);
    tolvane::platform::PreferencesStore::standard()->setBool(MainNumbersView::kAttentionKey, true);
    TelefonData::saveData(TelefonData("", "", "", {}, ServerType::sim7));
  }
  void TearDown() override {
    tolvane::platform::setResponseSizeLimit(32u * 1024u * 1024u);
    LiveRefresh::setInterval(LiveRefresh::kDefaultInterval);
    tolvane::platform::PreferencesStore::standard()->removeKey(kSavedEmailsKey);
    platform::installTranslations(QLocale(QStringLiteral("en")));
  }
  // Pictures of the German failure states: one per list.
  void picture(Shown& shown, Kind kind, const char* list) {
    if (kind != Kind::refused) return;
    test::grabWidget(shown.window.widget(),
                     QStringLiteral("failure-%1-%2").arg(QString::fromLatin1(list), QString::fromLatin1(GetParam())));
  }

  Faults faults;
  const Kind kinds[6] = {Kind::refused, Kind::reset, Kind::tooLarge, Kind::tooMany, Kind::garbage, Kind::intactEmpty};
};

TEST_P(FailureStates, Numbers) {
  for (Kind kind : kinds) {
    SCOPED_TRACE(nameOf(kind));
    faults.service.answerWith(kind);
    auto addresses = remoteAddresses();
    addresses.sim7 = faults.url(kind, "/numbers/");
    test::ScopedRemoteAddresses servedThere(addresses);
    Shown shown;
    MainNumbersConfigurator().registerModule(shown.container);
    auto view = std::dynamic_pointer_cast<MainNumbersView>(shown.container->resolve<MainNumbersViewProtocol>());
    auto interactor =
        std::dynamic_pointer_cast<MainNumbersInteractor>(shown.container->resolve<MainNumbersInteractorProtocol>());
    interactor->serverTypeDataProvider = tolvane::ServerTypeDataProvider({ServerType::sim7});
    shown.show(view);
    const std::vector<TelefonDataPtr> numbers = {
        TelefonData::make("+447400123456", "44", "/gb", {{"BANK", "code 4711"}}, ServerType::sim7),
        TelefonData::make("+12025550143", "1", "/us", {{"SHOP", "hello"}}, ServerType::sim7),
    };
    // The screen's first load empties the list and ends; the rows come after it.
    interactor->mergeTelefons(numbers);
    ASSERT_TRUE(test::processEventsUntil([&] { return interactor->telefonsData().empty(); }));
    ASSERT_TRUE(test::processEventsUntil([&] { return !interactor->isLoading(); }, 20s));
    interactor->mergeTelefons(numbers);
    ASSERT_EQ(view->tableView->numberOfRows(), 2);

    view->refreshControl->triggerByUser();
    ASSERT_TRUE(test::processEventsUntil([&] { return !interactor->isLoading(); }, 20s));
    test::runPostedWork();
    expectOutcome(outcomeOf(*view->tableView, view->unreachableLine()), kind, 2,
                  platform::localized("numbersUnavailable") + QLatin1Char('\n') + platform::localized("pullToRetry"));
    picture(shown, kind, "numbers");
  }
}

TEST_P(FailureStates, MessagesOfANumber) {
  std::vector<tolvane::SmsData> three;
  for (int i = 0; i < 3; ++i) three.push_back({"BANK", "code 47" + std::to_string(i)});
  for (Kind kind : kinds) {
    SCOPED_TRACE(nameOf(kind));
    faults.service.answerWith(kind);
    auto record = TelefonData::make("+447400123456", "44", faults.url(kind, "/free-phone-number/447400123456"), three,
                                    ServerType::sim7);
    Shown shown;
    MainNumbersConfigurator().registerModule(shown.container);
    auto numbers = std::dynamic_pointer_cast<MainNumbersView>(shown.container->resolve<MainNumbersViewProtocol>());
    auto interactor =
        std::dynamic_pointer_cast<MainNumbersInteractor>(shown.container->resolve<MainNumbersInteractorProtocol>());
    shown.show(numbers);
    interactor->mergeTelefons({record});
    ASSERT_TRUE(test::processEventsUntil([&] { return interactor->telefonsData().empty(); }));
    interactor->mergeTelefons({record});
    numbers->presenter->didSelectTelefon(0);
    std::shared_ptr<SMSListView> messages;
    ASSERT_TRUE(test::processEventsUntil([&] {
      messages = std::dynamic_pointer_cast<SMSListView>(shown.navigation->topViewController());
      return messages && messages->tableView->numberOfRows() == 3 &&
             messages->view()->mapTo(shown.window.widget(), QPoint(0, 0)).x() == 0;
    }));
    messages->refreshControl->triggerByUser();
    ASSERT_TRUE(test::processEventsUntil([&] { return !messages->refreshControl->isRefreshing(); }, 20s));
    test::runPostedWork();
    expectOutcome(outcomeOf(*messages->tableView, messages->unreachableLine()), kind, 3,
                  platform::localized("emptyMessageCaption"));
    EXPECT_EQ(record->smsCount(), kind == Kind::intactEmpty ? 0u : 3u);
    picture(shown, kind, "messages");
  }
}

TEST_P(FailureStates, Mailboxes) {
  const std::string address = "box@mail.test";
  for (Kind kind : kinds) {
    SCOPED_TRACE(nameOf(kind));
    tolvane::platform::PreferencesStore::standard()->setStringList(kSavedEmailsKey, {address});
    // The mailbox's two messages first, from a service that answers.
    faults.service.answerWith(std::nullopt);
    auto addresses = remoteAddresses();
    addresses.mail =
        kind == Kind::refused || kind == Kind::reset ? faults.url(kind, "/api/") : faults.service.url("/api/");
    test::ScopedRemoteAddresses servedThere(addresses);
    Shown shown;
    MainEmailsConfigurator().registerModule(shown.container);
    auto view = std::dynamic_pointer_cast<MainEmailsView>(shown.container->resolve<MainEmailsViewProtocol>());
    auto interactor =
        std::dynamic_pointer_cast<MainEmailsInteractor>(shown.container->resolve<MainEmailsInteractorProtocol>());
    shown.show(view);
    ASSERT_TRUE(test::processEventsUntil([&] { return !view->presenter->isLoading(); }, 20s));
    if (interactor->emailsData().empty() || interactor->emailsData().front().emails.empty()) {
      // A service that never answered: the messages are put in place as a load would.
      const auto date = tolvane::formatDate("2021-03-04 05:06:07").value();
      interactor->setEmailsData({EmailsData(
          address, {{2, "shop@store.test", date, "s", "MESSAGE 2"}, {1, "shop@store.test", date, "s", "MESSAGE 1"}})});
      view->reloadEmails();
    }
    ASSERT_EQ(view->tableView->numberOfRows(), 1);
    ASSERT_EQ(interactor->emailsData().front().emails.size(), 2u);

    faults.service.answerWith(kind);
    view->refreshControl->triggerByUser();
    ASSERT_TRUE(test::processEventsUntil([&] { return !view->presenter->isLoading(); }, 20s));
    test::runPostedWork();
    const Outcome outcome = outcomeOf(*view->tableView, view->unreachableLine());
    // The mailbox stays a row either way; its messages stay unless the service listed none.
    EXPECT_EQ(outcome.rows, 1);
    ASSERT_EQ(interactor->emailsData().size(), 1u);
    EXPECT_EQ(interactor->emailsData().front().emails.size(), kind == Kind::intactEmpty ? 0u : 2u);
    if (kind == Kind::intactEmpty) {
      EXPECT_TRUE(outcome.line.isEmpty()) << outcome.line.toStdString();
    } else {
      EXPECT_EQ(outcome.line, lineOf(kind));
      EXPECT_FALSE(outcome.tooltip.isEmpty());
    }
    picture(shown, kind, "mailboxes");
  }
}

TEST_P(FailureStates, MessagesOfAMailbox) {
  const auto date = tolvane::formatDate("2021-03-04 05:06:07").value();
  for (Kind kind : kinds) {
    SCOPED_TRACE(nameOf(kind));
    faults.service.answerWith(kind);
    auto addresses = remoteAddresses();
    addresses.mail = faults.url(kind, "/api/");
    test::ScopedRemoteAddresses servedThere(addresses);
    Shown shown;
    EmailsListConfigurator().registerModule(shown.container);
    const EmailsData mailbox("box@mail.test",
                             {{2, "news@store.test", date, "s", "SECOND"}, {1, "shop@store.test", date, "s", "FIRST"}});
    shown.container->registerService<EmailsData>(
        [mailbox](Resolver&) { return std::make_shared<EmailsData>(mailbox); });
    auto view = std::dynamic_pointer_cast<EmailsListView>(shown.container->resolve<EmailsListViewProtocol>());
    shown.show(std::make_shared<platform::ScreenController>());
    shown.navigation->pushViewController(view, false);
    ASSERT_TRUE(test::processEventsUntil(
        [&] { return view->tableView->visibleRows().size() == 2 && view->view()->isVisible(); }));
    view->refreshControl->triggerByUser();
    ASSERT_TRUE(test::processEventsUntil([&] { return !view->refreshControl->isRefreshing(); }, 20s));
    test::runPostedWork();
    expectOutcome(outcomeOf(*view->tableView, view->unreachableLine()), kind, 2,
                  platform::localized("emptyEmailMessageCaption"));
    picture(shown, kind, "mailbox-messages");
  }
}

INSTANTIATE_TEST_SUITE_P(Languages, FailureStates, testing::Values("en", "de"),
                         [](const testing::TestParamInfo<const char*>& info) { return std::string(info.param); });

// The failure a load reports, by kind, to the words the user reads: the library's time-out (its
// own kind, or a transport failure in the transfer's words), an answer over the size limit, a
// wait asked for by 429 or 503, and each in German too.
TEST(FailureWords, EveryKindHasItsLineInTheUsersLanguage) {
  using tolvane::LoadError;
  using tolvane::LoadErrorKind;
  const struct {
    LoadError error;
    LoadFailureKind kind;
    const char* key;
    long argument;
  } cases[] = {
      {{"sim7", {}, "Connection refused", LoadErrorKind::transport},
       LoadFailureKind::noConnection,
       "failureUnreachable",
       -1},
      {{"sim7", {}, "Recv failure: Connection reset by peer", LoadErrorKind::transport},
       LoadFailureKind::noConnection,
       "failureUnreachable",
       -1},
      {{"sim7", {}, "Operation timed out after 60001 milliseconds with 0 bytes received", LoadErrorKind::transport},
       LoadFailureKind::timeout,
       "failureTimeout",
       -1},
      {{"sim7", {}, "Connection timed out after 60000 milliseconds", LoadErrorKind::transport},
       LoadFailureKind::timeout,
       "failureTimeout",
       -1},
      {{"sim7", {}, "no answer in time", LoadErrorKind::timeout}, LoadFailureKind::timeout, "failureTimeout", -1},
      {{"sim7", {}, "response larger than 33554432 bytes", LoadErrorKind::transport},
       LoadFailureKind::tooLarge,
       "failureTooLarge",
       -1},
      {{"sim7", {}, "HTTP status 429", LoadErrorKind::status, 429, std::chrono::seconds(30)},
       LoadFailureKind::wait,
       "failureWait",
       30},
      {{"sim7", {}, "HTTP status 503", LoadErrorKind::status, 503, std::chrono::seconds(120)},
       LoadFailureKind::wait,
       "failureWait",
       120},
      {{"sim7", {}, "HTTP status 429", LoadErrorKind::status, 429}, LoadFailureKind::wait, "failureBusy", -1},
      {{"sim7", {}, "HTTP status 503", LoadErrorKind::status, 503}, LoadFailureKind::status, "failureStatus", 503},
      {{"sim7", {}, "the answer does not decode: x", LoadErrorKind::undecodable},
       LoadFailureKind::unreadable,
       "failureUnreadable",
       -1},
      {{"saved mailboxes", {}, "the preferences could not be read", LoadErrorKind::storage},
       LoadFailureKind::storage,
       "failureStorage",
       -1},
  };
  for (const char* language : {"en", "de"}) {
    platform::installTranslations(QLocale(QString::fromLatin1(language)));
    for (const auto& c : cases) {
      SCOPED_TRACE(language + std::string(" ") + c.error.cause);
      EXPECT_EQ(loadFailureKind(c.error), c.kind);
      const QString expected =
          c.argument >= 0 ? platform::localized(c.key).arg(c.argument) : platform::localized(c.key);
      EXPECT_EQ(loadFailureCause(c.error), expected);
      // The kind as the sources' status store keeps it reads the same.
      EXPECT_EQ(loadFailureKind(tolvane::kindName(c.error.kind), c.error.cause, c.error.statusCode),
                c.error.retryAfter && c.error.statusCode == 503 ? LoadFailureKind::status : c.kind);
      // The line shows no words of the library (but for a status it names); the tooltip does.
      if (c.kind != LoadFailureKind::status) {
        EXPECT_FALSE(loadFailureText({}, {c.error}).contains(QString::fromStdString(c.error.cause)));
      }
      EXPECT_TRUE(loadFailureDetail({c.error}).contains(QString::fromStdString(c.error.cause)));
    }
  }
  platform::installTranslations(QLocale(QStringLiteral("en")));
  // German and English differ for every kind's words.
  for (const char* key :
       {"failureUnreachable", "failureTimeout", "failureTooLarge", "failureWait", "failureBusy", "failureUnreadable"}) {
    const QString english = platform::localized(key);
    platform::installTranslations(QLocale(QStringLiteral("de")));
    EXPECT_NE(platform::localized(key), english) << key;
    platform::installTranslations(QLocale(QStringLiteral("en")));
  }
}

}  // namespace
}  // namespace nimbrel
