// SPDX-FileCopyrightText: 2026 The Nimbrel developers
// SPDX-License-Identifier: Apache-2.0

// The whole application by keyboard alone, against a simulator of its own, on every screen (the
// first-run notice, numbers, a number's messages, mailboxes, a mailbox's messages, the reader,
// settings), narrow and wide, light and dark, English and German:
// - Tab goes once round every control of the screen (of the notice or the reader alone while one
//   is up) and every stop has a name, can be seen and wears a focus indicator: enough of its
//   pixels differ from the control without the focus by a contrast of at least 3:1;
// - the drop-down lists (countries, refresh interval) open from the keyboard, show their current
//   row the same way, move with Up/Down and give the focus back to their button on Esc;
// - the screens are reached and left by keyboard (Return, Alt+Left, Esc, Ctrl+1..3).
// With NIMBREL_SCREENSHOT_DIR set, the English walks write what the focus looks like: a sheet of
// the focused controls of each screen and each list with a keyboard-selected row.
#include <gtest/gtest.h>

#include <QAbstractAnimation>
#include <QAccessible>
#include <QApplication>
#include <QLabel>
#include <QListWidget>
#include <QPainter>
#include <QtTest/QTest>
#include <algorithm>
#include <cmath>
#include <set>

#include "AppTestSupport.h"
#include "LaunchedApp.h"
#include "nimbrel/common/Theme.h"
#include "nimbrel/mail/EmailsListView.h"
#include "nimbrel/mail/MainEmailsView.h"
#include "nimbrel/numbers/MainNumbersView.h"
#include "nimbrel/numbers/SMSListView.h"
#include "nimbrel/platform/DropDown.h"
#include "nimbrel/platform/Localization.h"
#include "nimbrel/platform/NavigationController.h"
#include "nimbrel/platform/TableView.h"
#include "nimbrel/platform/Window.h"
#include "nimbrel/settings/MainTabSettingsModule.h"
#include "support/SimProcess.h"
#include "tolvane/platform/PreferencesStore.h"

