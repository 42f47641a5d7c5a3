// SPDX-FileCopyrightText: 2026 The Nimbrel developers
// SPDX-License-Identifier: Apache-2.0

// The whole application against nimbrel-sim on loopback, offscreen: the real start-up, the tab
// shell and every screen, walked as a user would. A restart is a new application delegate (new
// root router and container) over the same private preferences folder.
#include <gtest/gtest.h>

#include <algorithm>
#include <set>

#include "AppTestSupport.h"
#include "LaunchedApp.h"
#include "nimbrel/mail/EmailReadMessageView.h"
#include "nimbrel/mail/EmailsListView.h"
#include "nimbrel/mail/MainEmailsProtocols.h"
#include "nimbrel/mail/MainEmailsView.h"
#include "nimbrel/numbers/MainNumbersView.h"
#include "nimbrel/numbers/SMSListView.h"
#include "nimbrel/numbers/TelefonCell.h"
#include "nimbrel/platform/NavigationController.h"
#include "tolvane/platform/PreferencesStore.h"
#include "nimbrel/platform/Switch.h"
#include "nimbrel/platform/TableView.h"
#include "nimbrel/settings/MainTabSettingsModule.h"
#include "nimbrel/shell/AppDelegate.h"
#include "nimbrel/shell/RootRouter.h"
#include "nimbrel/common/Theme.h"
#include "nimbrel/shell/maintab/MainTabView.h"
#include "tolvane/sources/TelefonData.h"
#include "support/SimProcess.h"

