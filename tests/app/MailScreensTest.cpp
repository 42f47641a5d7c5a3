// SPDX-FileCopyrightText: 2026 The Nimbrel developers
// SPDX-License-Identifier: Apache-2.0

// The mail screens against a mail service on loopback: the mailboxes list (first start, saved
// mailboxes, a refresh racing a load), a mailbox's messages (previews, copying, empty state) and
// the reader (with and without a message; links open only when clicked, nothing is fetched).
#include <gtest/gtest.h>

#include <filesystem>

#include <QApplication>
#include <QLabel>
#include <QStringList>
#include <tuple>
#include <QTextDocument>
#include <QThread>
#include <mutex>
#include <optional>
#include <nlohmann/json.hpp>
#include <thread>

#include "AppTestSupport.h"
#include "nimbrel/platform/Localization.h"
#include "nimbrel/platform/NavigationController.h"
#include "nimbrel/mail/EmailCell.h"
#include "nimbrel/mail/EmailDataCell.h"
#include "nimbrel/mail/EmailReadMessageRouter.h"
#include "nimbrel/mail/EmailReadMessageView.h"
#include "nimbrel/mail/EmailsListRouter.h"
#include "nimbrel/mail/EmailsListView.h"
#include "nimbrel/mail/MailBodyImporter.h"
#include "nimbrel/common/RemoteAddresses.h"
#include "nimbrel/mail/MainEmailsRouter.h"
#include "nimbrel/mail/MainEmailsView.h"
#include "nimbrel/platform/NavigationController.h"
#include "nimbrel/platform/Pasteboard.h"
#include "tolvane/platform/PreferencesStore.h"
#include "nimbrel/platform/StyledTextDocument.h"
#include "nimbrel/platform/UrlOpener.h"
#include "nimbrel/platform/Window.h"
#include "support/LoopbackServer.h"

namespace nimbrel {
namespace {

using json = nlohmann::json;
using tolvane::platform::PreferencesStore;
using namespace std::chrono_literals;

// The temporary-mail service: random mailboxes, and per login a listing and its messages.
class MailService {
 public:
  MailService() {
    server_.server().set_keep_alive_max_count(1);
    server_.server().Get("/api/v1/", [this](const httplib::Request& req, httplib::Response& res) {
      const std::string action = req.get_param_value("action");
      const std::string login = req.get_param_value("login");
      std::string body = "[]";
      int delay = 0;
      {
        std::lock_guard lock(mutex_);
        actions_.push_back(action + (login.empty() ? "" : " " + login));
        if (refusals_ > 0) {
          --refusals_;
          res.status = refusalStatus_;
          if (!retryAfter_.empty()) res.set_header("Retry-After", retryAfter_);
          res.set_content("busy", "text/plain");
          return;
        }
        if (action == "genRandomMailbox") {
          body = mailboxes_.dump();
        } else if (action == "getMessages") {
          json listing = json::array();
          for (const auto& m : messages_[login]) {
            listing.push_back({{"id", m["id"]}, {"from", m["from"]}, {"subject", m["subject"]}, {"date", m["date"]}});
          }
          body = listing.dump();
          delay = delays_[login];
        } else if (action == "readMessage") {
          for (const auto& m : messages_[login]) {
            if (std::to_string(m["id"].get<int>()) == req.get_param_value("id")) body = m.dump();
          }
          delay = readDelays_[req.get_param_value("id")];
        }
      }
      if (delay) std::this_thread::sleep_for(std::chrono::milliseconds(delay));
      res.set_content(body, "application/json");
    });
    server_.start();
    auto addresses = remoteAddresses();
    addresses.mail = server_.url("/api/v1/");
    servedHere_.emplace(addresses);
  }
  // The server's threads stop first: a request still in flight must not reach members already gone.
  ~MailService() {
    server_.stop();
    servedHere_.reset();
  }

  // Holds back the answer to reading message `id` by `ms` milliseconds.
  void setReadDelay(int id, int ms) {
    std::lock_guard lock(mutex_);
    readDelays_[std::to_string(id)] = ms;
  }
  void setMailboxes(std::vector<std::string> addresses) {
    std::lock_guard lock(mutex_);
    mailboxes_ = addresses;
  }
  void addMessage(const std::string& login, int id, const std::string& from, const std::string& body) {
    std::lock_guard lock(mutex_);
    messages_[login].push_back({{"id", id},
                                {"from", from},
                                {"subject", "s"},
                                {"date", "2021-03-04 05:06:07"},
                                {"attachments", json::array()},
                                {"body", body},
                                {"textBody", body},
                                {"htmlBody", body}});
  }
  // The next `count` requests are refused with `status` (and Retry-After, when given).
  void refuse(int count, int status, std::string retryAfter = {}) {
    std::lock_guard lock(mutex_);
    refusals_ = count;
    refusalStatus_ = status;
    retryAfter_ = std::move(retryAfter);
  }
  void setDelay(const std::string& login, int ms) {
    std::lock_guard lock(mutex_);
    delays_[login] = ms;
  }
  std::vector<std::string> actions() {
    std::lock_guard lock(mutex_);
    return actions_;
  }
  std::size_t count(const std::string& action) {
    auto all = actions();
    return static_cast<std::size_t>(std::count(all.begin(), all.end(), action));
  }

