// SPDX-FileCopyrightText: 2026 The Nimbrel developers
// SPDX-License-Identifier: Apache-2.0

// The list screens: numbers, a number's messages, mailboxes and a mailbox's messages.
// - Every row sizes to its content, in light and dark, in English and German, with rows of one
//   line, of ten lines and with a long unbroken address: every label on a visible row gets the
//   height its text needs at its width, stays inside its row, and rows of different content
//   differ in height.
// - A long press that opens the Copy menu leaves its row as it was; Alt+Left after a notice
//   goes back; the star shows the favourite read once per merge.
// - A source that cannot be reached leaves what was shown and says so.
#include <gtest/gtest.h>

#include <QAccessible>
#include <QApplication>
#include <QClipboard>
#include <QLabel>
#include <QMenu>
#include <QPushButton>
#include <QtTest/QTest>
#include <mutex>
#include <optional>
#include <set>
#include <nlohmann/json.hpp>

#include "AppTestSupport.h"
#include "nimbrel/common/RemoteAddresses.h"
#include "nimbrel/mail/EmailsListRouter.h"
#include "nimbrel/mail/EmailsListView.h"
#include "nimbrel/mail/MailService.h"
#include "nimbrel/mail/MainEmailsRouter.h"
#include "nimbrel/mail/MainEmailsView.h"
#include "nimbrel/numbers/MainNumbersInteractor.h"
#include "nimbrel/numbers/MainNumbersRouter.h"
#include "nimbrel/numbers/MainNumbersView.h"
#include "nimbrel/numbers/SMSListInteractor.h"
#include "nimbrel/numbers/SMSListRouter.h"
#include "nimbrel/numbers/SMSListView.h"
#include "nimbrel/numbers/TelefonCell.h"
#include "nimbrel/platform/AlertController.h"
#include "nimbrel/platform/CharacterEntities.h"
#include "nimbrel/platform/ElidedLabel.h"
#include "nimbrel/platform/TabBarController.h"
#include "nimbrel/common/TapAndCopyLabel.h"
#include "nimbrel/platform/Localization.h"
#include "nimbrel/platform/NavigationController.h"
#include "nimbrel/platform/SelectableText.h"
#include "nimbrel/platform/StyledTextDocument.h"
#include "nimbrel/platform/Window.h"
#include "support/LoopbackServer.h"
#include "support/SimProcess.h"
#include "tolvane/support/StringHelpers.h"
#include "tolvane/platform/PreferencesStore.h"

namespace nimbrel {
namespace {

using namespace std::chrono_literals;
using tolvane::ServerType;
using tolvane::TelefonData;

// Texts of very different lengths; every one carries a marker to find its row by.
const std::string kOneLine = "ONELINE code 4711";
const std::string kTenLines = [] {
  std::string text = "TENLINES";
  for (int i = 1; i < 10; ++i) text += "\nline " + std::to_string(i) + " of a message with several lines";
  return text;
}();
// 19 letters plus 60 'x' make a 79-character run with no space or hyphen, so a word-wrapping label
// finds no break point inside it and the row must still keep it within its width.
const std::string kLongLocalPart = "longunbrokenaddress" + std::string(60, 'x');

// The text of a label as the user would read it (styled labels hold their text elsewhere).
QString textOf(QWidget* label) {
  // Only these three label kinds are recognised, the same three isLabel accepts; any other widget
  // yields an empty QString.
  if (auto* plain = qobject_cast<QLabel*>(label)) return plain->text();
  if (auto* styled = qobject_cast<platform::StyledTextLabel*>(label)) return styled->plainText();
  if (auto* selectable = qobject_cast<platform::SelectableText*>(label)) return selectable->text();
  return {};
}

// The height the label's text needs at the label's width.
int requiredHeight(QWidget* label) {
  // The label's current width is used, so the label must already be laid out before its height is
  // judged.
  const int width = label->width();
  // heightForWidth answers -1 when the widget has no width-dependent height; that is kept as -1
  // here so the next line can fall back.
  const int byWidth = label->hasHeightForWidth() ? label->heightForWidth(width) : -1;
  // Example: a wrapping label whose text needs 48 pixels at its width gives 48; a non-wrapping
  // QLabel gives -1 from heightForWidth and so its sizeHint height.
  return byWidth >= 0 ? byWidth : label->sizeHint().height();
}

// One visible table row as seen on screen: the cell's height and the texts of its visible labels,
// each followed by '|', so labels "A" and "B" give "A|B|".
struct Row {
  int height = 0;
  QString text;
};

// Matches the label kinds textOf can read; the checks and row texts below consider only widgets
// that pass here.
bool isLabel(QWidget* widget) {
  return qobject_cast<QLabel*>(widget) != nullptr || qobject_cast<platform::StyledTextLabel*>(widget) != nullptr ||
         qobject_cast<platform::SelectableText*>(widget) != nullptr;
}

// The visible rows with their heights and texts.
std::vector<Row> visibleRowsOf(platform::TableView* table) {
  // Collects rows without checking anything; used where a test only needs texts or heights, for
  // instance while waiting for content to arrive.
  std::vector<Row> rows;
  for (int row : table->visibleRows()) {
    platform::TableViewCell* cell = table->cellForRow(row);
    // A row listed as visible may not have a cell yet; such a row is left out, so the result can
    // be shorter than visibleRows().
    if (cell == nullptr) continue;
    Row seen{cell->height(), {}};
    for (QWidget* label : cell->findChildren<QWidget*>()) {
      // isVisibleTo(cell) ignores labels hidden within the cell even if the whole window is off
      // screen, so hidden placeholder labels do not add text.
      if (isLabel(label) && label->isVisibleTo(cell)) seen.text += textOf(label) + QLatin1Char('|');
    }
    rows.push_back(seen);
  }
  return rows;
}

// Checks every label of every visible row; returns the rows with their heights and texts.
std::vector<Row> checkVisibleRows(platform::TableView* table, const std::string& where) {
  // Posted layout requests are delivered first so label geometries match their current texts
  // before they are measured; without this a label could still carry its size from before the text
  // changed.
  QApplication::sendPostedEvents(nullptr, QEvent::LayoutRequest);
  QApplication::processEvents();
  for (int row : table->visibleRows()) {
    platform::TableViewCell* cell = table->cellForRow(row);
    if (cell == nullptr) continue;
    for (QWidget* label : cell->findChildren<QWidget*>()) {
      // Hidden labels are skipped: their geometry is not laid out for the row and would report
      // false overflows.
      if (!isLabel(label) || !label->isVisibleTo(cell)) continue;
      const QString text = textOf(label);
      // The failure message names the row, the label's object name and the first 40 characters of
      // its text, enough to find the case among the four looks.
      const std::string what = where + " row " + std::to_string(row) + " label " + label->objectName().toStdString() +
                               " \"" + text.left(40).toStdString() + "\"";
      // The label is at least as tall as its text needs at its own width, so no wrapped line is
      // cut off at the bottom.
      EXPECT_LE(requiredHeight(label), label->height()) << what;
      // The label's rectangle is mapped into the cell's coordinates so containment is checked
      // against the cell, whatever widgets lie between them.
      const QRect inCell(label->mapTo(cell, QPoint(0, 0)), label->size());
      // A label that sticks out of its row, for example a ten-line text in a row sized for one
      // line, fails here with both rectangles printed.
      EXPECT_TRUE(cell->rect().contains(inCell))
          << what << " at " << inCell.x() << "," << inCell.y() << " " << inCell.width() << "x" << inCell.height()
          << " in " << cell->width() << "x" << cell->height();
      // Only non-wrapping QLabels get a width check: their minimum size hint is the width the text
      // needs on one line, so a narrower label would clip it sideways.
      if (auto* plain = qobject_cast<QLabel*>(label); plain != nullptr && !plain->wordWrap()) {
        EXPECT_LE(plain->minimumSizeHint().width(), plain->width()) << what;
      }
    }
  }
  // The rows are read again after the checks so callers can compare heights between rows with the
  // same layout that was just checked.
  return visibleRowsOf(table);
}

// Returns the height of the first row whose joined text contains the marker.
int heightOfRowWith(const std::vector<Row>& rows, const QString& marker) {
  for (const Row& row : rows) {
    if (row.text.contains(marker)) return row.height;
  }
  // A missing marker is a non-fatal failure, so the test goes on and reports its other findings;
  // the -1 returned is never a real height.
  ADD_FAILURE() << "no visible row shows " << marker.toStdString();
  return -1;
}

// One-line rows are lower than ten-line rows.
void expectHeightsFollowContent(const std::vector<Row>& rows, const std::string& where) {
  // The markers are the first words of kOneLine and kTenLines, or of the bodies built from them,
  // so each test's rows can be found by content whatever their order.
  const int one = heightOfRowWith(rows, QStringLiteral("ONELINE"));
  const int ten = heightOfRowWith(rows, QStringLiteral("TENLINES"));
  // A one-line row must be strictly lower; equal heights mean the rows do not size to their
  // content.
  EXPECT_LT(one, ten) << where;
}

// A module's root screen in a navigation stack inside a phone-sized window.
struct Shown {
  // Each Shown has its own container, so a module registered here shares no objects with another
  // test.
  std::shared_ptr<Container> container = Container::make(ObjectScope::container);
  std::shared_ptr<platform::NavigationController> navigation;
  platform::Window window{QRect(0, 0, 390, 844)};