namespace nimbrel {
namespace {

using tolvane::ServerType;
using tolvane::platform::PreferencesStore;
using namespace std::chrono_literals;

// What the next start of the application would read from disk.
PreferencesStore storedPreferences() { return PreferencesStore(PreferencesStore::kStandardSuite); }

// One run of the application, from launch to the end of the process.
struct Session : test::LaunchedApp {
  // Selects the tab at `index` in the shell, which changes the visible tab, then returns that
  // tab's navigation controller. It returns null when there is no shell, when `index` is past the
  // last tab, or when the tab's controller is not a NavigationController.
  std::shared_ptr<platform::NavigationController> tab(int index) const {
    auto shell = tabs();
    if (!shell || index >= static_cast<int>(shell->viewControllers().size())) return nullptr;
    shell->setSelectedIndex(index);
    return std::dynamic_pointer_cast<platform::NavigationController>(
        shell->viewControllers()[static_cast<std::size_t>(index)]);
  }
  template <class Screen>
  std::shared_ptr<Screen> top(int index) const {
    auto navigation = tab(index);
    return navigation ? std::dynamic_pointer_cast<Screen>(navigation->topViewController()) : nullptr;
  }
};

const std::vector<TelefonDataPtr>& numbersOf(const MainNumbersView& view) {
  // Reads the list the numbers presenter's interactor holds, so a check sees the list as the
  // interactor has it at that moment.
  return view.presenter->interactor().telefonsData();
}

std::set<ServerType> sourcesOf(const std::vector<TelefonDataPtr>& list) {
  // The set keeps one entry per source, so its size counts distinct sources. For example, 30
  // numbers from receiveSms and onlineSim give 2.
  std::set<ServerType> out;
  for (const auto& r : list) out.insert(r->serverType);
  return out;
}

// Waits until every source has answered with its numbers' messages: the load has ended.
bool waitForAllSources(const MainNumbersView& view) {
  // Both conditions are needed, because all four sources can appear before loading ends. A result
  // of false means the 60 s passed, and the callers' ASSERT then fails the test.
  return test::processEventsUntil(
      [&] { return sourcesOf(numbersOf(view)).size() == 4 && !view.presenter->interactor().isLoading(); }, 60s);
}

TEST(Application, NumbersAppearMostMessagesFirstOpenTheirMessagesAndAFavouriteSurvivesARestart) {
  // A fixed seed gives the same simulated lists to both sessions.
  test::SimProcess sim({"--seed", "11"});
  test::ScopedRemoteAddresses servedBySim(sim.addresses());
  // Overwrites the saved TelefonData with a blank sim7 record before the first session; the same
  // is done at the end of the test.
  tolvane::TelefonData::saveData(tolvane::TelefonData("", "", "", {}, ServerType::sim7));
  // Declared outside both blocks so the restarted session can compare against it.
  std::string favourite;
  {
    // Each block is one run of the application. Leaving the block ends that run, so the next block
    // is a restart over the same preferences.
    Session app;
    auto numbers = app.top<MainNumbersView>(0);
    ASSERT_TRUE(numbers);
    ASSERT_TRUE(waitForAllSources(*numbers));
    const auto& list = numbersOf(*numbers);
    // Rows must match the list one for one, since later steps map a row index straight to a list
    // entry.
    ASSERT_GE(list.size(), 4u);
    EXPECT_EQ(numbers->tableView->numberOfRows(), static_cast<int>(list.size()));
    // The counts must never rise down the list. For example, 5, 3, 3, 0 passes, while 3, 5 fails
    // at row 1 and names that number.
    for (std::size_t i = 1; i < list.size(); ++i) {
      EXPECT_GE(list[i - 1]->smsCount(), list[i]->smsCount()) << "row " << i << " " << list[i]->number;
    }

    // A number with messages opens them.
    const auto withMessages = std::find_if(list.begin(), list.end(), [](const auto& r) { return r->smsCount() > 0; });
    ASSERT_NE(withMessages, list.end());
    const std::string opened = (*withMessages)->number;
    // The row is the iterator's distance from the list's start, for example 2 for the third
    // number.
    numbers->didSelectRow(*numbers->tableView, static_cast<int>(withMessages - list.begin()));
    // Selecting a row pushed the messages screen onto tab 0's stack.
    auto messages = app.top<SMSListView>(0);
    ASSERT_TRUE(messages);
    EXPECT_EQ(messages->presenter->interactor().telefonData()->number, opened);
    // Messages arrive asynchronously, so this polls for up to 10 s.
    ASSERT_TRUE(test::processEventsUntil([&] { return messages->tableView->numberOfRows() > 0; }, 10s));
    // Popping without animation puts the numbers screen back on top at once.
    app.tab(0)->popViewController(false);

    // The star of the last row: it becomes the favourite.
    const int last = numbers->tableView->numberOfRows() - 1;
    // This relies on row `last` showing list entry `last`.
    favourite = list[static_cast<std::size_t>(last)]->number;
    // The wait below polls until `cellForRow` returns a cell for the scrolled-to row.
    numbers->tableView->scrollToRow(last);
    ASSERT_TRUE(test::processEventsUntil([&] { return numbers->tableView->cellForRow(last) != nullptr; }));
    // `qobject_cast` gives null if the cell is not a TelefonCell, and the next assert catches
    // that.
    auto* cell = qobject_cast<TelefonCell*>(numbers->tableView->cellForRow(last));
    ASSERT_NE(cell, nullptr);
    cell->favoriteButton->click();
    // The star shows the new favourite at once; the flag follows at the next configure.
    EXPECT_EQ(cell->favoriteButton->image()->name(), QStringLiteral("favoritesActive"));
  }
  {
    Session app;
    auto numbers = app.top<MainNumbersView>(0);
    ASSERT_TRUE(numbers);
    ASSERT_TRUE(waitForAllSources(*numbers));
    const auto& list = numbersOf(*numbers);
    ASSERT_FALSE(list.empty());
    // After the restart, the starred number is listed first, ahead of the message-count order.
    EXPECT_EQ(list.front()->number, favourite);
    auto* cell = qobject_cast<TelefonCell*>(numbers->tableView->cellForRow(0));
    ASSERT_NE(cell, nullptr);
    // The star shows the new favourite at once; the flag follows at the next configure.
    EXPECT_EQ(cell->favoriteButton->image()->name(), QStringLiteral("favoritesActive"));
    // The rest keeps its order.
    for (std::size_t i = 2; i < list.size(); ++i) EXPECT_GE(list[i - 1]->smsCount(), list[i]->smsCount());
  }
  // Leaves the saved record as it was before the first session.
  tolvane::TelefonData::saveData(tolvane::TelefonData("", "", "", {}, ServerType::sim7));
}

// Keeps the presenter's order, so comparing vectors checks order as well as contents.
std::vector<std::string> addressesOf(const MainEmailsView& view) {
  std::vector<std::string> out;
  for (const auto& box : view.presenter->emailsData()) out.push_back(box.emailAdress);
  return out;
}

TEST(Application, TheMailTabCreatesAndKeepsItsMailboxesAndAMessageOpensInTheReader) {
  test::SimProcess sim({"--seed", "11"});
  test::ScopedRemoteAddresses servedBySim(sim.addresses());
  // Without saved mailboxes, the first session has to create new ones.
  PreferencesStore::standard()->removeKey(kSavedEmailsKey);
  std::vector<std::string> first;
  {
    Session app;
    auto mailboxes = app.top<MainEmailsView>(1);
    ASSERT_TRUE(mailboxes);
    // Mailboxes are created asynchronously; the wait gives up after 30 s.
    ASSERT_TRUE(test::processEventsUntil([&] { return !mailboxes->presenter->emailsData().empty(); }, 30s));
    first = addressesOf(*mailboxes);
    // A new store reads what is on disk, so this proves the addresses were written. They are
    // compared as sets, so the stored order does not matter here.
    const auto stored = storedPreferences().stringListForKey(kSavedEmailsKey);
    ASSERT_TRUE(stored);
    EXPECT_EQ(std::set<std::string>(stored->begin(), stored->end()), std::set<std::string>(first.begin(), first.end()));
  }
  {
    Session app;
    auto mailboxes = app.top<MainEmailsView>(1);
    ASSERT_TRUE(mailboxes);
    ASSERT_TRUE(
        test::processEventsUntil([&] { return mailboxes->presenter->emailsData().size() == first.size(); }, 30s));
    EXPECT_EQ(addressesOf(*mailboxes), first);

    // A mailbox that received mail opens, and its first message opens in the reader.
    const auto& boxes = mailboxes->presenter->emailsData();
    // Starts one past the end. Each poll sets `row` to the index of the first mailbox with mail,
    // or to `boxes.size()` if none has mail yet.
    std::size_t row = boxes.size();
    ASSERT_TRUE(test::processEventsUntil(
        [&] {
          const auto found = std::find_if(boxes.begin(), boxes.end(), [](const auto& b) { return !b.emails.empty(); });
          row = static_cast<std::size_t>(found - boxes.begin());
          return found != boxes.end();
        },
        30s));
    // The address and sender are read before selecting, so they can be compared against the
    // screens that open.
    const std::string address = boxes[row].emailAdress;
    const std::string sender = boxes[row].emails.front().sender;
    mailboxes->didSelectRow(*mailboxes->tableView, static_cast<int>(row));
    auto messages = app.top<EmailsListView>(1);
    ASSERT_TRUE(messages);
    EXPECT_EQ(messages->titleButton->title(), QString::fromStdString(address));
    ASSERT_GT(messages->tableView->numberOfRows(), 0);
    // Opening a message presents the reader over the list instead of pushing it.
    messages->presenter->openMessage(0);
    auto reader = std::dynamic_pointer_cast<EmailReadMessageView>(messages->presentedViewController());
    ASSERT_TRUE(reader);
    EXPECT_TRUE(reader->titleLabel->text().contains(QString::fromStdString(sender)))
        << reader->titleLabel->text().toStdString();
    EXPECT_FALSE(reader->messageTextView->toPlainText().trimmed().isEmpty());
    reader->onPressedClose();
    // Closing the reader may finish after events are processed, so this polls until nothing is
    // presented.
    ASSERT_TRUE(test::processEventsUntil([&] { return !messages->presentedViewController(); }));
  }
  // Still the same mailboxes on disk.
  const auto stored = storedPreferences().stringListForKey(kSavedEmailsKey);
  ASSERT_TRUE(stored);
  EXPECT_EQ(std::set<std::string>(stored->begin(), stored->end()), std::set<std::string>(first.begin(), first.end()));
}

TEST(Application, TheThemeSwitchSurvivesARestart) {
  test::SimProcess sim({"--seed", "11"});
  test::ScopedRemoteAddresses servedBySim(sim.addresses());
  // With the key removed, the first start has to come up in light mode.
  PreferencesStore::standard()->removeKey(kAppDarkModeKey);
  {
    Session app;
    ASSERT_TRUE(app.delegate.window);
    EXPECT_EQ(app.delegate.window->overrideUserInterfaceStyle(), platform::Appearance::light);
    auto settings = app.top<MainTabSettingsView>(2);
    ASSERT_TRUE(settings);
    EXPECT_FALSE(settings->themeSwitcher->isOn());
    // The click changes the window's style at once, before anything is read back from disk.
    settings->themeSwitcher->click();
    EXPECT_EQ(app.delegate.window->overrideUserInterfaceStyle(), platform::Appearance::dark);
  }
  // The value is on disk once the first session has ended.
  EXPECT_EQ(storedPreferences().boolForKey(kAppDarkModeKey), true);
  {
    Session app;
    ASSERT_TRUE(app.delegate.window);
    EXPECT_EQ(app.delegate.window->overrideUserInterfaceStyle(), platform::Appearance::dark);
    auto settings = app.top<MainTabSettingsView>(2);
    ASSERT_TRUE(settings);
    EXPECT_TRUE(settings->themeSwitcher->isOn());
    // Switching off again must turn the window light at once and also persist.
    settings->themeSwitcher->click();
    EXPECT_EQ(app.delegate.window->overrideUserInterfaceStyle(), platform::Appearance::light);
  }
  // A third run checks that switching the theme off survived the restart too; it ends with the
  // test.
  Session app;
  ASSERT_TRUE(app.delegate.window);
  EXPECT_EQ(app.delegate.window->overrideUserInterfaceStyle(), platform::Appearance::light);
}

}  // namespace
}  // namespace nimbrel