namespace nimbrel {
namespace {

using namespace std::chrono_literals;

struct Look {
  platform::Appearance appearance;
  const char* language;
  int width;
  std::string theme() const { return appearance == platform::Appearance::dark ? "dark" : "light"; }
  std::string name() const { return theme() + "_" + language + "_" + std::to_string(width); }
  // The pictures come from the English walk at full width.
  bool writesPictures() const { return std::string(language) == "en" && width > 320; }
};

double luminance(const QColor& color) {
  const auto linear = [](double v) { return v <= 0.03928 ? v / 12.92 : std::pow((v + 0.055) / 1.055, 2.4); };
  return 0.2126 * linear(color.redF()) + 0.7152 * linear(color.greenF()) + 0.0722 * linear(color.blueF());
}

double contrast(const QColor& a, const QColor& b) {
  const double la = luminance(a), lb = luminance(b);
  return (std::max(la, lb) + 0.05) / (std::min(la, lb) + 0.05);
}

// Pixels of `area` whose colours in the two pictures differ by a contrast of 3:1 or more.
int pixelsThatStandOut(const QImage& with, const QImage& without, const QRect& area) {
  int count = 0;
  const QRect inside = area & with.rect() & without.rect();
  for (int y = inside.top(); y <= inside.bottom(); ++y) {
    for (int x = inside.left(); x <= inside.right(); ++x) {
      if (contrast(with.pixelColor(x, y), without.pixelColor(x, y)) >= 3.0) ++count;
    }
  }
  return count;
}

// How many pixels an indicator of an area needs: a one-pixel line round it, or 200 for large areas
// (a list marks its current row, a tab bar its current tab).
int pixelsNeeded(const QRect& area) { return std::min(2 * (area.width() + area.height()), 200); }

QImage pictureOf(QWidget* widget) { return widget->grab().toImage().convertToFormat(QImage::Format_RGB32); }

// Waits until no slide-in or fade of the window runs.
void settle(QWidget* window) {
  test::processEventsUntil([&] {
    for (QAbstractAnimation* a : window->findChildren<QAbstractAnimation*>())
      if (a->state() == QAbstractAnimation::Running) return false;
    return true;
  });
  test::runPostedWork();
}

// The part of the widget that can be seen in its window: its rectangle cut by every ancestor's.
QRect visibleArea(QWidget* widget, QWidget* window) {
  QRect area(widget->mapTo(window, QPoint(0, 0)), widget->size());
  for (QWidget* up = widget->parentWidget(); up != nullptr && up != window; up = up->parentWidget())
    area &= QRect(up->mapTo(window, QPoint(0, 0)), up->size());
  return area & window->rect();
}

// Whether Tab from `a` to `b` goes backwards in reading order: up, or left along the same line.
bool goesBack(const QRect& a, const QRect& b) {
  if (b.bottom() < a.top()) return true;
  const bool sameLine = b.top() < a.bottom() && a.top() < b.bottom();
  return sameLine && b.left() < a.left();
}

bool reachableByTab(QWidget* widget) {
  return (widget->focusPolicy() & Qt::TabFocus) == Qt::TabFocus && widget->isEnabled() && widget->isVisible();
}

QString accessibleName(QWidget* widget) {
  QAccessibleInterface* a = QAccessible::queryAccessibleInterface(widget);
  return a != nullptr ? a->text(QAccessible::Name) : QString();
}

std::string describe(QWidget* widget) {
  return std::string(widget->metaObject()->className()) + " '" + widget->objectName().toStdString() + "' (" +
         accessibleName(widget).toStdString() + ")";
}

// Pictures of focused controls stacked into one sheet.
class Sheet {
 public:
  void add(const QImage& picture, const QRect& area) {
    pieces_.push_back(picture.copy(area.adjusted(-6, -6, 6, 6) & picture.rect()));
  }
  void write(const QString& name) {
    if (pieces_.empty()) return;
    int width = 0, height = 0;
    for (const QImage& piece : pieces_) {
      width = std::max(width, piece.width());
      height += piece.height() + 6;
    }
    QImage sheet(width + 12, height + 6, QImage::Format_RGB32);
    sheet.fill(QColor(128, 128, 128));
    QPainter painter(&sheet);
    int y = 6;
    for (const QImage& piece : pieces_) {
      painter.drawImage(6, y, piece);
      y += piece.height() + 6;
    }
    painter.end();
    QLabel shown;
    shown.setPixmap(QPixmap::fromImage(sheet));
    shown.resize(sheet.size());
    test::grabWidget(&shown, name);
  }

 private:
  std::vector<QImage> pieces_;
};

class KeyboardWalk : public testing::TestWithParam<Look> {
 protected:
  void SetUp() override {
    platform::installTranslations(QLocale(QString::fromLatin1(GetParam().language)));
    auto store = tolvane::platform::PreferencesStore::standard();
    store->removeKey(MainNumbersView::kAttentionKey);  // a first start: the notice comes up
    store->removeKey("saved_emails_array");
    store->setBool(kAppDarkModeKey, GetParam().appearance == platform::Appearance::dark);
  }
  void TearDown() override { platform::installTranslations(QLocale(QStringLiteral("en"))); }

  std::string where(const std::string& screen) const { return screen + " " + GetParam().name(); }

  QWidget* focus() const { return QApplication::focusWidget(); }

  void key(Qt::Key key, Qt::KeyboardModifiers modifiers = Qt::NoModifier) {
    QWidget* target = focus() != nullptr ? focus() : window_;
    QTest::keyClick(target, key, modifiers);
    test::runPostedWork();
  }

