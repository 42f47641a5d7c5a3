// SPDX-FileCopyrightText: 2026 The Nimbrel developers
// SPDX-License-Identifier: Apache-2.0

// The platform layer: main queue, navigation, tables with reuse and pull to refresh, alerts,
// the drop-down list, texts and images.
#include <gtest/gtest.h>

#include <QApplication>
#include <QLabel>
#include <QScrollBar>
#include <QTest>
#include <atomic>
#include <thread>

#include "AppTestSupport.h"
#include "ProbeCell.h"
#include "nimbrel/platform/AlertController.h"
#include "nimbrel/platform/Button.h"
#include "nimbrel/platform/DropDown.h"
#include "nimbrel/platform/Image.h"
#include "nimbrel/platform/Localization.h"
#include "nimbrel/platform/MainQueue.h"
#include "nimbrel/platform/NavigationController.h"
#include "nimbrel/platform/RefreshControl.h"
#include "nimbrel/platform/StarRatingView.h"
#include "nimbrel/platform/TableView.h"
#include "nimbrel/platform/UrlOpener.h"
#include "nimbrel/platform/Window.h"

namespace nimbrel::platform {
namespace {

using namespace std::chrono_literals;

TEST(MainQueue, RunsTasksFromAnyThreadInOrderOnTheMainThread) {
  // Only the posted tasks touch this vector, and the test expects them to run on the main thread,
  // so it has no lock.
  std::vector<int> order;
  // Atomic because the flag would be written by a task on a wrong thread while the main thread
  // reads it.
  std::atomic<bool> wrongThread{false};
  std::thread poster([&] {
    for (int i = 0; i < 100; ++i) {
      // i is captured by value: each task must keep its own index after the loop moves on and
      // after the posting thread ends.
      MainQueue::async([&, i] {
        if (QThread::currentThread() != qApp->thread()) wrongThread = true;
        order.push_back(i);
      });
    }
  });
  // Joining first means all 100 tasks are queued before the wait begins, so the order check
  // depends only on how the queue runs them.
  poster.join();
  // The tasks run as the main thread processes events, so the test pumps events until all 100 have
  // appended.
  ASSERT_TRUE(test::processEventsUntil([&] { return order.size() == 100; }));
  EXPECT_FALSE(wrongThread);
  // Position must equal index: for example, order[37] must be 37. This shows that tasks posted
  // from one thread run first in, first out.
  for (int i = 0; i < 100; ++i) EXPECT_EQ(order[static_cast<std::size_t>(i)], i);
}

TEST(MainQueue, AsyncAfterWaitsAtLeastTheDelay) {
  QElapsedTimer timer;
  timer.start();
  qint64 ranAfter = -1;
  // The delay is in seconds and elapsed() is in milliseconds, so 0.2 must show up as at least 200.
  // The -1 start value marks "not run yet", since a real elapsed time is 0 or more.
  std::thread([&] { MainQueue::asyncAfter(0.2, [&] { ranAfter = timer.elapsed(); }); }).join();
  ASSERT_TRUE(test::processEventsUntil([&] { return ranAfter >= 0; }));
  EXPECT_GE(ranAfter, 200);
  bool ran = false;
  MainQueue::async([&] { ran = true; });
  // async called on the main thread must only queue the task. Nothing has processed events yet, so
  // ran is still false.
  EXPECT_FALSE(ran);  // never inline
}

// Records each lifecycle hook as a string in call order, so a test can compare the whole sequence
// at once.
struct Lifecycle : ScreenController {
  explicit Lifecycle(std::string name) : ScreenController(std::move(name)) {}
  std::vector<std::string> events;
  void viewDidLoad() override { events.push_back("load"); }
  void viewWillAppear(bool) override { events.push_back("willAppear"); }
  void viewWillDisappear(bool) override { events.push_back("willDisappear"); }
};

TEST(NavigationController, PushAndPopDriveTheLifecycleAndTheBackButton) {
  Window window(QRect(0, 0, 400, 800));
  auto root = std::make_shared<Lifecycle>("RootProbe");
  root->navigationItem().setTitle(QStringLiteral("Root"));
  auto navigation = NavigationController::withRoot(root);
  window.setRootViewController(navigation);
  window.makeKeyAndVisible();
  // Making the window visible loads the root and then tells it it will appear, in that order.
  EXPECT_EQ(root->events, (std::vector<std::string>{"load", "willAppear"}));
  EXPECT_EQ(root->navigationController(), navigation);

  auto pushed = std::make_shared<Lifecycle>("PushedProbe");
  // The empty title set on the root's back item is what the pushed screen's back button shows, as
  // checked below.
  root->navigationItem().setBackBarButtonItem(BarButtonItem{QString(), std::nullopt, Color::white(), {}});
  navigation->pushViewController(pushed, true);
  EXPECT_EQ(root->events.back(), "willDisappear");
  EXPECT_EQ(pushed->events, (std::vector<std::string>{"load", "willAppear"}));
  EXPECT_TRUE(navigation->navigationBar()->backButton()->isVisibleTo(navigation->navigationBar()));
  EXPECT_EQ(navigation->navigationBar()->backButton()->title(), QString());  // the back item has no text

  // With the local pointer reset, the navigation stack holds the only strong reference. The weak
  // pointer can then show that popping destroys the pushed screen.
  std::weak_ptr<Lifecycle> weakPushed = pushed;
  pushed.reset();
  // The output printed during the click is captured. The test expects exactly one deinit line,
  // named after the pushed screen.
  const std::string out =
      test::captureStdout([&] { QTest::mouseClick(navigation->navigationBar()->backButton(), Qt::LeftButton); });
  EXPECT_EQ(navigation->topViewController(), root);
  EXPECT_EQ(root->events.back(), "willAppear");
  EXPECT_TRUE(weakPushed.expired());
  EXPECT_EQ(out, "--- deinit PushedProbe\n");
  // With only the root left, popping returns nullptr and keeps the root.
  EXPECT_EQ(navigation->popViewController(false), nullptr);  // the root stays
}

// A data source of n rows of ProbeCell, counting what the table asked.
struct Rows : TableViewDataSource, TableViewDelegate {
  // The row count the table is told. Tests change it and then call reloadData.
  int count = 0;
  int cellsAsked = 0;
  std::vector<int> selected;
  int numberOfRows(TableView&) override { return count; }
  TableViewCell* cellForRow(TableView& table, int row) override {
    ++cellsAsked;
    // Dequeues with the identifier the fixture registers. If the cast fails, the row gets nullptr
    // instead of a foreign cell type.
    auto* cell = qobject_cast<ProbeCell*>(table.dequeueReusableCell(QStringLiteral("ProbeCell")));
    if (cell == nullptr) return nullptr;
    cell->messageLabel->setText(QStringLiteral("message %1").arg(row));
    return cell;
  }
  void didSelectRow(TableView&, int row) override { selected.push_back(row); }
  // This 8 px header is why row 0 starts at y 8 in the refresh test.
  double heightForHeader(TableView&) override { return 8; }
};

class TableTest : public testing::Test {
 protected:
  // show() followed by processEvents lays out the first screen of rows before each test starts.
  void SetUp() override {
    table = new TableView();
    table->resize(360, 400);
    table->registerCell<ProbeCell>(QStringLiteral("ProbeCell"));
    // A thousand rows are far more than 400 px can show, so only some rows can have cells.
    rows->count = 1000;
    table->setDataSource(rows);
    table->setDelegate(rows);
    table->show();
    QApplication::processEvents();
  }
  // The table has no parent, so the fixture deletes it. TearDown runs before the fixture's members
  // are destroyed, so rows outlives the table that points to it.
  void TearDown() override { delete table; }
  std::shared_ptr<Rows> rows = std::make_shared<Rows>();
  TableView* table = nullptr;
};

TEST_F(TableTest, OnlyVisibleRowsHaveCellsAndScrolledOutCellsAreReused) {
  const auto visible = table->visibleRows();
  ASSERT_FALSE(visible.empty());
  // At 400 px high, fewer than 20 of the 1000 rows are on screen.
  EXPECT_LT(visible.size(), 20u);
  EXPECT_EQ(visible.front(), 0);
  ProbeCell* first = qobject_cast<ProbeCell*>(table->cellForRow(0));
  ASSERT_NE(first, nullptr);
  EXPECT_EQ(first->messageLabel->text(), QStringLiteral("message 0"));

  table->scrollToRow(500);
  QApplication::processEvents();
  // Once row 0 has scrolled out, its cell is gone: cellForRow answers only for rows that have a
  // cell.
  EXPECT_EQ(table->cellForRow(0), nullptr);
  auto* middle = qobject_cast<ProbeCell*>(table->cellForRow(500));
  ASSERT_NE(middle, nullptr);
  EXPECT_EQ(middle->messageLabel->text(), QStringLiteral("message 500"));
  // A bounded number of cells serves a thousand rows.
  EXPECT_LT(table->viewport()->findChildren<ProbeCell*>(QString(), Qt::FindDirectChildrenOnly).size(), 60);
  test::grabWidget(table, QStringLiteral("table"));
}

TEST_F(TableTest, TapsAndKeysSelectRowsAndADragDoesNot) {
  const QRect row2 = table->rectForRow(2);
  // A click at the centre of row 2's rectangle must select exactly row 2.
  QTest::mouseClick(table->viewport(), Qt::LeftButton, {}, row2.center());
  EXPECT_EQ(rows->selected, std::vector<int>{2});

  // A 100 px upward drag (from y 300 to y 200) scrolls the table but must not add a selection.
  QTest::mousePress(table->viewport(), Qt::LeftButton, {}, QPoint(100, 300));
  QTest::mouseMove(table->viewport(), QPoint(100, 200));
  QTest::mouseRelease(table->viewport(), Qt::LeftButton, {}, QPoint(100, 200));
  EXPECT_EQ(rows->selected.size(), 1u);
  EXPECT_GT(table->verticalScrollBar()->value(), 0);

  table->setFocus();
  // Home goes to row 0, Down to row 1, and Return selects row 1.
  QTest::keyClick(table, Qt::Key_Home);
  QTest::keyClick(table, Qt::Key_Down);
  QTest::keyClick(table, Qt::Key_Return);
  EXPECT_EQ(rows->selected.back(), 1);
}

TEST_F(TableTest, PullingDownAtTheTopOrF5StartsTheRefresh) {
  auto* refresh = new RefreshControl();
  table->setRefreshControl(refresh);
  int changes = 0;
  refresh->addValueChangedHandler([&] { ++changes; });

  // A short pull springs back.
  QTest::mousePress(table->viewport(), Qt::LeftButton, {}, QPoint(100, 50));
  QTest::mouseMove(table->viewport(), QPoint(100, 90));
  QTest::mouseRelease(table->viewport(), Qt::LeftButton, {}, QPoint(100, 90));
  EXPECT_EQ(changes, 0);
  EXPECT_FALSE(refresh->isRefreshing());

  // A 200 px pull from near the top, made in two moves, starts refreshing and reports exactly one
  // change.
  QTest::mousePress(table->viewport(), Qt::LeftButton, {}, QPoint(100, 20));
  QTest::mouseMove(table->viewport(), QPoint(100, 120));
  QTest::mouseMove(table->viewport(), QPoint(100, 220));
  QTest::mouseRelease(table->viewport(), Qt::LeftButton, {}, QPoint(100, 220));
  EXPECT_EQ(changes, 1);
  EXPECT_TRUE(refresh->isRefreshing());
  // While refreshing, row 0 sits below the spinner's kHeight plus the 8 px header from Rows.
  EXPECT_EQ(table->rectForRow(0).top(), RefreshControl::kHeight + 8);  // below the spinner and header
  refresh->endRefreshing();
  EXPECT_EQ(table->rectForRow(0).top(), 8);

  // The table's window is made active so the F5 key press reaches it.
  table->activateWindow();
  QApplication::setActiveWindow(table);
  QTest::keyClick(table, Qt::Key_F5);
  EXPECT_EQ(changes, 2);
  // Starting the refresh from code shows it, but the change count stays at 2.
  refresh->beginRefreshing();  // from code: shows, reports nothing
  EXPECT_EQ(changes, 2);
}

TEST_F(TableTest, ReloadShowsTheNewRowsAndTheBackgroundView) {
  // With zero rows and the separators off, reloading leaves no visible rows and keeps the label as
  // the background view.
  rows->count = 0;
  auto* empty = new QLabel(QStringLiteral("Nothing here"));
  table->setBackgroundView(empty);
  table->setSeparatorStyle(TableView::SeparatorStyle::none);
  table->reloadData();
  EXPECT_TRUE(table->visibleRows().empty());
  EXPECT_EQ(table->backgroundView(), empty);
  // Clearing the background view and reloading with 3 rows shows rows 0 through 2.
  rows->count = 3;
  table->setBackgroundView(nullptr);
  table->reloadData();
  EXPECT_EQ(table->visibleRows(), (std::vector<int>{0, 1, 2}));
}

TEST(AlertController, ButtonsDismissThenRunTheirHandlerAndKeysChooseDefaultOrCancel) {
  Window window(QRect(0, 0, 400, 800));
  auto screen = std::make_shared<ScreenController>();
  window.setRootViewController(screen);
  window.makeKeyAndVisible();
  std::vector<std::string> ran;
  auto alert = AlertController::make(QStringLiteral("Public numbers"), std::nullopt, AlertController::Style::alert);
  alert->addAction({QStringLiteral("OK"), AlertAction::Style::defaultStyle, [&] { ran.push_back("ok"); }});
  alert->addAction({QStringLiteral("Cancel"), AlertAction::Style::cancel, [&] { ran.push_back("cancel"); }});
  screen->present(alert, true);
  EXPECT_EQ(screen->presentedViewController(), alert);
  test::grabWidget(window.widget(), QStringLiteral("alert"));
  // alertAction0 is the first action added (OK). After the click, its handler has run and the
  // alert is no longer presented.
  QTest::mouseClick(alert->view()->findChild<QWidget*>(QStringLiteral("alertAction0")), Qt::LeftButton);
  EXPECT_EQ(ran, std::vector<std::string>{"ok"});
  EXPECT_EQ(screen->presentedViewController(), nullptr);

  auto sheet = AlertController::make(std::nullopt, QStringLiteral("Copied"), AlertController::Style::actionSheet);
  sheet->addAction({QStringLiteral("Cancel"), AlertAction::Style::cancel, [&] { ran.push_back("cancel"); }});
  screen->present(sheet, false);
  // Escape on the sheet runs its cancel action's handler.
  QTest::keyClick(sheet->view(), Qt::Key_Escape);
  EXPECT_EQ(ran.back(), "cancel");

  // A notice without buttons goes when it is dismissed from code.
  auto notice = AlertController::make(std::nullopt, QStringLiteral("Copied"), AlertController::Style::actionSheet);
  // Once the local pointer is reset, only the presentation keeps the notice alive. Its expiry
  // therefore shows that the dismissal released it.
  std::weak_ptr<AlertController> weakNotice = notice;
  screen->present(notice, true);
  notice.reset();
  // The lambda copies the shared screen pointer, so the screen still exists when the delayed
  // dismissal runs.
  MainQueue::asyncAfter(0.05, [screen] { screen->dismiss(true); });
  EXPECT_TRUE(test::processEventsUntil([&] { return weakNotice.expired(); }));
}

TEST(DropDown, ChoosingARowReportsItAndClosesTheList) {
  QWidget holder;
  holder.resize(300, 400);
  auto* anchor = new QWidget(&holder);
  anchor->setGeometry(10, 10, 200, 40);
  holder.show();
  // QPointer turns null when the drop-down is deleted. That is how the test sees that the list
  // goes away after a choice.
  QPointer<DropDown> dropDown = new DropDown(anchor);
  dropDown->setDataSource({QStringLiteral("All"), QStringLiteral("Germany"), QStringLiteral("France")});
  // The offset is the anchor's height, 40 px.
  dropDown->setBottomOffset(QPoint(0, anchor->height()));
  int chosen = -1;
  QString item;
  dropDown->setSelectionAction([&](int index, const QString& text) {
    chosen = index;
    item = text;
  });
  dropDown->show();
  EXPECT_TRUE(dropDown->isVisible());
  // Index 2 in the data source order is France. Both the index and the text reach the handler.
  dropDown->choose(2);
  EXPECT_EQ(chosen, 2);
  EXPECT_EQ(item, QStringLiteral("France"));
  EXPECT_TRUE(test::processEventsUntil([&] { return dropDown.isNull(); }));
}

TEST(StarRatingView, AnyChosenRatingReachesTheHandler) {
  StarRatingView stars;
  stars.resize(stars.sizeHint());
  std::vector<double> touched;
  stars.setDidTouchHandler([&](double r) { touched.push_back(r); });
  // A click 5 px from the left gives 1 star, and one 5 px from the right edge gives 5.
  QTest::mouseClick(&stars, Qt::LeftButton, {}, QPoint(5, 10));
  QTest::mouseClick(&stars, Qt::LeftButton, {}, QPoint(stars.width() - 5, 10));
  EXPECT_EQ(touched, (std::vector<double>{1, 5}));
}

TEST(Localization, KeysResolveInEnglishAndInTheSecondLanguage) {
  EXPECT_EQ(localized("sms_caption"), QStringLiteral("Numbers"));
  // installTranslations returns the language code it installed, here "de".
  EXPECT_EQ(installTranslations(QLocale(QLocale::German)), QStringLiteral("de"));
  EXPECT_EQ(localized("sms_caption"), QStringLiteral("Nummern"));
  // English is restored so that later tests see English texts.
  installTranslations(QLocale(QLocale::English));
  EXPECT_EQ(localized("sms_caption"), QStringLiteral("Numbers"));
  // A key with no translation comes back as the key itself.
  EXPECT_EQ(localized("no_such_key"), QStringLiteral("no_such_key"));
}

TEST(Image, NamedImagesFlagsAndTemplateTinting) {
  EXPECT_TRUE(Image::named(QStringLiteral("sms_tab_icon")));
  EXPECT_FALSE(Image::named(QStringLiteral("no_such_image")));
  // A name that climbs out of the image folder must not resolve.
  EXPECT_FALSE(Image::named(QStringLiteral("../etc/passwd")));
  // The flag check runs only when the flag file exists, so machines without flags still pass.
  if (QFile::exists(flagDirectory() + QStringLiteral("/us.svg"))) {
    EXPECT_TRUE(Image::named(QStringLiteral("US")));
  }
  auto star = Image::named(QStringLiteral("favoritesActive"))->withRenderingMode(Image::RenderingMode::alwaysTemplate);
  // A 28x28 size at scale 2.0 gives 56x56 pixels. In template mode, the star is painted in the
  // given tint.
  const QImage drawn = star.pixmap(QSize(28, 28), 2.0, QColor(200, 10, 20)).toImage();
  EXPECT_EQ(drawn.size(), QSize(56, 56));
  const QColor centre = drawn.pixelColor(28, 30);
  EXPECT_EQ(centre.red(), 200);
  EXPECT_EQ(centre.blue(), 20);
  // What was rendered before is kept per size and tint: another tint or size is drawn anew.
  const QImage green = star.pixmap(QSize(28, 28), 2.0, QColor(10, 200, 30)).toImage();
  EXPECT_EQ(green.pixelColor(28, 30).green(), 200);
  EXPECT_EQ(green.pixelColor(28, 30).red(), 10);
  EXPECT_EQ(star.pixmap(QSize(14, 14), 2.0, QColor(10, 200, 30)).toImage().size(), QSize(28, 28));
  EXPECT_EQ(star.pixmap(QSize(28, 28), 2.0, QColor(200, 10, 20)).toImage().pixelColor(28, 30).red(), 200);
  // Bytes that are not an image give an empty result.
  EXPECT_FALSE(Image::fromData(QByteArray("not an image")));
}

TEST(UrlOpener, GoesThroughTheHandlerAndRefusesRelativeLinks) {
  QUrl opened;
  UrlOpener::setHandlerForTesting([&](const QUrl& url) {
    opened = url;
    return true;
  });
  // A relative URL is refused before it reaches the handler.
  EXPECT_FALSE(UrlOpener::open(QUrl(QStringLiteral("relative/path"))));
  EXPECT_TRUE(UrlOpener::open(QUrl(QStringLiteral("http://127.0.0.1:47800/app/1"))));
  EXPECT_EQ(opened.port(), 47800);
  // The handler is cleared so that no later call reaches a lambda that refers to the finished
  // test's local variable.
  UrlOpener::setHandlerForTesting({});
}

}  // namespace
}  // namespace nimbrel::platform