 private:
  test::LoopbackServer server_;
  std::optional<test::ScopedRemoteAddresses> servedHere_;
  std::mutex mutex_;
  json mailboxes_ = json::array();
  std::map<std::string, std::vector<json>> messages_;
  std::map<std::string, int> delays_;
  std::map<std::string, int> readDelays_;
  std::vector<std::string> actions_;
  int refusals_ = 0;
  int refusalStatus_ = 429;
  std::string retryAfter_;
};

std::vector<std::string> addressesOf(const std::vector<EmailsData>& list) {
  std::vector<std::string> out;
  for (const auto& e : list) out.push_back(e.emailAdress);
  return out;
}

// The mailboxes module in a navigation stack, as the mail tab holds it.
struct MailboxesScreen {
  MailboxesScreen() {
    MainEmailsConfigurator().registerModule(container);
    view = std::dynamic_pointer_cast<MainEmailsView>(container->resolve<MainEmailsViewProtocol>());
    navigation = platform::NavigationController::withRoot(view);
    navigation->view()->resize(390, 760);
    navigation->view()->show();
    navigation->appear(false);
  }
  ~MailboxesScreen() {
    navigation.reset();
    view.reset();
    container->removeAll();
    test::runPostedWork();
  }
  const std::vector<EmailsData>& rows() const { return view->presenter->emailsData(); }