  // Goes once round the screen with Tab, from the control that has the focus now, and checks every
  // stop; `scope` holds the controls the round must reach (the window, or a presented screen).
  std::vector<QWidget*> walk(const std::string& screen, QWidget* scope) {
    settle(window_);
    std::vector<QWidget*> stops;
    for (int i = 0; i < 40; ++i) {
      key(Qt::Key_Tab);
      QWidget* now = focus();
      if (now == nullptr) {
        ADD_FAILURE() << where(screen) << ": Tab left nothing focused";
        break;
      }
      if (!stops.empty() && now == stops.front()) break;
      // A text with links keeps the focus while Tab goes from link to link.
      if (!stops.empty() && now == stops.back()) continue;
      if (std::find(stops.begin(), stops.end(), now) != stops.end()) {
        ADD_FAILURE() << where(screen) << ": Tab goes round without coming back to " << describe(stops.front());
        break;
      }
      stops.push_back(now);
    }
    EXPECT_FALSE(stops.empty()) << where(screen);
    // Every control of the screen is on the way, and nothing outside it.
    std::set<QWidget*> reached(stops.begin(), stops.end());
    for (QWidget* control : scope->findChildren<QWidget*>()) {
      if (reachableByTab(control) && !control->window()->isHidden() && control->window() == window_)
        EXPECT_TRUE(reached.count(control)) << where(screen) << ": Tab never reaches " << describe(control);
    }
    for (QWidget* stop : stops)
      EXPECT_TRUE(stop == scope || scope->isAncestorOf(stop)) << where(screen) << ": Tab leaves for " << describe(stop);
    // Once round from the first stop: the stops follow the screen as it reads.
    const auto inReadingOrder = [&](const std::vector<QWidget*>& order) {
      for (std::size_t i = 1; i < order.size(); ++i)
        if (goesBack(visibleArea(order[i - 1], window_), visibleArea(order[i], window_))) return false;
      return true;
    };
    bool ordered = false;
    std::string order;
    for (std::size_t start = 0; start < stops.size() && !ordered; ++start) {
      std::vector<QWidget*> round(stops.begin() + static_cast<std::ptrdiff_t>(start), stops.end());
      round.insert(round.end(), stops.begin(), stops.begin() + static_cast<std::ptrdiff_t>(start));
      ordered = inReadingOrder(round);
    }
    for (QWidget* stop : stops) order += "\n  " + describe(stop);
    EXPECT_TRUE(ordered) << where(screen) << ": Tab does not follow the screen from the top:" << order;

    Sheet sheet;
    for (QWidget* stop : stops) {
      stop->setFocus(Qt::TabFocusReason);
      settle(window_);
      const std::string what = where(screen) + ": " + describe(stop);
      EXPECT_FALSE(accessibleName(stop).trimmed().isEmpty()) << what << " has no name";
      const QRect area = visibleArea(stop, window_);
      EXPECT_GE(area.width() * area.height(), stop->width() * stop->height() / 2) << what << " is focused out of sight";
      const QImage focused = pictureOf(window_);
      // The same control without the focus (nothing may take it meanwhile: no events run).
      stop->clearFocus();
      const QImage plain = pictureOf(window_);
      stop->setFocus(Qt::TabFocusReason);
      const int standOut = pixelsThatStandOut(focused, plain, area);
      EXPECT_GE(standOut, pixelsNeeded(area)) << what << " shows no clear focus indicator";
      sheet.add(focused, area);
    }
    if (GetParam().writesPictures()) {
      sheet.write(QStringLiteral("focus-%1-%2")
                      .arg(QString::fromStdString(screen), QString::fromStdString(GetParam().theme())));
    }
    return stops;
  }

  // The stop of the walk that is a widget of type T (the first one).
  template <class T>
  T* stopOf(const std::vector<QWidget*>& stops) {
    for (QWidget* stop : stops)
      if (auto* found = qobject_cast<T*>(stop)) return found;
    return nullptr;
  }

  // Focuses the list of the screen and moves to its second row (the picture of the
  // keyboard-selected row is taken there), then opens that row with Return.
  void openSecondRow(const std::string& screen, const std::vector<QWidget*>& stops) {
    selectSecondRow(screen, stops);
    key(Qt::Key_Return);
  }

  void selectSecondRow(const std::string& screen, const std::vector<QWidget*>& stops) {
    auto* table = stopOf<platform::TableView>(stops);
    ASSERT_NE(table, nullptr) << where(screen) << ": Tab never reaches the list";
    table->setFocus(Qt::TabFocusReason);
    if (table->numberOfRows() > 1) key(Qt::Key_Down);
    const int row = table->currentRow();
    ASSERT_GE(row, 0) << where(screen);
    settle(window_);
    platform::TableViewCell* cell = table->cellForRow(row);
    ASSERT_NE(cell, nullptr) << where(screen) << ": the current row is not on screen";
    EXPECT_EQ(visibleArea(cell, window_).size(), cell->size()) << where(screen) << ": the current row is cut";
    if (GetParam().writesPictures())
      test::grabWidget(window_, QStringLiteral("keyboard-row-%1-%2")
                                    .arg(QString::fromStdString(screen), QString::fromStdString(GetParam().theme())));
  }