  // Takes the module's root screen and wraps it in a fresh navigation stack, so pushes made by the
  // screen land in shown.navigation.
  void show(const std::shared_ptr<platform::ScreenController>& root, platform::Appearance appearance) {
    navigation = platform::NavigationController::withRoot(root);
    // The appearance is set before the root is installed and the window shown, so the first layout
    // and paint already use it.
    window.setOverrideUserInterfaceStyle(appearance);
    window.setRootViewController(navigation);
    window.makeKeyAndVisible();
  }
  // The navigation stack is released before the container's registrations are removed, and posted
  // work is then run so deferred deletions happen while the window member, destroyed after this
  // body, still exists.
  ~Shown() {
    navigation.reset();
    container->removeAll();
    test::runPostedWork();
  }
};

// The mail service on loopback: the listings and messages of the saved mailboxes.
class MailFixture {
 public:
  // The messages are keyed by mailbox login; the handler below captures this object, so the
  // fixture must outlive every request the server still handles.
  explicit MailFixture(std::map<std::string, nlohmann::json> messagesByLogin) : messages_(std::move(messagesByLogin)) {
    // Answers two actions: getMessages gives a summary per message of the login, readMessage gives
    // the whole message with the matching id; an unknown login or action gets an empty JSON array.
    server_.server().Get("/api/", [this](const httplib::Request& req, httplib::Response& res) {
      const std::string action = req.get_param_value("action");
      nlohmann::json answer = nlohmann::json::array();
      auto it = messages_.find(req.get_param_value("login"));
      if (it != messages_.end() && action == "getMessages") {
        for (const auto& m : it->second) {
          // Summaries carry only id, sender, subject and date, so a body reaches the screen only
          // through a later readMessage request.
          answer.push_back({{"id", m["id"]}, {"from", m["from"]}, {"subject", m["subject"]}, {"date", m["date"]}});
        }
      } else if (it != messages_.end() && action == "readMessage") {
        for (const auto& m : it->second) {
          // The id parameter arrives as text and is compared with the stored number as text; if
          // none matches, the answer stays the empty array.
          if (std::to_string(m["id"].get<int>()) == req.get_param_value("id")) answer = m;
        }
      }
      res.set_content(answer.dump(), "application/json");
    });
    // The server is started first so its url() is known before the mail address is pointed at it.
    server_.start();
    auto addresses = remoteAddresses();
    addresses.mail = server_.url("/api/");
    // The overridden addresses apply for as long as servedHere_ holds them; screens created
    // afterwards reach this server for mail.
    servedHere_.emplace(addresses);
  }
  // The server's threads stop first: a request still in flight must not reach members already gone.
  ~MailFixture() {
    server_.stop();
    servedHere_.reset();
  }