  std::shared_ptr<Container> container = Container::make(ObjectScope::container);
  std::shared_ptr<MainEmailsView> view;
  std::shared_ptr<platform::NavigationController> navigation;
};

TEST(Mailboxes, FirstStartFetchesOneBatchStoresItInReceivedOrderAndShowsItSorted) {
  PreferencesStore::standard()->removeKey(kSavedEmailsKey);
  MailService service;
  service.setMailboxes({"zed@mail.test", "amy@mail.test", "kim@mail.test"});
  MailboxesScreen screen;
  EXPECT_TRUE(screen.view->refreshControl->isRefreshing());  // spinner while the list is empty
  ASSERT_TRUE(test::processEventsUntil([&] { return screen.rows().size() == 3; }));
  EXPECT_EQ(addressesOf(screen.rows()), (std::vector<std::string>{"amy@mail.test", "kim@mail.test", "zed@mail.test"}));
  EXPECT_EQ(PreferencesStore::standard()->stringListForKey(kSavedEmailsKey),
            (std::vector<std::string>{"zed@mail.test", "amy@mail.test", "kim@mail.test"}));
  EXPECT_EQ(service.count("genRandomMailbox"), 1u);
  ASSERT_TRUE(test::processEventsUntil([&] { return !screen.view->refreshControl->isRefreshing(); }));
  EXPECT_EQ(screen.view->tableView->numberOfRows(), 3);
  auto* cell = qobject_cast<EmailCell*>(screen.view->tableView->cellForRow(0));
  ASSERT_NE(cell, nullptr);
  EXPECT_EQ(cell->emailLabel->text(), QStringLiteral("amy@mail.test"));
  EXPECT_TRUE(cell->lastMessageLabel->plainText().isEmpty());
  EXPECT_EQ(cell->lastMessageCaptionLabel->text(), platform::localized("emptyEmailMessage"));
  EXPECT_EQ(cell->favoriteButton->image()->name(), QStringLiteral("favoritesInactive"));
  EXPECT_TRUE(cell->favoriteButton->image()->isTemplate());
}

TEST(Mailboxes, SavedAddressesAreReloadedAndShownAscendingWithCountAndPreview) {
  PreferencesStore::standard()->setStringList(kSavedEmailsKey, {"zoe-ann@mail.test", "bob@mail.test"});
  MailService service;
  service.addMessage("bob", 1, "shop@store.test", "<p>Your <b>code</b> is 42</p>");
  service.addMessage("bob", 2, "news@store.test", "<p>Second</p>");
  MailboxesScreen screen;
  ASSERT_TRUE(test::processEventsUntil([&] { return screen.rows().size() == 2; }));
  EXPECT_EQ(addressesOf(screen.rows()), (std::vector<std::string>{"bob@mail.test", "zoe-ann@mail.test"}));
  EXPECT_EQ(service.count("getMessages bob"), 1u);
  EXPECT_EQ(service.count("getMessages zoe-ann"), 1u);
  EXPECT_EQ(service.count("genRandomMailbox"), 0u);
  EXPECT_EQ(PreferencesStore::standard()->stringListForKey(kSavedEmailsKey),
            (std::vector<std::string>{"zoe-ann@mail.test", "bob@mail.test"}));

  // The data source has the rows a moment before the table has reloaded them.
  ASSERT_TRUE(test::processEventsUntil(
      [&] { return screen.view->tableView->numberOfRows() == 2 && screen.view->tableView->cellForRow(1) != nullptr; }));
  auto* cell = qobject_cast<EmailCell*>(screen.view->tableView->cellForRow(0));
  ASSERT_NE(cell, nullptr);
  EXPECT_EQ(cell->emailLabel->text(), QStringLiteral("bob@mail.test (2)"));
  const QString preview = cell->lastMessageLabel->plainText();
  EXPECT_TRUE(preview.startsWith(QStringLiteral("shop@store.test\nYour code is 42")) ||
              preview.startsWith(QStringLiteral("news@store.test\nSecond")))
      << preview.toStdString();
  EXPECT_EQ(cell->lastMessageCaptionLabel->text(), platform::localized("lastEmailMessage"));
  test::grabWidget(screen.navigation->view(), QStringLiteral("mailboxes"));

  // Copying the address line takes the address alone, hyphens and all.
  cell->emailLabel->copy();
  EXPECT_EQ(platform::Pasteboard::general().string(), QStringLiteral("bob@mail.test"));
  auto* other = qobject_cast<EmailCell*>(screen.view->tableView->cellForRow(1));
  ASSERT_NE(other, nullptr);
  EXPECT_EQ(other->emailLabel->text(), QStringLiteral("zoe-ann@mail.test"));
  other->emailLabel->copy();
  EXPECT_EQ(platform::Pasteboard::general().string(), QStringLiteral("zoe-ann@mail.test"));
}

TEST(Mailboxes, ASavedListThatCannotBeReadIsNeverReplacedByNewMailboxes) {
  PreferencesStore::standard()->setStringList(kSavedEmailsKey, {"kept@mail.test"});
  const auto file = PreferencesStore::standard()->path();
  const auto aside = file.string() + ".test-aside";
  // The file becomes unreadable (a folder stands where it was) while the user's data waits aside.
  PreferencesStore::closeSharedForTesting();
  std::filesystem::rename(file, aside);
  std::filesystem::create_directory(file);
  {
    MailService service;
    service.setMailboxes({"new1@mail.test", "new2@mail.test"});
    MailboxesScreen screen;
    ASSERT_TRUE(test::processEventsUntil([&] { return !screen.view->refreshControl->isRefreshing(); }));
    EXPECT_TRUE(screen.rows().empty());
    EXPECT_EQ(service.count("genRandomMailbox"), 0u);
    // The list says what happened: this device's saved data, not the server.
    auto* empty = qobject_cast<QLabel*>(screen.view->tableView->backgroundView());
    ASSERT_NE(empty, nullptr);
    EXPECT_EQ(empty->text(), QStringList({platform::localized("mailboxesUnavailable"),
                                          platform::localized("failureStorage"), platform::localized("pullToRetry")})
                                 .join(QLatin1Char('\n')));
  }
  EXPECT_TRUE(std::filesystem::is_directory(file));  // nothing was written in its place
  std::filesystem::remove(file);
  std::filesystem::rename(aside, file);
  PreferencesStore::closeSharedForTesting();
  EXPECT_EQ(PreferencesStore::standard()->stringListForKey(kSavedEmailsKey),
            std::vector<std::string>{"kept@mail.test"});
}

TEST(Mailboxes, TheSenderInThePreviewIsTextNeverMarkup) {
  const std::pair<std::string, std::string> senders[] = {
      {"acme", "Acme Cloud <security@acme-cloud.test>"},
      {"bank", "<a href=\"http://evil.test/\">Your Bank</a>"},
      {"amp", "Tom & Jerry &lt;b&gt;"},
  };
  std::vector<std::string> addresses;
  MailService service;
  for (const auto& [login, sender] : senders) {
    addresses.push_back(login + "@mail.test");
    service.addMessage(login, 1, sender, "<p>Code 7</p>");
  }
  PreferencesStore::standard()->setStringList(kSavedEmailsKey, addresses);
  MailboxesScreen screen;
  ASSERT_TRUE(test::processEventsUntil([&] {
    platform::TableView* table = screen.view->tableView;
    return table->numberOfRows() == 3 && table->cellForRow(0) && table->cellForRow(1) && table->cellForRow(2);
  }));
  // Rows are sorted by address: acme, amp, bank.
  const std::string shown[] = {senders[0].second, senders[2].second, senders[1].second};
  for (int row = 0; row < 3; ++row) {
    auto* cell = qobject_cast<EmailCell*>(screen.view->tableView->cellForRow(row));
    ASSERT_NE(cell, nullptr);
    ASSERT_TRUE(test::processEventsUntil([&] { return !cell->lastMessageLabel->plainText().isEmpty(); }));
    const QString preview = cell->lastMessageLabel->plainText();
    EXPECT_TRUE(preview.startsWith(QString::fromStdString(shown[row] + "\nCode 7"))) << preview.toStdString();
  }
}

TEST(Mailboxes, RefreshEmptiesAtOnceAndARacingLoadNeverMixesIntoTheNewList) {
  PreferencesStore::standard()->setStringList(kSavedEmailsKey, {"slow@mail.test", "fast@mail.test"});
  MailService service;
  service.setDelay("slow", 400);
  MailboxesScreen screen;
  // The first load is under way; "slow" has not answered.
  ASSERT_TRUE(test::processEventsUntil([&] { return service.count("getMessages slow") == 1; }));
  screen.view->refreshData();
  EXPECT_TRUE(screen.rows().empty());
  ASSERT_TRUE(test::processEventsUntil([&] { return service.count("getMessages slow") == 2; }));
  ASSERT_TRUE(test::processEventsUntil([&] { return screen.rows().size() == 2; }));
  ASSERT_TRUE(test::processEventsUntilQuiet());  // every answer of both loads has arrived
  EXPECT_EQ(addressesOf(screen.rows()), (std::vector<std::string>{"fast@mail.test", "slow@mail.test"}));
  EXPECT_EQ(screen.view->tableView->numberOfRows(), 2);
  EXPECT_FALSE(screen.view->refreshControl->isRefreshing());
}

TEST(Mailboxes, ClosedScreenDropsLateAnswersAndPrintsItsDeinitLine) {
  PreferencesStore::standard()->setStringList(kSavedEmailsKey, {"slow@mail.test"});
  MailService service;
  service.setDelay("slow", 200);
  const std::string out = test::captureStdout([&] {
    { MailboxesScreen screen; }
    EXPECT_TRUE(test::processEventsUntilQuiet());
  });
  EXPECT_NE(out.find("--- deinit MainEmailsView"), std::string::npos);
}

// The table gives its header back without a parent when it goes with the screen's view; a
// closed screen that showed rows must still take the header, its view and itself away.
TEST(Mailboxes, AClosedScreenThatShowedRowsLeavesNoWidgetBehind) {
  PreferencesStore::standard()->setStringList(kSavedEmailsKey, {"amy@mail.test", "bob@mail.test"});
  MailService service;
  std::weak_ptr<void> closed;
  std::vector<QPointer<QObject>> made;
  {
    MailboxesScreen screen;
    ASSERT_TRUE(test::processEventsUntil([&] { return screen.view->tableView->numberOfRows() == 2; }));
    // The table shows the header: it has taken it from the screen's view.
    ASSERT_TRUE(screen.view->sectionView);
    ASSERT_EQ(screen.view->sectionView->parentWidget(), screen.view->tableView->viewport());
    closed = screen.view;
    made = {screen.view->view(), screen.view->sectionView.data()};
  }
  EXPECT_TRUE(test::releasedWithWhatItMade(closed, made));
}

TEST(MailboxMessages, PreviewKeepsThreeHundredCharactersAndCutsTheThreeHundredAndFirst) {
  const std::string e = "\xC3\xA9";                             // one character, two bytes
  const std::string flag = "\xF0\x9F\x87\xA9\xF0\x9F\x87\xAA";  // one character, two code points
  struct Case {
    std::string text;
    std::string expected;
  } cases[] = {
      {std::string(300, 'a'), std::string(300, 'a')},
      {std::string(301, 'a'), std::string(300, 'a') + "..."},
      {"", ""},
      {[&] {
         std::string s;
         for (int i = 0; i < 300; ++i) s += e;
         return s;
       }(),
       [&] {
         std::string s;
         for (int i = 0; i < 300; ++i) s += e;
         return s;
       }()},
      {std::string(299, 'a') + flag + "b", std::string(299, 'a') + flag + "..."},
      {std::string(295, 'a') + "<b>bold</b>", std::string(295, 'a') + "<b>bo..."},
  };
  for (const auto& c : cases) EXPECT_EQ(EmailDataCell::previewText(c.text, 300), c.expected) << c.text.size();
}

// The messages screen pushed from the mailboxes router with a given mailbox.
struct MessagesScreen {
  explicit MessagesScreen(std::optional<EmailsData> mailbox) {
    EmailsListConfigurator().registerModule(container);
    if (mailbox)
      container->registerService<EmailsData>([m = *mailbox](Resolver&) { return std::make_shared<EmailsData>(m); });
    view = std::dynamic_pointer_cast<EmailsListView>(container->resolve<EmailsListViewProtocol>());
    auto root = std::make_shared<platform::ScreenController>();
    navigation = platform::NavigationController::withRoot(root);
    navigation->view()->resize(390, 760);
    navigation->view()->show();
    navigation->appear(false);
    navigation->pushViewController(view, false);
    test::runPostedWork();
  }
  ~MessagesScreen() {
    navigation.reset();
    view.reset();
    container->removeAll();
    test::runPostedWork();
  }
  std::shared_ptr<Container> container = Container::make(ObjectScope::container);
  std::shared_ptr<EmailsListView> view;
  std::shared_ptr<platform::NavigationController> navigation;
};

EmailsData::EmailData message(std::int64_t id, std::string sender, std::string body) {
  return {id, std::move(sender), {}, "s", std::move(body)};
}

TEST(MailboxMessages, OpensWithoutARequestAndTheTitleCopiesTheAddressWithANoticeForOneSecond) {
  MailService service;
  MessagesScreen screen(EmailsData(
      "box@mail.test", {message(1, "a@shop.test", "<p>one</p>"), message(2, "b@shop.test", std::string(301, 'x'))}));
  EXPECT_TRUE(service.actions().empty());
  ASSERT_EQ(screen.view->tableView->numberOfRows(), 2);
  auto* second = qobject_cast<EmailDataCell*>(screen.view->tableView->cellForRow(1));
  ASSERT_NE(second, nullptr);
  EXPECT_EQ(second->senderLabel->text(), platform::localized("lastEmailMessage") + QStringLiteral(" b@shop.test"));
  EXPECT_EQ(second->messageLabel->plainText(), QString(300, QLatin1Char('x')) + QStringLiteral("..."));
  EXPECT_EQ(screen.view->titleButton->title(), QStringLiteral("box@mail.test"));
  test::grabWidget(screen.navigation->view(), QStringLiteral("mailbox-messages"));

  screen.view->titleButton->click();
  EXPECT_EQ(platform::Pasteboard::general().string(), QStringLiteral("box@mail.test"));
  auto alert = screen.view->copiedAlert();
  ASSERT_TRUE(alert);
  EXPECT_EQ(alert->message(), platform::localized("emailCopied"));
  EXPECT_TRUE(alert->actions().empty());
  EXPECT_EQ(screen.view->presentedViewController(), alert);
  ASSERT_TRUE(test::processEventsUntil([&] { return !screen.view->presentedViewController(); }, 15s));
}

TEST(MailboxMessages, EmptyMailboxShowsTheEmptyStateUntilAReloadBringsMessages) {
  MailService service;
  MessagesScreen screen(EmailsData("box@mail.test", {}));
  EXPECT_EQ(screen.view->tableView->numberOfRows(), 0);
  auto* label = qobject_cast<QLabel*>(screen.view->tableView->backgroundView());
  ASSERT_NE(label, nullptr);
  EXPECT_EQ(label->text(), platform::localized("emptyEmailMessageCaption"));
  EXPECT_EQ(screen.view->tableView->separatorStyle(), platform::TableView::SeparatorStyle::none);

  service.addMessage("box", 7, "c@shop.test", "<p>arrived</p>");
  screen.view->refreshData();
  ASSERT_TRUE(test::processEventsUntil([&] { return screen.view->tableView->numberOfRows() == 1; }));
  EXPECT_EQ(screen.view->tableView->backgroundView(), nullptr);
  EXPECT_EQ(service.count("getMessages box"), 1u);
}

// The reads of a listing finish in any order; the screen shows the newest first every time.
TEST(MailboxMessages, ShowNewestFirstWhateverOrderTheReadsFinishIn) {
  MailService service;
  for (int id : {1, 2, 3}) service.addMessage("box", id, "shop@shop.test", "<p>message " + std::to_string(id) + "</p>");
  service.setReadDelay(3, 300);  // the newest is read last, the oldest second
  service.setReadDelay(1, 100);
  MessagesScreen screen(EmailsData("box@mail.test", {}));
  screen.view->refreshData();
  ASSERT_TRUE(test::processEventsUntil([&] { return screen.view->tableView->numberOfRows() == 3; }));
  std::vector<std::int64_t> ids;
  for (const auto& shown : screen.view->presenter->emails()->emails) ids.push_back(shown.id);
  EXPECT_EQ(ids, (std::vector<std::int64_t>{3, 2, 1}));
}

TEST(MailboxMessages, WithoutAMailboxTheTitleIsTheCaptionAndAReloadOnlyStopsTheSpinner) {
  MailService service;
  MessagesScreen screen(std::nullopt);
  EXPECT_EQ(screen.view->titleButton->title(), platform::localized("email_caption"));
  screen.view->refreshControl->beginRefreshing();
  screen.view->refreshData();
  ASSERT_TRUE(test::processEventsUntil([&] { return !screen.view->refreshControl->isRefreshing(); }));
  EXPECT_TRUE(service.actions().empty());
}

TEST(Reader, ShowsSenderAndRenderedBodyAndClosingOnlyDismisses) {
  MessagesScreen screen(EmailsData("box@mail.test", {message(1, "",
                                                             "<h1>Hi</h1><p>A <b>bold</b> and <i>quiet</i> word</p>"
                                                             "<ul><li>one</li><li>two</li></ul>"
                                                             "<p><a href=\"https://shop.test/x\">link</a>"
                                                             "<img src=\"http://127.0.0.1:1/pixel.png\"></p>")}));
  screen.view->presenter->openMessage(0);
  auto reader = std::dynamic_pointer_cast<EmailReadMessageView>(screen.view->presentedViewController());
  ASSERT_TRUE(reader);
  // An empty sender still gives the caption line and an empty second line.
  EXPECT_EQ(reader->titleLabel->text(), platform::localized("lastEmailMessage") + QStringLiteral("\n"));
  const QString text = reader->messageTextView->toPlainText();
  EXPECT_TRUE(text.contains(QStringLiteral("A bold and quiet word"))) << text.toStdString();
  EXPECT_TRUE(text.contains(QStringLiteral("one"))) << text.toStdString();
  EXPECT_EQ(
      reader->messageTextView->document()->resource(QTextDocument::ImageResource, QUrl("http://127.0.0.1:1/pixel.png")),
      QVariant());
  test::grabWidget(reader->view()->window(), QStringLiteral("reader"));

  std::weak_ptr<platform::ScreenController> weakReader = reader;
  reader->onPressedClose();
  reader.reset();
  ASSERT_TRUE(test::processEventsUntil([&] { return !screen.view->presentedViewController(); }));
  // The next message gets a fresh reader; the closed one goes with its registration.
  const std::string out = test::captureStdout([&] {
    screen.view->presenter->openMessage(0);
    test::processEventsUntil([&] { return weakReader.expired(); });
  });
  EXPECT_TRUE(weakReader.expired());
  EXPECT_NE(out.find("--- deinit EmailReadMessageView"), std::string::npos);
  EXPECT_NE(screen.view->presentedViewController(), nullptr);
}

// The open mailbox refreshes by itself: a message sent meanwhile shows at the top, marked new,
// with its code; the row the user reads does not move.
TEST(LiveMailbox, AMessageThatArrivesShowsWithoutAnyActionMarkedNewWithItsCode) {
  LiveRefresh::setInterval(1);
  MailService service;
  service.addMessage("box", 1, "a@shop.test", "<p>Welcome</p>");
  MessagesScreen screen(EmailsData("box@mail.test", {message(1, "a@shop.test", "<p>Welcome</p>")}));
  EXPECT_TRUE(screen.view->presenter->liveRefresh().running());
  // The service lists its newest message first.
  service.addMessage("box", 2, "no-reply@shop.test", "<p>Your code is 604931</p>");
  ASSERT_TRUE(test::processEventsUntil([&] { return screen.view->tableView->numberOfRows() == 2; }, 15s));
  // New mail shows at the top.
  const auto& shown = *screen.view->presenter->emails();
  ASSERT_EQ(shown.emails[0].id, 2);
  const int fresh = 0;
  auto* cell = qobject_cast<EmailDataCell*>(screen.view->tableView->cellForRow(fresh));
  ASSERT_NE(cell, nullptr);
  EXPECT_TRUE(screen.view->isNewMessage(fresh));
  EXPECT_TRUE(cell->newMark->isVisibleTo(cell));
  EXPECT_EQ(cell->codeChip->code(), QStringLiteral("604931"));
  EXPECT_FALSE(screen.view->isNewMessage(1 - fresh));

  // One click on the chip copies the code, with the copy notice.
  cell->codeChip->click();
  EXPECT_EQ(platform::Pasteboard::general().string(), QStringLiteral("604931"));
  auto alert = screen.view->copiedAlert();
  ASSERT_TRUE(alert);
  EXPECT_EQ(alert->message(), platform::localized("codeCopied"));
  ASSERT_TRUE(test::processEventsUntil([&] { return !screen.view->presentedViewController(); }, 15s));

  // Leaving the screen stops the reloads.
  screen.navigation->popViewController(false);
  EXPECT_FALSE(screen.view->presenter->liveRefresh().running());
  LiveRefresh::setInterval(LiveRefresh::kDefaultInterval);
}

TEST(LiveMailbox, RefusalsBackOffAndRetryAfterPutsTheNextRequestOff) {
  LiveRefresh::setInterval(1);
  MailService service;
  MessagesScreen screen(EmailsData("box@mail.test", {}));
  auto& live = screen.view->presenter->liveRefresh();
  // A failure: twice the interval.
  service.refuse(1, 500);
  ASSERT_TRUE(test::processEventsUntil([&] { return service.count("getMessages box") == 1 && !live.inFlight(); }, 15s));
  EXPECT_EQ(live.nextDelay(), 2s);
  // Then the service asks to wait: no request before its Retry-After.
  service.refuse(1, 429, "30");
  ASSERT_TRUE(test::processEventsUntil([&] { return service.count("getMessages box") == 2 && !live.inFlight(); }, 15s));
  EXPECT_EQ(live.nextDelay(), 30s);
  EXPECT_EQ(service.count("getMessages box"), 2u);
  // A pull still works, and its success brings the interval back.
  screen.view->refreshData();
  ASSERT_TRUE(test::processEventsUntil([&] { return service.count("getMessages box") == 3 && !live.inFlight(); }, 15s));
  EXPECT_EQ(live.nextDelay(), 1s);
  LiveRefresh::setInterval(LiveRefresh::kDefaultInterval);
}

TEST(LiveMailbox, APullWhileAReloadIsUnderWayAddsNoSecondRequest) {
  LiveRefresh::setInterval(0);  // only pulls
  MailService service;
  service.setDelay("box", 300);
  MessagesScreen screen(EmailsData("box@mail.test", {}));
  screen.view->refreshData();
  screen.view->refreshData();
  screen.view->refreshData();
  auto& live = screen.view->presenter->liveRefresh();
  ASSERT_TRUE(test::processEventsUntil([&] { return !live.inFlight(); }, 15s));
  EXPECT_EQ(service.count("getMessages box"), 1u);
  LiveRefresh::setInterval(LiveRefresh::kDefaultInterval);
}

TEST(Reader, ShowsTheCodeOfTheMessageAsAChipThatCopiesIt) {
  MessagesScreen screen(
      EmailsData("box@mail.test", {message(1, "no-reply@shop.test", "<p>Dein Bestätigungscode: <b>318 245</b></p>")}));
  screen.view->presenter->openMessage(0);
  auto reader = std::dynamic_pointer_cast<EmailReadMessageView>(screen.view->presentedViewController());
  ASSERT_TRUE(reader);
  ASSERT_TRUE(test::processEventsUntil([&] { return !reader->codeChip->code().isEmpty(); }));
  EXPECT_EQ(reader->codeChip->code(), QStringLiteral("318245"));
  reader->codeChip->click();
  EXPECT_EQ(platform::Pasteboard::general().string(), QStringLiteral("318245"));
  auto notice = std::dynamic_pointer_cast<platform::AlertController>(reader->presentedViewController());
  ASSERT_TRUE(notice);
  EXPECT_EQ(notice->message(), platform::localized("codeCopied"));
  reader->onPressedClose();
}

TEST(Reader, ShowsACodeThatIsOnlyInTheSubjectAsTheMailboxRowDoes) {
  MessagesScreen screen(EmailsData(
      "box@mail.test", {{1, "no-reply@shop.test", {}, "Your code 661204", "<p>Welcome aboard, see you soon</p>"}}));
  auto* row = qobject_cast<EmailDataCell*>(screen.view->tableView->cellForRow(0));
  ASSERT_NE(row, nullptr);
  EXPECT_EQ(row->codeChip->code(), QStringLiteral("661204"));
  screen.view->presenter->openMessage(0);
  auto reader = std::dynamic_pointer_cast<EmailReadMessageView>(screen.view->presentedViewController());
  ASSERT_TRUE(reader);
  ASSERT_TRUE(test::processEventsUntil([&] { return !reader->codeChip->code().isEmpty(); }));
  EXPECT_EQ(reader->codeChip->code(), QStringLiteral("661204"));
  EXPECT_TRUE(reader->codeChip->isVisibleTo(reader->view()));
  reader->onPressedClose();
}

// A mail body larger than the importer takes at once: many paragraphs and a last word to find.
std::string longBody(const std::string& last) {
  std::string body;
  while (body.size() <= MailBodyImporter::kImmediateBytes) body += "<p>Lorem <b>ipsum</b> dolor sit amet.</p>";
  return body + "<p>" + last + "</p>";
}

TEST(LongMail, TheReaderImportsALongBodyOffTheMainThreadAndShowsItWhenReady) {
  MessagesScreen screen(EmailsData("box@mail.test", {message(1, "a@shop.test", longBody("The end"))}));
  screen.view->presenter->openMessage(0);
  auto reader = std::dynamic_pointer_cast<EmailReadMessageView>(screen.view->presentedViewController());
  ASSERT_TRUE(reader);
  EXPECT_TRUE(reader->messageTextView->toPlainText().isEmpty());  // not yet: the window stays free
  ASSERT_TRUE(test::processEventsUntil([&] { return reader->messageTextView->toPlainText().endsWith("The end"); }));
  EXPECT_TRUE(reader->messageTextView->toPlainText().startsWith(QStringLiteral("Lorem ipsum dolor sit amet.")));
  test::grabWidget(reader->view()->window(), QStringLiteral("reader-long"));
}

TEST(LongMail, TheMailboxCellShowsTheStartOfALongLastMessageAtOnce) {
  // Two-byte characters all through, so that the cut falls between the bytes of one.
  std::string body = "<p>Grüße";
  while (body.size() <= 2 * MailBodyImporter::kImmediateBytes) body += " äöü";
  body += " Unsubscribe</p>";
  PreferencesStore::standard()->setStringList(kSavedEmailsKey, {"long@mail.test"});
  MailService service;
  service.addMessage("long", 1, "news@store.test", body);
  MailboxesScreen screen;
  ASSERT_TRUE(test::processEventsUntil(
      [&] { return screen.view->tableView->numberOfRows() == 1 && screen.view->tableView->cellForRow(0); }));
  auto* cell = qobject_cast<EmailCell*>(screen.view->tableView->cellForRow(0));
  ASSERT_NE(cell, nullptr);
  const QString preview = cell->lastMessageLabel->plainText();
  EXPECT_TRUE(preview.startsWith(QStringLiteral("news@store.test\nGrüße äöü"))) << preview.toStdString();
  EXPECT_FALSE(preview.contains(QStringLiteral("Unsubscribe")));
  EXPECT_EQ(cell->lastMessageCaptionLabel->text(), platform::localized("lastEmailMessage"));
  test::grabWidget(screen.navigation->view(), QStringLiteral("mailboxes-long"));
}

TEST(LongMail, TheImporterDeliversOnTheMainThreadAndOnlyItsNewestImport) {
  std::vector<std::string> shown;
  bool offMain = false;
  auto record = [&](std::optional<tolvane::StyledText> styled) {
    offMain |= QThread::currentThread() != qApp->thread();
    shown.push_back(styled ? styled->text : "(none)");
  };
  {
    MailBodyImporter importer;
    EXPECT_TRUE(importer.import("<p>short</p>", record));  // at once
    EXPECT_EQ(shown, (std::vector<std::string>{"short"}));
    EXPECT_FALSE(importer.import(longBody("first"), record));
    EXPECT_EQ(shown.size(), 1u);
    ASSERT_TRUE(test::processEventsUntil([&] { return shown.size() == 2; }));
    EXPECT_TRUE(shown.back().ends_with("first"));

    // A newer import replaces one still running (a cell reused for another mailbox).
    EXPECT_FALSE(importer.import(longBody("replaced"), record));
    EXPECT_TRUE(importer.import("<p>newest</p>", record));
    // Wait for an import started after the replaced one: by then that one has usually been
    // delivered, and must have been dropped.
    bool probeDone = false;
    MailBodyImporter probe;
    probe.import(longBody("probe"), [&](auto) { probeDone = true; });
    ASSERT_TRUE(test::processEventsUntil([&] { return probeDone; }));
    EXPECT_EQ(shown.back(), "newest");

    // Nor does an import reach a widget that is gone.
    EXPECT_FALSE(importer.import(longBody("gone"), record));
  }
  bool probeDone = false;
  MailBodyImporter probe;
  probe.import(longBody("probe"), [&](auto) { probeDone = true; });
  ASSERT_TRUE(test::processEventsUntil([&] { return probeDone; }));
  EXPECT_EQ(shown.back(), "newest");
  EXPECT_FALSE(offMain);
}

TEST(Reader, WithoutARegisteredMessageOpensEmpty) {
  auto container = Container::make(ObjectScope::container);
  EmailReadMessageConfigurator().registerModule(container);
  auto reader = std::dynamic_pointer_cast<EmailReadMessageView>(container->resolve<EmailReadMessageViewProtocol>());
  ASSERT_TRUE(reader);
  reader->loadViewIfNeeded();
  EXPECT_TRUE(reader->titleLabel->text().isEmpty());
  EXPECT_TRUE(reader->messageTextView->toPlainText().isEmpty());
  reader.reset();
  container->removeAll();
}

TEST(Reader, OnlyClickedWebAndMailLinksReachTheBrowser) {
  std::vector<QUrl> opened;
  platform::UrlOpener::setHandlerForTesting([&](const QUrl& url) {
    opened.push_back(url);
    return true;
  });
  platform::StyledTextView view;
  const char* links[] = {"https://shop.test/a", "http://shop.test/b",  "mailto:help@shop.test",
                         "file:///etc/passwd",  "javascript:alert(1)", "#top",
                         "relative/page",       "smb://host/share"};
  for (const char* link : links) view.activateLink(QUrl(QString::fromLatin1(link)));
  platform::UrlOpener::setHandlerForTesting({});
  EXPECT_EQ(opened, (std::vector<QUrl>{QUrl("https://shop.test/a"), QUrl("http://shop.test/b"),
                                       QUrl("mailto:help@shop.test")}));
}

// Pictures of the mailboxes, a mailbox's messages and the reader in light and dark, in a window
// as the application shows them; written out when NIMBREL_SCREENSHOT_DIR is set.
TEST(MailScreensPictures, LightAndDark) {
  MailService service;
  service.addMessage("jane.doe", 1, "no-reply@shop.test",
                     "<p>Your confirmation code is <b>482913</b>.</p><p>It expires in ten minutes.</p>");
  service.addMessage("jane.doe", 2, "news@travel.test",
                     "<h2>Welcome aboard</h2><p>Thanks for signing up. Here is what you can do next:</p>"
                     "<ul><li>Complete your profile</li><li>Book your first trip</li></ul>"
                     "<p>Questions? <a href=\"https://travel.test/help\">Visit our help pages</a>.</p>");
  service.addMessage("quiet.fox", 3, "team@forum.test", "<p>Please confirm your address to finish signing up.</p>");
  for (auto [appearance, shade, suffix] : {std::tuple{platform::Appearance::light, test::Shade::light, "light"},
                                           std::tuple{platform::Appearance::dark, test::Shade::dark, "dark"}}) {
    PreferencesStore::standard()->setStringList(kSavedEmailsKey,
                                                {"quiet.fox@mail.test", "jane.doe@mail.test", "mark-92@mail.test"});
    auto container = Container::make(ObjectScope::container);
    MainEmailsConfigurator().registerModule(container);
    auto view = std::dynamic_pointer_cast<MainEmailsView>(container->resolve<MainEmailsViewProtocol>());
    ASSERT_TRUE(view);
    auto navigation = platform::NavigationController::withRoot(view);
    platform::Window window{QRect(0, 0, 390, 760)};
    window.setOverrideUserInterfaceStyle(appearance);
    window.setRootViewController(navigation);
    window.makeKeyAndVisible();
    ASSERT_TRUE(test::processEventsUntil([&] {
      const auto& rows = view->presenter->emailsData();
      return rows.size() == 3 && rows[0].emails.size() == 2;
    }));
    test::runPostedWork();
    EXPECT_EQ(test::shadeOf(test::grabWidget(window.widget(), QStringLiteral("mailboxes-") + suffix)), shade);

    view->didSelectRow(*view->tableView, 0);
    // The picture waits until the pushed screen has come to rest with every message on a row.
    std::shared_ptr<EmailsListView> messages;
    ASSERT_TRUE(test::processEventsUntil([&] {
      messages = std::dynamic_pointer_cast<EmailsListView>(navigation->topViewController());
      if (!messages || !messages->tableView || !messages->presenter->emails()) return false;
      const auto rows = messages->tableView->visibleRows();
      return !rows.empty() && rows.size() == messages->presenter->emails()->emails.size() &&
             messages->tableView->cellForRow(rows.back()) != nullptr &&
             messages->view()->mapTo(window.widget(), QPoint(0, 0)).x() == 0;
    }));
    EXPECT_EQ(test::shadeOf(test::grabWidget(window.widget(), QStringLiteral("mailbox-messages-") + suffix)), shade);

    const auto& shown = messages->presenter->emails()->emails;
    const int withCode = !shown.empty() && shown[0].id == 1 ? 0 : 1;  // the one with a code
    messages->presenter->openMessage(withCode);
    std::shared_ptr<EmailReadMessageView> reader;
    ASSERT_TRUE(test::processEventsUntil([&] {
      reader = std::dynamic_pointer_cast<EmailReadMessageView>(messages->presentedViewController());
      if (!reader || !reader->view()->isVisible() || !reader->view()->parentWidget()) return false;
      // At rest once it has slid up from below: its bottom meets the window's.
      return reader->view()->geometry().bottom() == reader->view()->parentWidget()->rect().bottom();
    }));
    ASSERT_TRUE(test::processEventsUntil([&] { return !reader->codeChip->code().isEmpty(); }));
    EXPECT_EQ(test::shadeOf(test::grabWidget(reader->view()->window(), QStringLiteral("reader-") + suffix)), shade);
    reader.reset();

    messages.reset();
    window.setRootViewController(nullptr);
    navigation.reset();
    view.reset();
    container->removeAll();
    test::runPostedWork();
  }
  PreferencesStore::standard()->removeKey(kSavedEmailsKey);
}

}  // namespace
}  // namespace nimbrel