  // Opens the drop-down of `button` with Return: its current row stands out from the same row
  // when it is not current, Up/Down move it, Esc closes the list and gives the focus back.
  void checkDropDown(const std::string& screen, QWidget* button) {
    ASSERT_NE(button, nullptr) << where(screen);
    button->setFocus(Qt::TabFocusReason);
    key(Qt::Key_Return);
    platform::DropDown* list = nullptr;
    ASSERT_TRUE(test::processEventsUntil([&] {
      for (QWidget* top : QApplication::topLevelWidgets())
        if (auto* d = qobject_cast<platform::DropDown*>(top); d != nullptr && d->isVisible()) list = d;
      return list != nullptr;
    })) << where(screen)
        << ": Return does not open the list";
    auto* rows = list->findChild<QListWidget*>();
    ASSERT_NE(rows, nullptr);
    ASSERT_GE(rows->count(), 3) << where(screen);
    EXPECT_TRUE(rows->hasFocus()) << where(screen);
    if (rows->currentRow() < 0 || rows->currentRow() >= rows->count() - 1) {
      rows->setCurrentRow(0);
    }
    const int first = rows->currentRow();
    const QImage before = pictureOf(list);
    QTest::keyClick(rows, Qt::Key_Down);
    test::runPostedWork();
    EXPECT_EQ(rows->currentRow(), first + 1) << where(screen);
    const QImage after = pictureOf(list);
    for (int row : {first, first + 1}) {
      const QRect area(rows->viewport()->mapTo(list, rows->visualItemRect(rows->item(row)).topLeft()),
                       rows->visualItemRect(rows->item(row)).size());
      EXPECT_GE(pixelsThatStandOut(before, after, area), pixelsNeeded(area))
          << where(screen) << ": the current row of the list does not stand out (row " << row << ")";
    }
    if (GetParam().writesPictures()) {
      Sheet sheet;
      sheet.add(after, after.rect().adjusted(6, 6, -6, -6));
      sheet.write(QStringLiteral("focus-%1-list-%2")
                      .arg(QString::fromStdString(screen), QString::fromStdString(GetParam().theme())));
    }
    QPointer<platform::DropDown> open = list;
    QTest::keyClick(rows, Qt::Key_Escape);
    EXPECT_TRUE(test::processEventsUntil([&] { return open.isNull() || !open->isVisible(); })) << where(screen);
    EXPECT_EQ(focus(), button) << where(screen) << ": Esc leaves the focus elsewhere";
  }