 private:
  // Declared before server_, so it is destroyed after the server; the handler reads it from server
  // threads.
  std::map<std::string, nlohmann::json> messages_;
  test::LoopbackServer server_;
  std::optional<test::ScopedRemoteAddresses> servedHere_;
};

// Builds a complete message with the same body as plain, text and HTML fields, a fixed date,
// subject "s" and no attachments, for a service that answers both listing and reading.
nlohmann::json listed(int id, const std::string& from, const std::string& body) {
  return {{"id", id},
          {"from", from},
          {"subject", "s"},
          {"date", "2021-03-04 05:06:07"},
          {"attachments", nlohmann::json::array()},
          {"body", body},
          {"textBody", body},
          {"htmlBody", body}};
}

// One look of a ListRows run: light or dark, and the language whose translations are installed.
struct Look {
  platform::Appearance appearance;
  const char* language;
  // Example: {Appearance::dark, "de"} gives "dark-de", used in failure messages and picture names.
  std::string name() const {
    return std::string(appearance == platform::Appearance::dark ? "dark" : "light") + "-" + language;
  }
};

class ListRows : public testing::TestWithParam<Look> {
 protected:
  // Installs the case's translations and prepares shared stored state before every test of the
  // suite.
  void SetUp() override {
    platform::installTranslations(QLocale(QString::fromLatin1(GetParam().language)));
    // The attention flag is set in the shared preferences store, as every numbers test in this
    // file does before showing the numbers screen.
    tolvane::platform::PreferencesStore::standard()->setBool(MainNumbersView::kAttentionKey, true);
    // Stores a record with an empty number over whatever an earlier test saved, so the favourite
    // read by the numbers screen starts out empty.
    TelefonData::saveData(TelefonData("", "", "", {}, ServerType::sim7));
  }
  // English is restored so tests outside this suite do not run in the last parameter's language.
  void TearDown() override { platform::installTranslations(QLocale(QStringLiteral("en"))); }
  // Example: where("numbers") in the dark German run gives "numbers dark-de".
  std::string where(const char* screen) const { return std::string(screen) + " " + GetParam().name(); }
};

TEST_P(ListRows, Numbers) {
  Shown shown;
  MainNumbersConfigurator().registerModule(shown.container);
  // The container hands out protocol pointers; the casts reach the concrete view and interactor
  // for their table and merge methods.
  auto view = std::dynamic_pointer_cast<MainNumbersView>(shown.container->resolve<MainNumbersViewProtocol>());
  auto interactor =
      std::dynamic_pointer_cast<MainNumbersInteractor>(shown.container->resolve<MainNumbersInteractorProtocol>());
  shown.show(view, GetParam().appearance);
  const std::vector<TelefonDataPtr> numbers = {
      TelefonData::make("+447400123456", "44", "/gb", {{"BANK", kOneLine}}, ServerType::sim7),
      TelefonData::make("+12025550143", "1", "/us", {{"SHOP", kTenLines}}, ServerType::onlineSim),
      TelefonData::make("+4915112345678", "49", "/de", {{"", "ONELONG" + kLongLocalPart}}, ServerType::smsOnline),
  };
  // The screen's first load empties the list; the rows come after it.
  interactor->mergeTelefons(numbers);
  ASSERT_TRUE(test::processEventsUntil([&] { return interactor->telefonsData().empty(); }));
  interactor->mergeTelefons(numbers);
  // All three rows must be visible before measuring, so the ten-line row is checked alongside the
  // others rather than scrolled away.
  ASSERT_TRUE(test::processEventsUntil([&] { return view->tableView->visibleRows().size() == 3; }));
  const auto rows = checkVisibleRows(view->tableView, where("numbers"));
  expectHeightsFollowContent(rows, where("numbers"));
  // The window's picture is taken under a name such as "rows-numbers-light-en", one per look.
  test::grabWidget(shown.window.widget(), QString::fromStdString("rows-numbers-" + GetParam().name()));
}

TEST_P(ListRows, MessagesOfANumber) {
  Shown shown;
  // One number with three messages: one sent from the number itself, the ten-line text and a
  // sender with the long unbroken run in its body.
  auto record = TelefonData::make(
      "+447400123456", "44", "/gb",
      {{"+447400123456", kOneLine}, {"BANK", kTenLines}, {"LONGSENDER", "ONELONG" + kLongLocalPart}}, ServerType::sim7);
  MainNumbersConfigurator().registerModule(shown.container);
  auto numbers = std::dynamic_pointer_cast<MainNumbersView>(shown.container->resolve<MainNumbersViewProtocol>());
  shown.show(numbers, GetParam().appearance);
  auto numbersInteractor =
      std::dynamic_pointer_cast<MainNumbersInteractor>(shown.container->resolve<MainNumbersInteractorProtocol>());
  numbersInteractor->mergeTelefons({record});
  // The first merge is followed by waiting for the list to be emptied by the screen's own first
  // load, then merged again, the same order Numbers uses.
  ASSERT_TRUE(test::processEventsUntil([&] { return numbersInteractor->telefonsData().empty(); }));
  numbersInteractor->mergeTelefons({record});
  // Selecting row 0 opens that number's messages, pushing an SMSListView onto the navigation
  // stack.
  numbers->presenter->didSelectTelefon(0);
  std::shared_ptr<SMSListView> messages;
  ASSERT_TRUE(test::processEventsUntil([&] {
    messages = std::dynamic_pointer_cast<SMSListView>(shown.navigation->topViewController());
    // Rows there and the push over (the screen no longer slides in).
    return messages && messages->tableView->visibleRows().size() == 3 &&
           messages->view()->mapTo(shown.window.widget(), QPoint(0, 0)).x() == 0;
  }));
  const auto rows = checkVisibleRows(messages->tableView, where("messages"));
  expectHeightsFollowContent(rows, where("messages"));
  test::grabWidget(shown.window.widget(), QString::fromStdString("rows-messages-" + GetParam().name()));
}

TEST_P(ListRows, Mailboxes) {
  // Three saved mailboxes whose parts before "@" are the logins the MailFixture below answers for.
  const std::string shortBox = "a-one@mail.test";
  const std::string tenBox = "b-ten@mail.test";
  const std::string longBox = "c" + kLongLocalPart + "@mail.test";
  tolvane::platform::PreferencesStore::standard()->setStringList(kSavedEmailsKey, {shortBox, tenBox, longBox});
  std::string tenLineBody = "TENLINES";
  for (int i = 1; i < 10; ++i) tenLineBody += "<br>line " + std::to_string(i);
  // The fixture is created before Shown, so it is destroyed after the screen, and the screen's
  // requests find the server still running.
  MailFixture mail({{"a-one", nlohmann::json::array({listed(1, "shop@store.test", "ONELINE")})},
                    {"b-ten", nlohmann::json::array({listed(2, "shop@store.test", tenLineBody)})},
                    {"c" + kLongLocalPart, nlohmann::json::array({listed(3, "x@store.test", "hi")})}});
  Shown shown;
  MainEmailsConfigurator().registerModule(shown.container);
  auto view = std::dynamic_pointer_cast<MainEmailsView>(shown.container->resolve<MainEmailsViewProtocol>());
  shown.show(view, GetParam().appearance);
  // Waits until all three mailboxes have rows on screen and the first refresh has ended.
  ASSERT_TRUE(test::processEventsUntil([&] {
    return view->tableView->numberOfRows() == 3 && view->tableView->visibleRows().size() == 3 &&
           !view->refreshControl->isRefreshing();
  }));
  // Every preview has arrived: the body of the ten-line message reads in its row.
  ASSERT_TRUE(test::processEventsUntil([&] {
    const auto rows = visibleRowsOf(view->tableView);
    return std::any_of(rows.begin(), rows.end(),
                       [](const Row& row) { return row.text.contains(QStringLiteral("line 9")); });
  }));
  const auto rows = checkVisibleRows(view->tableView, where("mailboxes"));
  expectHeightsFollowContent(rows, where("mailboxes"));
  test::grabWidget(shown.window.widget(), QString::fromStdString("rows-mailboxes-" + GetParam().name()));
  // The saved mailboxes are removed so later tests start without them.
  tolvane::platform::PreferencesStore::standard()->removeKey(kSavedEmailsKey);
}

TEST_P(ListRows, MessagesOfAMailbox) {
  std::string tenLineBody = "TENLINES";
  for (int i = 1; i < 10; ++i) tenLineBody += "<br>line " + std::to_string(i);
  Shown shown;
  EmailsListConfigurator().registerModule(shown.container);
  // Four messages: one line, ten lines, a sender with the unbroken run, and a fourth whose sender
  // and body are not in Latin script.
  const EmailsData mailbox("box@mail.test", {{1, "shop@store.test", {}, "s", "ONELINE"},
                                             {2, "news@store.test", {}, "s", tenLineBody},
                                             {3, kLongLocalPart + "@store.test", {}, "s", "ONELONG"},
                                             // Japanese needs a CJK font: no empty boxes.
                                             {4,
                                              "\u5c71\u7530\u592a\u90ce",
                                              {},
                                              "s",
                                              "\u78ba\u8a8d\u30b3\u30fc\u30c9\u306f 482913 \u3067\u3059\u3002"
                                              "\u3054\u5229\u7528\u3042\u308a\u304c\u3068\u3046\u3054\u3056"
                                              "\u3044\u307e\u3059\u3002"}});
  // The mailbox is registered as a service; each resolve makes a new EmailsData copied from the
  // one captured, which the module's view then shows.
  shown.container->registerService<EmailsData>([mailbox](Resolver&) { return std::make_shared<EmailsData>(mailbox); });
  auto view = std::dynamic_pointer_cast<EmailsListView>(shown.container->resolve<EmailsListViewProtocol>());
  // The list is pushed onto a plain root screen without animation, so it is the second screen of
  // the stack as it would be after opening a mailbox.
  auto root = std::make_shared<platform::ScreenController>();
  shown.show(root, GetParam().appearance);
  shown.navigation->pushViewController(view, false);
  // Waits for all four rows; the fourth must fit too, so all four are measured.
  ASSERT_TRUE(test::processEventsUntil([&] { return view->tableView->visibleRows().size() == 4; }));
  const auto rows = checkVisibleRows(view->tableView, where("mailbox messages"));
  expectHeightsFollowContent(rows, where("mailbox messages"));
  test::grabWidget(shown.window.widget(), QString::fromStdString("rows-mailbox-messages-" + GetParam().name()));
}

// The numbers module shown with the given rows, after its own first load has run.
struct NumbersShown : Shown {
  std::shared_ptr<MainNumbersView> view;
  std::shared_ptr<MainNumbersInteractor> interactor;

  // Registers and shows the numbers module in light; with an empty list no rows are merged and the
  // module's own first load is left to run.
  explicit NumbersShown(const std::vector<TelefonDataPtr>& numbers) {
    MainNumbersConfigurator().registerModule(container);
    view = std::dynamic_pointer_cast<MainNumbersView>(container->resolve<MainNumbersViewProtocol>());
    interactor = std::dynamic_pointer_cast<MainNumbersInteractor>(container->resolve<MainNumbersInteractorProtocol>());
    show(view, platform::Appearance::light);
    if (numbers.empty()) return;
    interactor->mergeTelefons(numbers);
    // EXPECT rather than ASSERT: a failed wait is recorded, and the constructor still finishes so
    // the test can report more.
    EXPECT_TRUE(test::processEventsUntil([&] { return interactor->telefonsData().empty(); }));
    interactor->mergeTelefons(numbers);
    // Returns once at least one row is visible; tests needing every row wait for that themselves.
    EXPECT_TRUE(test::processEventsUntil([&] { return !view->tableView->visibleRows().empty(); }));
  }
  // Null when row has no cell yet or its cell is not a TelefonCell.
  TelefonCell* cell(int row) const { return qobject_cast<TelefonCell*>(view->tableView->cellForRow(row)); }
};

TEST(ListGestures, ALongPressThatOpensTheCopyMenuLeavesItsRowAsItWas) {
  tolvane::platform::PreferencesStore::standard()->setBool(MainNumbersView::kAttentionKey, true);
  NumbersShown shown({TelefonData::make("+447400123456", "44", "/gb", {{"BANK", "code 1"}}, ServerType::sim7)});
  TelefonCell* cell = shown.cell(0);
  ASSERT_NE(cell, nullptr);
  // The press goes to the number label inside the cell, which is where the Copy menu is opened
  // from.
  QWidget* label = cell->telefonNumberLabel;
  QTest::mousePress(label, Qt::LeftButton, {}, label->rect().center());
  // Pressing highlights the row at once, before any menu appears.
  EXPECT_TRUE(cell->isHighlighted());
  // The menu comes only while the press is held, so the test waits for the popup instead of
  // releasing.
  ASSERT_TRUE(test::processEventsUntil([] { return QApplication::activePopupWidget() != nullptr; }));
  auto* menu = qobject_cast<QMenu*>(QApplication::activePopupWidget());
  ASSERT_NE(menu, nullptr);
  // The menu takes the release; the table never hears of it.
  QTest::mouseRelease(menu, Qt::LeftButton, {}, QPoint(-5, -5));
  // Closing the menu must clear the highlight set by the press, as the release never reaches the
  // table.
  menu->close();
  EXPECT_FALSE(cell->isHighlighted());
  EXPECT_TRUE(cell->isVisible());
  // The same cell object still serves row 0, so the row was neither rebuilt nor hidden by the
  // gesture.
  EXPECT_EQ(shown.view->tableView->cellForRow(0), cell);

  // The next tap on the row still opens it.
  test::processEventsUntil([] { return QApplication::activePopupWidget() == nullptr; });
  // The click is sent to the viewport at the centre of row 0 in viewport coordinates, as a real
  // tap on the row would arrive.
  QTest::mouseClick(shown.view->tableView->viewport(), Qt::LeftButton, {},
                    shown.view->tableView->rectForRow(0).center());
  // A second view controller on the stack means the row opened its messages screen.
  EXPECT_TRUE(test::processEventsUntil([&] { return shown.navigation->viewControllers().size() == 2; }));
}

TEST(ListGestures, AltLeftAfterANoticeGoesBackAndStaysOnItsTab) {
  auto root = std::make_shared<platform::ScreenController>();
  auto navigation = platform::NavigationController::withRoot(root);
  auto tabs = std::make_shared<platform::TabBarController>();
  tabs->setViewControllers({navigation, std::make_shared<platform::ScreenController>()}, false);
  platform::Window window(QRect(0, 0, 390, 844));
  window.setRootViewController(tabs);
  window.makeKeyAndVisible();
  // The window is activated so focus and key events go to it rather than to no window.
  window.widget()->activateWindow();
  QApplication::setActiveWindow(window.widget());
  auto pushed = std::make_shared<platform::ScreenController>();
  navigation->pushViewController(pushed, false);
  test::runPostedWork();

  // An action sheet with only a message and no actions, shown and then dismissed at once without
  // animation.
  auto notice = platform::AlertController::make(std::nullopt, QStringLiteral("Copied"),
                                                platform::AlertController::Style::actionSheet);
  pushed->present(notice, false);
  notice->dismiss(false);
  QApplication::processEvents();
  // Focus after the notice is gone must be on some widget for the key to be sent to.
  QWidget* focus = QApplication::focusWidget();
  ASSERT_NE(focus, nullptr);
  // Focus must not land on the tab bar, where a plain Left arrow switches tabs.
  EXPECT_FALSE(tabs->tabBar()->isAncestorOf(focus) || focus == tabs->tabBar());
  // Alt+Left pops the pushed screen; the selected tab stays 0.
  QTest::keyClick(focus, Qt::Key_Left, Qt::AltModifier);
  EXPECT_EQ(tabs->selectedIndex(), 0);
  EXPECT_TRUE(test::processEventsUntil([&] { return navigation->viewControllers().size() == 1; }));

  // Even on the tab bar itself Alt+Left is not a tab change.
  tabs->setSelectedIndex(1);
  tabs->tabBar()->setFocus(Qt::TabFocusReason);
  QTest::keyClick(tabs->tabBar(), Qt::Key_Left, Qt::AltModifier);
  EXPECT_EQ(tabs->selectedIndex(), 1);
  // Without Alt, Left on the focused tab bar does change the tab, from 1 to 0.
  QTest::keyClick(tabs->tabBar(), Qt::Key_Left);
  EXPECT_EQ(tabs->selectedIndex(), 0);
}

// A presented screen or alert holds the keyboard: shortcuts of the window under it do nothing, Tab
// goes round its own controls, focus that lands under it comes back, Esc closes it and Return
// takes an alert's default action wherever the focus is in it. Alt+Left goes back from the tab bar.
TEST(KeyboardWalk, PresentedScreensAndAlertsHoldTheKeyboard) {
  auto root = std::make_shared<platform::ScreenController>();
  auto navigation = platform::NavigationController::withRoot(root);
  auto tabs = std::make_shared<platform::TabBarController>();
  tabs->setViewControllers({navigation, std::make_shared<platform::ScreenController>()}, false);
  platform::Window window(QRect(0, 0, 390, 844));
  window.setRootViewController(tabs);
  window.makeKeyAndVisible();
  QApplication::setActiveWindow(window.widget());
  auto pushed = std::make_shared<platform::ScreenController>();
  navigation->pushViewController(pushed, false);
  test::runPostedWork();

  // Alt+Left from the tab bar goes back (where Ctrl+N and tab clicks leave the focus).
  tabs->tabBar()->setFocus(Qt::TabFocusReason);
  QTest::keyClick(tabs->tabBar(), Qt::Key_Left, Qt::AltModifier);
  EXPECT_TRUE(test::processEventsUntil([&] { return navigation->viewControllers().size() == 1; }));
  EXPECT_EQ(tabs->selectedIndex(), 0);
  // The same screen is pushed again so the stack has two screens for the steps below.
  navigation->pushViewController(pushed, false);
  test::runPostedWork();

  // A presented screen with two buttons.
  auto sheet = std::make_shared<platform::ScreenController>();
  // Both buttons are children of the sheet's view; the second is moved 40 pixels down so they do
  // not overlap.
  auto* first = new QPushButton(QStringLiteral("one"), sheet->view());
  auto* second = new QPushButton(QStringLiteral("two"), sheet->view());
  second->move(0, 40);
  pushed->present(sheet, false);
  QApplication::processEvents();
  // After present the sheet's view has been placed into a host widget by the presenter.
  QWidget* host = sheet->view()->parentWidget();
  ASSERT_NE(host, nullptr);
  // True while focus is on the sheet's view or any widget inside it.
  auto focusInSheet = [&] {
    QWidget* focus = QApplication::focusWidget();
    return focus != nullptr && (focus == sheet->view() || sheet->view()->isAncestorOf(focus));
  };
  EXPECT_TRUE(focusInSheet());
  // Ctrl+2 and Alt+Left are the window's: nothing happens under the sheet.
  QTest::keyClick(QApplication::focusWidget(), Qt::Key_2, Qt::ControlModifier);
  EXPECT_EQ(tabs->selectedIndex(), 0);
  QTest::keyClick(QApplication::focusWidget(), Qt::Key_Left, Qt::AltModifier);
  test::runPostedWork();
  // Alt+Left under the sheet must not pop the pushed screen: the stack still holds two.
  EXPECT_EQ(navigation->viewControllers().size(), 2u);
  // Tab goes round the sheet's buttons, never into the tabs behind it.
  std::set<QWidget*> reached;
  // Six Tabs over two buttons: focus must stay inside the sheet after each one, and only the two
  // buttons may ever receive it.
  for (int i = 0; i < 6; ++i) {
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
    EXPECT_TRUE(focusInSheet()) << "after " << i + 1 << " Tabs";
    reached.insert(QApplication::focusWidget());
  }
  // The set equals both buttons exactly, so Tab reached each of them and nothing else, not even
  // the sheet's own view.
  EXPECT_EQ(reached, (std::set<QWidget*>{first, second}));
  // Focus put under the sheet comes back into it.
  tabs->tabBar()->setFocus(Qt::MouseFocusReason);
  EXPECT_TRUE(focusInSheet());
  // Esc closes it.
  QTest::keyClick(QApplication::focusWidget(), Qt::Key_Escape);
  // Esc dismisses synchronously: the pushed screen has no presented controller right after the
  // key.
  EXPECT_EQ(pushed->presentedViewController(), nullptr);
  test::runPostedWork();

  // A notice with one action: Return takes it even when the focus is not on its button, Esc too.
  for (Qt::Key key : {Qt::Key_Return, Qt::Key_Escape}) {
    // Counts how often the OK action runs in this round; it starts at 0 for each key.
    int acknowledged = 0;
    auto notice = platform::AlertController::make(std::nullopt, QStringLiteral("Public numbers"),
                                                  platform::AlertController::Style::alert);
    notice->addAction({QStringLiteral("OK"), platform::AlertAction::Style::defaultStyle, [&] { ++acknowledged; }});
    pushed->present(notice, false);
    QApplication::processEvents();
    tabs->tabBar()->setFocus(Qt::OtherFocusReason);  // taken back by the notice
    ASSERT_NE(QApplication::focusWidget(), nullptr);
    EXPECT_TRUE(notice->view()->isAncestorOf(QApplication::focusWidget()) ||
                QApplication::focusWidget() == notice->view());
    // Ctrl+2 is again the window's shortcut and does nothing while the notice is up.
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_2, Qt::ControlModifier);
    EXPECT_EQ(tabs->selectedIndex(), 0);
    QTest::keyClick(QApplication::focusWidget(), key);
    EXPECT_EQ(acknowledged, 1) << (key == Qt::Key_Return ? "Return" : "Esc");
    EXPECT_EQ(pushed->presentedViewController(), nullptr);
    test::runPostedWork();
  }
  // With nothing presented the shortcuts work again.
  QTest::keyClick(QApplication::focusWidget(), Qt::Key_2, Qt::ControlModifier);
  EXPECT_EQ(tabs->selectedIndex(), 1);
}

TEST(ListFavourite, RowsShowTheFavouriteReadAtTheMergeNotTheStoreOfTheMoment) {
  tolvane::platform::PreferencesStore::standard()->setBool(MainNumbersView::kAttentionKey, true);
  const std::vector<TelefonDataPtr> numbers = {
      TelefonData::make("+447400123456", "44", "/gb", {{"A", "1"}, {"B", "2"}}, ServerType::sim7),
      TelefonData::make("+12025550143", "1", "/us", {{"C", "3"}}, ServerType::onlineSim),
  };
  // The second number is stored as the favourite before the screen is shown, so its first merge
  // reads that one.
  TelefonData::saveData(*numbers[1]);
  NumbersShown shown(numbers);
  // Returns the name of the star image in the visible row of the given number, or an empty string
  // when no such row shows an image.
  auto starOf = [&](const std::string& number) {
    for (int row : shown.view->tableView->visibleRows()) {
      auto* cell = shown.cell(row);
      if (cell != nullptr && cell->data && cell->data->number == number && cell->favoriteButton->image()) {
        return cell->favoriteButton->image()->name();
      }
    }
    return QString();
  };
  EXPECT_EQ(shown.interactor->favoriteNumber(), "+12025550143");
  EXPECT_EQ(starOf("+12025550143"), QStringLiteral("favoritesActive"));

  // Another process changes the store: the rows keep what the merge read until the next merge.
  TelefonData::saveData(*numbers[0]);
  // Reloading the table redraws the rows but must not read the store again: the stars stay as the
  // last merge set them.
  shown.view->tableView->reloadData();
  EXPECT_EQ(starOf("+12025550143"), QStringLiteral("favoritesActive"));
  EXPECT_EQ(starOf("+447400123456"), QStringLiteral("favoritesInactive"));
  // Merging reads the store anew, so the stars swap: the first number becomes active and the
  // second inactive.
  shown.interactor->mergeTelefons(numbers);
  QApplication::processEvents();
  EXPECT_EQ(starOf("+447400123456"), QStringLiteral("favoritesActive"));
  EXPECT_EQ(starOf("+12025550143"), QStringLiteral("favoritesInactive"));
  // The store is left with an empty record so later tests see no favourite.
  TelefonData::saveData(TelefonData("", "", "", {}, ServerType::sim7));
}

// The line (or, without messages, the empty state) after a failed refresh of a number's messages
// says why in the user's language.
QString failureLine(const QString& cause) { return cause + QLatin1Char('\n') + platform::localized("pullToRetry"); }

TEST(ListFailures, AFailedRefreshKeepsTheMessagesAndSaysWhatFailed) {
  tolvane::platform::PreferencesStore::standard()->setBool(MainNumbersView::kAttentionKey, true);
  test::LoopbackServer server;
  // Any path /status/<digits> answers with that status, so /status/503 gives 503 with an HTML
  // body.
  server.server().Get(R"(/status/(\d+))", [](const httplib::Request& req, httplib::Response& res) {
    res.status = std::stoi(req.matches[1]);
    res.set_content("<html>gone</html>", "text/html");
  });
  // A 200 answer whose page holds nothing the messages reader can use.
  server.server().Get("/nonsense", [](const httplib::Request&, httplib::Response& res) {
    res.set_content("<html><body>Nothing that looks like a message</body></html>", "text/html");
  });
  server.start();
  // Fourteen messages "code 0" through "code 13", enough for rows to be shown and counted after a
  // failed refresh.
  std::vector<tolvane::SmsData> fourteen;
  for (int i = 0; i < 14; ++i) fourteen.push_back({"BANK", "code " + std::to_string(i)});
  const struct {
    const char* name;
    std::string page;
    bool hadMessages;
    QString says;
  } cases[] = {
      {"unreachable", "http://127.0.0.1:" + std::to_string(test::unusedLoopbackPort()) + "/number", true,
       platform::localized("failureUnreachable")},
      {"status 503", server.url("/status/503"), true, platform::localized("failureStatus").arg(503)},
      {"a page without messages", server.url("/nonsense"), true, platform::localized("failureUnreadable")},
      {"status 404, nothing shown before", server.url("/status/404"), false,
       platform::localized("failureStatus").arg(404)},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    // The record's page is the case's URL, and the refresh of this number's messages requests it.
    auto record = TelefonData::make("+447400123456", "44", c.page,
                                    c.hadMessages ? fourteen : std::vector<tolvane::SmsData>{}, ServerType::sim7);
    // Held in a unique_ptr so the whole screen can be released inside the loop before the release
    // check below.
    auto shown = std::make_unique<NumbersShown>(std::vector<TelefonDataPtr>{record});
    shown->view->presenter->didSelectTelefon(0);
    std::shared_ptr<SMSListView> messages;
    ASSERT_TRUE(test::processEventsUntil([&] {
      messages = std::dynamic_pointer_cast<SMSListView>(shown->navigation->topViewController());
      // Waits until the messages screen is on top and at x 0, so the push has finished sliding in.
      return messages && messages->view()->mapTo(shown->window.widget(), QPoint(0, 0)).x() == 0;
    }));
    messages->refreshControl->triggerByUser();
    // The refresh ends on its own after the failure; 20 seconds leaves room for a connection that
    // fails slowly.
    ASSERT_TRUE(test::processEventsUntil([&] { return !messages->refreshControl->isRefreshing(); }, 20s));
    if (c.hadMessages) {
      // The failed refresh keeps the fourteen messages the record already had.
      EXPECT_EQ(record->smsCount(), 14u);
      EXPECT_EQ(messages->tableView->numberOfRows(), 14);
      // With rows present no empty-state view is set; the failure appears in the line above the
      // rows.
      EXPECT_EQ(messages->tableView->backgroundView(), nullptr);
      ASSERT_NE(messages->unreachableLine(), nullptr);
      EXPECT_TRUE(messages->unreachableLine()->isVisible());
      EXPECT_EQ(messages->unreachableLine()->text(), failureLine(c.says));
      // The line sits above the first message.
      EXPECT_LE(messages->unreachableLine()->geometry().bottom(), messages->tableView->rectForRow(0).top());
      if (std::string(c.name) == "unreachable") {
        test::grabWidget(shown->window.widget(), QStringLiteral("messages-unreachable"));
      }
    } else {
      // With no messages the failure appears as the table's background label instead of a line.
      auto* empty = qobject_cast<QLabel*>(messages->tableView->backgroundView());
      ASSERT_NE(empty, nullptr);
      EXPECT_EQ(empty->text(), failureLine(c.says));
      EXPECT_TRUE(messages->unreachableLine() == nullptr || !messages->unreachableLine()->isVisible());
    }
    // The table gives the line back without a parent when it goes with the screen's view; the
    // closed screen still takes it away.
    const std::weak_ptr<void> closed = messages;
    // QPointer turns null when the line object is deleted, so the check can tell whether the line
    // went with the screen.
    const std::vector<QPointer<QObject>> made = {messages->unreachableLine()};
    // The local pointer is released first so only the navigation stack of shown still holds the
    // screen when shown goes.
    messages.reset();
    shown.reset();
    EXPECT_TRUE(test::releasedWithWhatItMade(closed, made));
  }
}

// The mail service for a mailbox's messages whose answers a test changes between loads: the
// listing's status, and the messages whose reads fail.
class ChangingMailServer {
 public:
  ChangingMailServer() {
    server_.server().Get("/api/", [this](const httplib::Request& req, httplib::Response& res) {
      // The handler runs on server threads while the test calls serve, so both take the same lock.
      std::lock_guard lock(mutex_);
      nlohmann::json answer = nlohmann::json::array();
      // Listing requests get the current listing status and summaries; every other action is
      // answered as a read of the message with the given id.
      if (req.get_param_value("action") == "getMessages") {
        res.status = listingStatus_;
        for (const auto& m : messages_) {
          answer.push_back({{"id", m["id"]}, {"from", m["from"]}, {"subject", m["subject"]}, {"date", m["date"]}});
        }
      } else {
        for (const auto& m : messages_) {
          const int id = m["id"].get<int>();
          if (std::to_string(id) != req.get_param_value("id")) continue;
          answer = m;
          // A read of an id in failingReads still carries the message but with status 500.
          if (failingReads_.contains(id)) res.status = 500;
        }
      }
      res.set_content(answer.dump(), "application/json");
    });
    server_.start();
  }
  ~ChangingMailServer() { server_.stop(); }