  QWidget* window_ = nullptr;
};

// A screen of the tab whose first screen is a View: that first screen.
template <class View>
std::shared_ptr<View> firstScreen(const test::LaunchedApp& app) {
  for (const auto& tab : app.tabs()->viewControllers()) {
    auto navigation = std::dynamic_pointer_cast<platform::NavigationController>(tab);
    if (navigation && !navigation->viewControllers().empty())
      if (auto view = std::dynamic_pointer_cast<View>(navigation->viewControllers().front())) return view;
  }
  return nullptr;
}

TEST_P(KeyboardWalk, EveryScreenIsReachedNamedAndShowsWhereTheFocusIs) {
  test::SimProcess sim({"--seed", "4", "--numbers-per-source", "6"});
  test::ScopedRemoteAddresses servedBySim(sim.addresses());
  test::LaunchedApp app;
  ASSERT_TRUE(app.delegate.window);
  window_ = app.delegate.window->widget();
  window_->resize(GetParam().width, 760);
  QApplication::setActiveWindow(window_);
  auto numbers = firstScreen<MainNumbersView>(app);
  ASSERT_TRUE(numbers);

  // The first-run notice over the numbers: it holds the keyboard; Return takes its OK.
  ASSERT_TRUE(test::processEventsUntil([&] { return numbers->presentedViewController() != nullptr; }));
  auto notice = numbers->presentedViewController();
  walk("notice", notice->view());
  key(Qt::Key_Return);
  ASSERT_TRUE(test::processEventsUntil([&] { return numbers->presentedViewController() == nullptr; }));

  // The numbers, with the country list.
  ASSERT_TRUE(test::processEventsUntil([&] { return numbers->tableView->numberOfRows() > 2; }, 30s));
  auto stops = walk("numbers", window_);
  checkDropDown("numbers", numbers->selectCountriesButton);
  openSecondRow("numbers", stops);
  auto numbersNavigation = numbers->navigationController();
  ASSERT_TRUE(test::processEventsUntil([&] { return numbersNavigation->viewControllers().size() == 2; }));

  // A number's messages; Alt+Left goes back.
  auto messages = std::dynamic_pointer_cast<SMSListView>(numbersNavigation->topViewController());
  ASSERT_TRUE(messages);
  ASSERT_TRUE(test::processEventsUntil([&] { return messages->tableView->numberOfRows() > 0; }, 30s));
  stops = walk("messages", window_);
  selectSecondRow("messages", stops);
  key(Qt::Key_Left, Qt::AltModifier);
  ASSERT_TRUE(test::processEventsUntil([&] { return numbersNavigation->viewControllers().size() == 1; }));

  // Mailboxes (Ctrl+2), a mailbox's messages and the reader.
  key(Qt::Key_2, Qt::ControlModifier);
  auto mailboxes = firstScreen<MainEmailsView>(app);
  ASSERT_TRUE(mailboxes);
  ASSERT_TRUE(test::processEventsUntil([&] { return mailboxes->tableView->numberOfRows() > 1; }, 30s));
  stops = walk("mailboxes", window_);
  openSecondRow("mailboxes", stops);
  auto mailNavigation = mailboxes->navigationController();
  ASSERT_TRUE(test::processEventsUntil([&] { return mailNavigation->viewControllers().size() == 2; }));
  auto mailbox = std::dynamic_pointer_cast<EmailsListView>(mailNavigation->topViewController());
  ASSERT_TRUE(mailbox);
  ASSERT_TRUE(test::processEventsUntil([&] { return mailbox->tableView->numberOfRows() > 0; }, 30s));
  stops = walk("mailbox-messages", window_);
  openSecondRow("mailbox-messages", stops);
  ASSERT_TRUE(test::processEventsUntil([&] { return mailbox->presentedViewController() != nullptr; }));
  auto reader = mailbox->presentedViewController();
  walk("reader", reader->view());
  key(Qt::Key_Escape);
  ASSERT_TRUE(test::processEventsUntil([&] { return mailbox->presentedViewController() == nullptr; }));
  key(Qt::Key_Left, Qt::AltModifier);
  ASSERT_TRUE(test::processEventsUntil([&] { return mailNavigation->viewControllers().size() == 1; }));

  // Settings (Ctrl+3), with the refresh interval list.
  key(Qt::Key_3, Qt::ControlModifier);
  auto settings = firstScreen<MainTabSettingsView>(app);
  ASSERT_TRUE(settings);
  ASSERT_TRUE(test::processEventsUntil([&] { return settings->view()->isVisible(); }));
  walk("settings", window_);
  checkDropDown("settings", settings->liveRefreshButton);
}

INSTANTIATE_TEST_SUITE_P(
    Looks, KeyboardWalk,
    testing::Values(Look{platform::Appearance::light, "en", 800}, Look{platform::Appearance::dark, "en", 800},
                    Look{platform::Appearance::light, "de", 800}, Look{platform::Appearance::dark, "de", 800},
                    Look{platform::Appearance::light, "en", 320}, Look{platform::Appearance::dark, "en", 320},
                    Look{platform::Appearance::light, "de", 320}, Look{platform::Appearance::dark, "de", 320}),
    [](const testing::TestParamInfo<Look>& info) { return info.param.name(); });

}  // namespace
}  // namespace nimbrel