  // Changes all three answers at once under the lock, so no request sees a mix of old and new.
  void serve(int listingStatus, std::vector<nlohmann::json> messages, std::set<int> failingReads) {
    std::lock_guard lock(mutex_);
    listingStatus_ = listingStatus;
    messages_ = std::move(messages);
    failingReads_ = std::move(failingReads);
  }
  std::string url() const { return server_.url("/api/"); }

 private:
  test::LoopbackServer server_;
  std::mutex mutex_;
  int listingStatus_ = 200;
  std::vector<nlohmann::json> messages_;
  std::set<int> failingReads_;
};

TEST(ListFailures, AMailboxKeepsItsMessagesWhenALoadFailsSaysWhyAndARefreshRetries) {
  ChangingMailServer server;
  // A mail address on a port with nothing listening, for the cases whose service cannot be
  // reached.
  const std::string deadService = "http://127.0.0.1:" + std::to_string(test::unusedLoopbackPort()) + "/api/";
  // As the screen shows them: newest first, dated as the service lists them.
  const auto date = tolvane::formatDate("2021-03-04 05:06:07").value();
  const std::vector<EmailsData::EmailData> two = {{2, "news@store.test", date, "s", "SECOND"},
                                                  {1, "shop@store.test", date, "s", "FIRST"}};
  // What the line says, in the language shown: an optional headline, the cause (with the
  // answer's status, if any) and the hint.
  const struct {
    const char* name;
    std::string service;
    int listingStatus;
    std::set<int> failingReads;
    std::vector<EmailsData::EmailData> before;
    const char* headlineKey;
    const char* causeKey;
    int causeStatus;
    const char* language = "en";
  } cases[] = {
      {"unreachable", deadService, 200, {}, two, nullptr, "failureUnreachable", 0},
      {"unreachable, in German", deadService, 200, {}, two, nullptr, "failureUnreachable", 0, "de"},
      {"listing answers 503", server.url(), 503, {}, two, nullptr, "failureStatus", 503},
      {"one message cannot be read", server.url(), 200, {2}, two, "messagesPartlyUnavailable", "failureStatus", 500},
      {"the first message cannot be read",
       server.url(),
       200,
       {1},
       two,
       "messagesPartlyUnavailable",
       "failureStatus",
       500},
      {"listing answers 404, nothing shown before", server.url(), 404, {}, {}, nullptr, "failureStatus", 404},
  };
  // Joins the texts of all visible rows, so the position of a marker tells the order of the rows.
  const auto rowTexts = [](EmailsListView& view) {
    QStringList texts;
    for (const auto& row : visibleRowsOf(view.tableView)) texts << row.text;
    return texts.join(QLatin1Char('|'));
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    // Each case installs its own language before any text is built or the screen made.
    platform::installTranslations(QLocale(QString::fromLatin1(c.language)));
    // Example for "listing answers 503": the localized status text with 503, then a newline and
    // the retry hint; a case with status 0 uses its cause text unchanged.
    QString says =
        c.causeStatus != 0 ? platform::localized(c.causeKey).arg(c.causeStatus) : platform::localized(c.causeKey);
    // Partly failed reads put a headline before the cause, for instance
    // "messagesPartlyUnavailable" then "failureStatus" with 500.
    if (c.headlineKey != nullptr) says = platform::localized(c.headlineKey) + QLatin1Char('\n') + says;
    says += QLatin1Char('\n') + platform::localized("pullToRetry");
    // The service lists two messages, 2 and 1, with the case's listing status and failing reads.
    server.serve(c.listingStatus, {listed(2, "news@store.test", "SECOND"), listed(1, "shop@store.test", "FIRST")},
                 c.failingReads);
    auto addresses = remoteAddresses();
    addresses.mail = c.service;
    test::ScopedRemoteAddresses servedThere(addresses);
    // Created after servedThere, so the screen is destroyed before the address override ends.
    Shown shown;
    EmailsListConfigurator().registerModule(shown.container);
    const EmailsData mailbox("box@mail.test", c.before);
    shown.container->registerService<EmailsData>(
        [mailbox](Resolver&) { return std::make_shared<EmailsData>(mailbox); });
    auto view = std::dynamic_pointer_cast<EmailsListView>(shown.container->resolve<EmailsListViewProtocol>());
    shown.show(std::make_shared<platform::ScreenController>(), platform::Appearance::light);
    shown.navigation->pushViewController(view, false);
    // Waits until the rows shown before the load are all visible and the pushed screen's view is
    // visible.
    ASSERT_TRUE(test::processEventsUntil(
        [&] { return view->tableView->visibleRows().size() == c.before.size() && view->view()->isVisible(); }));

    view->refreshControl->triggerByUser();
    ASSERT_TRUE(test::processEventsUntil([&] { return !view->refreshControl->isRefreshing(); }, 20s));
    if (!c.before.empty()) {
      // Both messages are still there, and the line above them says why.
      EXPECT_EQ(view->tableView->numberOfRows(), 2);
      ASSERT_TRUE(test::processEventsUntil([&] { return view->tableView->visibleRows().size() == 2; }));
      // In the order they were shown.
      EXPECT_TRUE(rowTexts(*view).contains(QStringLiteral("FIRST")));
      // SECOND must come before FIRST, the newest-first order they were shown in.
      EXPECT_LT(rowTexts(*view).indexOf(QStringLiteral("SECOND")), rowTexts(*view).indexOf(QStringLiteral("FIRST")));
      EXPECT_GE(rowTexts(*view).indexOf(QStringLiteral("SECOND")), 0);
      EXPECT_EQ(view->tableView->backgroundView(), nullptr);
      ASSERT_NE(view->unreachableLine(), nullptr);
      EXPECT_TRUE(view->unreachableLine()->isVisible());
      EXPECT_EQ(view->unreachableLine()->text(), says);
      EXPECT_LE(view->unreachableLine()->geometry().bottom(), view->tableView->rectForRow(0).top());
      // Pictures are kept only for the two unreachable cases, named by language.
      if (c.service == deadService) {
        test::grabWidget(shown.window.widget(), std::string(c.language) == "en"
                                                    ? QStringLiteral("mailbox-messages-unreachable")
                                                    : QStringLiteral("mailbox-messages-unreachable-de"));
      }
    } else {
      auto* empty = qobject_cast<QLabel*>(view->tableView->backgroundView());
      ASSERT_NE(empty, nullptr);
      EXPECT_EQ(empty->text(), says);
      // The failure text replaces the ordinary empty caption rather than showing it.
      EXPECT_NE(empty->text(), platform::localized("emptyEmailMessageCaption"));
    }

    // The service answers again: a refresh loads what it lists, and the line goes.
    auto reachable = remoteAddresses();
    reachable.mail = server.url();
    test::ScopedRemoteAddresses servedHere(reachable);
    // Now the service lists only message 3, with status 200 and no failing reads.
    server.serve(200, {listed(3, "new@store.test", "THIRD")}, {});
    if (c.service != server.url()) continue;  // the screen's client keeps the address it was made with
    view->refreshControl->triggerByUser();
    ASSERT_TRUE(test::processEventsUntil([&] { return !view->refreshControl->isRefreshing(); }, 20s));
    // The refreshed list holds only THIRD: messages 1 and 2 are gone because the service no longer
    // lists them.
    ASSERT_TRUE(test::processEventsUntil([&] {
      const QString texts = rowTexts(*view);
      return view->tableView->numberOfRows() == 1 && texts.contains(QStringLiteral("THIRD")) &&
             !texts.contains(QStringLiteral("FIRST"));
    })) << rowTexts(*view).toStdString();
    // After a successful refresh the failure line is either gone or hidden.
    EXPECT_TRUE(view->unreachableLine() == nullptr || !view->unreachableLine()->isVisible());
    EXPECT_EQ(view->tableView->backgroundView(), nullptr);
  }
  // English is restored, as the cases switched languages.
  platform::installTranslations(QLocale(QStringLiteral("en")));
}

TEST(ListFailures, NumbersWithoutAReachableSourceStopTheSpinnerAndSaySo) {
  tolvane::platform::PreferencesStore::standard()->setBool(MainNumbersView::kAttentionKey, true);
  // No rows are merged, so the screen ends up with only whatever its own load finds.
  NumbersShown shown({});
  ASSERT_TRUE(test::processEventsUntil([&] { return !shown.view->refreshControl->isRefreshing(); }));
  auto* empty = qobject_cast<QLabel*>(shown.view->tableView->backgroundView());
  ASSERT_NE(empty, nullptr);
  // Before any cause is reported the empty state holds only the headline and the retry hint.
  EXPECT_EQ(empty->text(),
            platform::localized("numbersUnavailable") + QLatin1Char('\n') + platform::localized("pullToRetry"));
  // The sources' causes, each once, between the headline and the hint.
  auto& presenter = dynamic_cast<MainNumbersPresenterProtocol&>(*shown.view->presenter);
  // Two of these causes are connection failures and both read as the unreachable cause, which
  // appears once in the expected text; the status 502 cause appears once after it.
  presenter.loadDidFail({"sim7", {}, "Connection refused"});
  presenter.loadDidFail({"smsOnline", {}, "HTTP status 502", tolvane::LoadErrorKind::status, 502});
  presenter.loadDidFail({"receiveSms", {}, "Failed to connect to 127.0.0.1"});
  presenter.loadDidFail(
      {"sim7", "messages of a number", "HTTP status 500", tolvane::LoadErrorKind::status, 500});  // not a whole source
  // The list is rebuilt so the empty state shows the causes reported above.
  shown.view->reloadList();
  empty = qobject_cast<QLabel*>(shown.view->tableView->backgroundView());
  ASSERT_NE(empty, nullptr);
  EXPECT_EQ(empty->text(),
            QStringList({platform::localized("numbersUnavailable"), platform::localized("failureUnreachable"),
                         platform::localized("failureStatus").arg(502), platform::localized("pullToRetry")})
                .join(QLatin1Char('\n')));
  // Rows that arrive later replace the line.
  shown.interactor->mergeTelefons({TelefonData::make("+447400123456", "44", "/gb", {}, ServerType::sim7)});
  EXPECT_EQ(shown.view->tableView->backgroundView(), nullptr);
  EXPECT_EQ(shown.view->tableView->numberOfRows(), 1);
}

TEST(ListFailures, MailboxesWithoutTheMailServiceStopTheSpinnerAndSaySo) {
  // No saved mailboxes, so the screen's only source is the mail service.
  tolvane::platform::PreferencesStore::standard()->removeKey(kSavedEmailsKey);
  {
    // Every service address points nowhere for this block; the override ends at its closing brace
    // before the key is removed again.
    test::ScopedRemoteAddresses nowhere(test::unreachableAddresses());
    Shown shown;
    MainEmailsConfigurator().registerModule(shown.container);
    auto view = std::dynamic_pointer_cast<MainEmailsView>(shown.container->resolve<MainEmailsViewProtocol>());
    shown.show(view, platform::Appearance::dark);
    // The spinner runs from the moment the screen is shown.
    EXPECT_TRUE(view->refreshControl->isRefreshing());
    ASSERT_TRUE(test::processEventsUntil([&] { return !view->refreshControl->isRefreshing(); }, 20s));
    auto* empty = qobject_cast<QLabel*>(view->tableView->backgroundView());
    ASSERT_NE(empty, nullptr);
    EXPECT_EQ(empty->text(),
              QStringList({platform::localized("mailboxesUnavailable"), platform::localized("failureUnreachable"),
                           platform::localized("pullToRetry")})
                  .join(QLatin1Char('\n')));
    test::grabWidget(shown.window.widget(), QStringLiteral("mailboxes-unreachable"));
  }
  tolvane::platform::PreferencesStore::standard()->removeKey(kSavedEmailsKey);
}

// A preview keeps its lines between size queries and paints, and lays them out again when its
// text, font, width or line count changes.
TEST(Preview, LinesFollowTheTextFontAndWidth) {
  platform::ElidedLabel label;
  label.setText(QStringLiteral("short"));
  // A short text fits on one line at 300 pixels and comes back unchanged.
  EXPECT_EQ(label.visibleLines(300), QStringList{QStringLiteral("short")});
  const QString longText =
      QStringLiteral("a preview long enough to wrap onto a second line and then some more words").repeated(3);
  label.setText(longText);
  const QStringList wide = label.visibleLines(300);
  // At 300 pixels the preview is cut to two lines, the second ending in an ellipsis.
  ASSERT_EQ(wide.size(), 2);
  EXPECT_TRUE(wide.back().endsWith(QChar(0x2026)));
  // Asking again with the same width gives the same lines.
  EXPECT_EQ(label.visibleLines(300), wide);
  // Example: if the whole text is 1500 pixels wide, fits is 1520, so it fits on one line
  // untouched.
  const int fits = QFontMetrics(label.font()).horizontalAdvance(longText) + 20;
  EXPECT_EQ(label.visibleLines(fits), QStringList{longText});
  QFont big = label.font();
  // Tripling the point size makes the same width too narrow again, so the text goes back to two
  // lines.
  big.setPointSize(big.pointSize() * 3);
  label.setFont(big);
  EXPECT_EQ(label.visibleLines(fits).size(), 2);
  label.setMaximumLineCount(1);
  EXPECT_EQ(label.visibleLines(300).size(), 1);
  EXPECT_GT(label.heightForWidth(300), 0);
  // An empty text yields no lines and a height of 0, so an empty preview takes no space.
  label.setText({});
  EXPECT_TRUE(label.visibleLines(300).isEmpty());
  EXPECT_EQ(label.heightForWidth(300), 0);
}

// A number in a row narrower than it: first a smaller font, then an ellipsis after a whole
// character, never a digit cut through.
TEST(NumberLine, FitsBySizeThenByEllipsis) {
  QFont font = QApplication::font();
  font.setPointSize(15);
  font.setBold(true);
  const QString number = QStringLiteral("+49 1511 2345678");
  // The width the number needs in the bold 15-point font, the base for the widths below.
  const int full = QFontMetrics(font).horizontalAdvance(number);
  // Ten pixels more than needed: text and font come back unchanged.
  const auto wide = platform::fitLine(number, font, full + 10);
  EXPECT_EQ(wide.text, number);
  EXPECT_EQ(wide.font.pointSizeF(), font.pointSizeF());

  // Example: a number 200 pixels wide gets 180; it must fit by a smaller font alone, still showing
  // every character.
  const auto smaller = platform::fitLine(number, font, full * 9 / 10);
  EXPECT_EQ(smaller.text, number);
  EXPECT_LT(smaller.font.pointSizeF(), font.pointSizeF());
  EXPECT_LE(QFontMetrics(smaller.font).horizontalAdvance(smaller.text), full * 9 / 10);

  // At half and a quarter of the width a smaller font is not enough, so the text is cut and ends
  // in an ellipsis.
  for (int width : {full / 2, full / 4}) {
    const auto cut = platform::fitLine(number, font, width);
    ASSERT_TRUE(cut.text.endsWith(QChar(0x2026))) << cut.text.toStdString();
    // chopped(1) drops the ellipsis; what remains must be a prefix of the number, so only whole
    // characters were kept.
    EXPECT_TRUE(number.startsWith(cut.text.chopped(1))) << cut.text.toStdString();
    EXPECT_LE(QFontMetrics(cut.font).horizontalAdvance(cut.text), width);
  }
}

// As a browser shows references in text: every named one, numeric ones, the legacy names without
// ";"; no markup read, no text lost around it.
TEST(CharacterEntities, ResolvedForShowingAndEverythingElseLeftAsItIs) {
  // Each case pairs a text with what it must show after references are resolved.
  const struct {
    QString text;
    QString shown;
  } cases[] = {
      {QStringLiteral("Tom &amp; Jerry &quot;code&quot; &lt;1&gt; it&apos;s&#39;"),
       QStringLiteral("Tom & Jerry \"code\" <1> it's'")},
      {QStringLiteral("&#x1F600; &#128512;"), QString::fromUtf8("\xF0\x9F\x98\x80 \xF0\x9F\x98\x80")},
      {QStringLiteral("a&nbsp;b"), QStringLiteral("a\u00A0b")},
      {QStringLiteral("&euro; &eacute; &hellip; &ndash; &copy; &NotNestedGreaterGreater;"),
       QString::fromUtf8("\xE2\x82\xAC \xC3\xA9 \xE2\x80\xA6 \xE2\x80\x93 \xC2\xA9 \xE2\xAA\xA2\xCC\xB8")},
      {QStringLiteral("&amp;amp;"), QStringLiteral("&amp;")},  // once, not twice
      {QStringLiteral("AT&T; &unknown; &#; &#x;"), QStringLiteral("AT&T; &unknown; &#; &#x;")},
      // Invalid code points show as the replacement character, as in a browser.
      {QStringLiteral("&#xD800;&#0;&#1114112;"), QString(3, QChar(0xFFFD))},
      {QStringLiteral("<b>x</b> </textarea><i>&amp;"), QStringLiteral("<b>x</b> </textarea><i>&")},
      {QStringLiteral("\n\nlines&amp;\n"), QStringLiteral("\n\nlines&\n")},
      {QString(), QString()},
      {QString(100000, QLatin1Char('&')), QString(100000, QLatin1Char('&'))},
  };
  // The failure message shows the first 60 characters of the input, enough to tell the cases
  // apart.
  for (const auto& c : cases)
    EXPECT_EQ(platform::resolveCharacterEntities(c.text), c.shown) << c.text.left(60).toStdString();
}

// By keyboard only: Tab lands on the first row, Down moves on; the current row keeps everything it
// shows (the selection colour lies under the content) and wears a focus frame; a screen reader
// sees the list with a named item per row, the current one selected; Return opens the row.
TEST_P(ListRows, KeyboardSelectedRowKeepsItsContentAndWearsAFocusFrame) {
  Shown shown;
  MainNumbersConfigurator().registerModule(shown.container);
  auto view = std::dynamic_pointer_cast<MainNumbersView>(shown.container->resolve<MainNumbersViewProtocol>());
  auto interactor =
      std::dynamic_pointer_cast<MainNumbersInteractor>(shown.container->resolve<MainNumbersInteractorProtocol>());
  shown.show(view, GetParam().appearance);
  // The window is made active so keyboard focus and key clicks reach the table.
  QApplication::setActiveWindow(shown.window.widget());
  const std::vector<TelefonDataPtr> numbers = {
      TelefonData::make("+447400123456", "44", "/gb", {{"BANK", "code 4711"}}, ServerType::sim7),
      TelefonData::make("+12025550143", "1", "/us", {{"SHOP", "Your code is 123456"}}, ServerType::onlineSim),
      TelefonData::make("+4915112345678", "49", "/de", {{"", "hello"}}, ServerType::smsOnline),
  };
  // Row 1 carries "Your code is 123456", the code the accessible action below copies.
  interactor->mergeTelefons(numbers);
  ASSERT_TRUE(test::processEventsUntil([&] { return view->tableView->visibleRows().size() == 3; }));
  platform::TableView* table = view->tableView;

  // Giving the table focus by Tab makes row 0 current without any key press.
  table->setFocus(Qt::TabFocusReason);
  EXPECT_EQ(table->currentRow(), 0);
  QTest::keyClick(table, Qt::Key_Down);
  EXPECT_EQ(table->currentRow(), 1);
  QApplication::processEvents();
  platform::TableViewCell* cell = table->cellForRow(1);
  ASSERT_NE(cell, nullptr);
  EXPECT_TRUE(cell->isCurrent());
  EXPECT_FALSE(table->cellForRow(0)->isCurrent());
  // The focus frame is found by its object name inside the current cell.
  auto* frame = cell->findChild<QWidget*>(QStringLiteral("rowFocusFrame"));
  ASSERT_NE(frame, nullptr);
  EXPECT_TRUE(frame->isVisible());
  EXPECT_FALSE(frame->autoFillBackground());  // an outline, nothing over the content
  // Every label that shows text stays visible in the current row.
  for (QWidget* label : cell->findChildren<QWidget*>()) {
    if (isLabel(label) && !textOf(label).isEmpty()) EXPECT_TRUE(label->isVisible()) << textOf(label).toStdString();
  }
  // The frame is drawn in the style's selection colour at the row's left edge.
  const QImage picture = test::grabWidget(shown.window.widget(),
                                          QStringLiteral("keyboard-row-") + QString::fromStdString(GetParam().name()));
  const QColor highlight = cell->palette().color(QPalette::Active, QPalette::Highlight);
  // A point 3 pixels in from the cell's left edge, halfway down, mapped into window coordinates.
  const QPoint edge = cell->mapTo(shown.window.widget(), QPoint(3, cell->height() / 2));
  // The grabbed image is in device pixels, so the point is scaled by its device pixel ratio before
  // reading.
  const QColor drawn = picture.pixelColor(edge * picture.devicePixelRatio());
  // The drawn hue must be within 20 of the style's highlight hue.
  EXPECT_LT(std::abs(drawn.hue() - highlight.hue()), 20) << drawn.name().toStdString();

  // The list as a screen reader reads it.
  QAccessibleInterface* list = QAccessible::queryAccessibleInterface(table);
  ASSERT_NE(list, nullptr);
  EXPECT_EQ(list->role(), QAccessible::List);
  std::vector<QAccessibleInterface*> items;
  // Only children with the ListItem role count, so other accessible children of the table are
  // ignored.
  for (int i = 0; i < list->childCount(); ++i) {
    if (list->child(i) != nullptr && list->child(i)->role() == QAccessible::ListItem) items.push_back(list->child(i));
  }
  ASSERT_EQ(items.size(), 3u);
  for (QAccessibleInterface* item : items) EXPECT_FALSE(item->text(QAccessible::Name).isEmpty());
  // Row 1, made current by Down, is both selected and focused for the screen reader.
  EXPECT_TRUE(items[1]->state().selected);
  EXPECT_TRUE(items[1]->state().focused);
  EXPECT_FALSE(items[0]->state().selected);
  EXPECT_TRUE(items[1]->text(QAccessible::Name).contains(QStringLiteral("123456")));
  // Its actions: open, and the ones of the row (copy the code, make it the favourite).
  auto* actions = items[1]->actionInterface();
  ASSERT_NE(actions, nullptr);
  EXPECT_TRUE(actions->actionNames().contains(platform::localized("copyCodeAction")));
  EXPECT_TRUE(actions->actionNames().contains(platform::localized("addFavoriteAction")));
  // Copying takes the code out of the message, so the clipboard holds 123456 rather than the whole
  // text.
  actions->doAction(platform::localized("copyCodeAction"));
  EXPECT_EQ(QApplication::clipboard()->text(), QStringLiteral("123456"));
  actions->doAction(platform::localized("addFavoriteAction"));
  EXPECT_FALSE(interactor->favoriteNumber().empty());
  // Posted work is run so the copy's notice and the favourite change are handled before the next
  // keys.
  test::runPostedWork();
  // The notice of the copy goes away by itself; the keyboard opens the current row.
  table->setFocus(Qt::TabFocusReason);
  // Return on the focused table opens the current row, pushing its messages screen.
  QTest::keyClick(table, Qt::Key_Return);
  EXPECT_TRUE(test::processEventsUntil([&] { return shown.navigation->viewControllers().size() == 2; }));
}

// Four looks: light and dark in English and German, each running every ListRows test.
INSTANTIATE_TEST_SUITE_P(LooksAndLanguages, ListRows,
                         testing::Values(Look{platform::Appearance::light, "en"},
                                         Look{platform::Appearance::dark, "en"},
                                         Look{platform::Appearance::light, "de"},
                                         Look{platform::Appearance::dark, "de"}),
                         [](const testing::TestParamInfo<Look>& info) {
                           std::string name = info.param.name();
                           // gtest parameter names may hold only letters, digits and underscores,
                           // so "light-en" becomes "light_en".
                           std::replace(name.begin(), name.end(), '-', '_');
                           return name;
                         });

}  // namespace
}  // namespace nimbrel
