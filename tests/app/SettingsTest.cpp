// SPDX-FileCopyrightText: 2026 The Nimbrel developers
// SPDX-License-Identifier: Apache-2.0

// The settings tab (the theme switch and the rating) and the tab shell built from the real tab
// modules.
#include <gtest/gtest.h>

#include <QAccessible>
#include <QTemporaryDir>
#include <filesystem>
#include <QTest>
#include <tuple>

#include "AppTestSupport.h"
#include "nimbrel/platform/Localization.h"
#include "nimbrel/platform/Button.h"
#include "nimbrel/platform/NavigationBar.h"
#include "nimbrel/platform/NavigationController.h"
#include "nimbrel/platform/RefreshControl.h"
#include "nimbrel/platform/StarRatingView.h"
#include "nimbrel/AppConfiguration.h"
#include "tolvane/Configuration.h"
#include "tolvane/platform/PreferencesStore.h"
#include "nimbrel/platform/UrlOpener.h"
#include "nimbrel/platform/Window.h"
#include "nimbrel/settings/MainTabSettingsModule.h"
#include "nimbrel/common/LiveRefresh.h"
#include "nimbrel/common/NewCodeNotification.h"
#include "tolvane/history/MessageHistory.h"
#include "tolvane/sources/SourceStatus.h"
#include "nimbrel/platform/DropDown.h"
#include <map>
#include "nimbrel/shell/maintab/MainTabRouter.h"
#include "nimbrel/shell/maintab/MainTabView.h"

namespace nimbrel {
namespace {

using tolvane::platform::PreferencesStore;
using namespace std::chrono_literals;

// Records the theme requests; checks that the preference was written first.
struct RecordingRootRouter : RootRouterProtocol {
  // Returns no window, because these tests only look at the theme requests made through this
  // router.
  std::shared_ptr<platform::Window> start() override { return nullptr; }
  // Keeps each request together with what the store held at that moment, so a test can tell
  // whether the preference was written before the theme was asked for. For example, a flip to dark
  // that stores first leaves calls {true} and storedAtCall {true}, while asking first would leave
  // the previous value in storedAtCall.
  void applyDarkMode(bool isDark) override {
    calls.push_back(isDark);
    storedAtCall.push_back(PreferencesStore::standard()->boolForKey(kAppDarkModeKey));
  }
  // The isDark argument of every applyDarkMode call, in order; an empty list means no theme was
  // changed.
  std::vector<bool> calls;
  // What the dark mode key held in the standard store at each matching entry of calls.
  std::vector<std::optional<bool>> storedAtCall;
};

// Builds the settings screen as the application does: through a container holding the recording
// router and a history of the test's own, then loads the view so its controls exist.
struct SettingsScreen {
  SettingsScreen() {
    // The lambdas capture this, so every resolution hands out the same root and history that the
    // tests read back. Both are registered before the module, so the view can be built from them.
    container->registerService<RootRouterProtocol>([this](Resolver&) { return root; });
    container->registerService<tolvane::MessageHistory>([this](Resolver&) { return history; });
    MainTabSettingsConfigurator().registerModule(container);
    // Cast to the concrete view so the tests can reach its switches, labels, buttons and choosers
    // directly.
    view = std::dynamic_pointer_cast<MainTabSettingsView>(container->resolve<MainTabSettingsViewProtocol>());
    // Creates the controls now, since the tests read and click them right away.
    view->loadViewIfNeeded();
  }
  // Releases the view first, then empties the container, so nothing built from the registered
  // services is left holding them.
  ~SettingsScreen() {
    view.reset();
    container->removeAll();
  }
  std::shared_ptr<Container> container = Container::make(ObjectScope::container);
  std::shared_ptr<RecordingRootRouter> root = std::make_shared<RecordingRootRouter>();
  // A history of the test's own, never the user's.
  QTemporaryDir historyFolder;
  // Declared after historyFolder, so the folder exists when the history opens its file and is
  // removed only after the history is gone.
  std::shared_ptr<tolvane::MessageHistory> history = std::make_shared<tolvane::MessageHistory>(
      std::filesystem::path(historyFolder.filePath(QStringLiteral("history.sqlite3")).toStdString()));
  std::shared_ptr<MainTabSettingsView> view;
};

TEST(Settings, FirstStartShowsTheSwitchOffAndAFlipIsStoredBeforeTheThemeChanges) {
  // Removing the key makes the run look like a first start, with no stored theme.
  PreferencesStore::standard()->removeKey(kAppDarkModeKey);
  {
    SettingsScreen screen;
    EXPECT_EQ(screen.view->view()->objectName(), QStringLiteral("MainTabSettingsView"));
    EXPECT_FALSE(screen.view->themeSwitcher->isOn());
    EXPECT_EQ(screen.view->darkThemeLabel->text(), platform::localized("dark_theme_caption"));
    // A click flips the switch to on, which must store true and then request the dark theme
    // exactly once.
    screen.view->themeSwitcher->click();
    EXPECT_EQ(screen.root->calls, std::vector<bool>{true});
    EXPECT_EQ(screen.root->storedAtCall, std::vector<std::optional<bool>>{true});
    // Saves a picture of the screen as it stands after the flip.
    test::grabWidget(screen.view->view(), QStringLiteral("settings"));
  }
  // A new screen (as after a restart) shows the stored state; flipping back stores false.
  SettingsScreen again;
  // The second screen is built from the stored true, so the switch starts on without a click.
  EXPECT_TRUE(again.view->themeSwitcher->isOn());
  EXPECT_TRUE(again.root->calls.empty());  // showing the stored state changes no theme
  again.view->themeSwitcher->click();
  EXPECT_EQ(again.root->calls, std::vector<bool>{false});
  // The stored value is now false, written by the flip back.
  EXPECT_EQ(PreferencesStore::standard()->boolForKey(kAppDarkModeKey), false);
}

TEST(Settings, CopyingNewCodesIsOffUntilTurnedOnAndTheSwitchShowsWhatIsStored) {
  // With the key gone, automatic copying reads as off, which is the state a new user sees.
  PreferencesStore::standard()->removeKey(NewCodeCopying::kAutomaticKey);
  EXPECT_FALSE(NewCodeCopying::automatic());
  {
    SettingsScreen screen;
    EXPECT_EQ(screen.view->copyCodesLabel->text(), platform::localized("copy_new_codes_caption"));
    EXPECT_EQ(screen.view->copyCodesSwitcher->accessibleName(), platform::localized("copy_new_codes_caption"));
    EXPECT_FALSE(screen.view->copyCodesSwitcher->isOn());
    screen.view->copyCodesSwitcher->click();
    EXPECT_TRUE(NewCodeCopying::automatic());
    // The copy switch must not reach the router; only the theme switch does.
    EXPECT_TRUE(screen.root->calls.empty());  // not the theme
  }
  SettingsScreen again;
  EXPECT_TRUE(again.view->copyCodesSwitcher->isOn());
  again.view->copyCodesSwitcher->click();
  // Flipping the switch off on the second screen writes false rather than removing the key.
  EXPECT_EQ(PreferencesStore::standard()->boolForKey(NewCodeCopying::kAutomaticKey), false);
}

// The history's part of the settings: the switch, how long and how many messages it keeps, and
// "Clear history", which asks first.
TEST(Settings, TheHistoryIsSwitchedBoundedAndClearedAfterAConfirmation) {
  {
    // The switch and the bounds are settings of every history of the user.
    tolvane::MessageHistory settings{std::filesystem::path()};
    // Enabling and limits are shared by every history, so a history with an empty path resets them
    // before the screen reads them. With empty limits the screen is expected to show 30 days and
    // 100000 messages.
    settings.setEnabled(true);
    settings.setLimits({});
  }
  SettingsScreen screen;
  auto& history = *screen.history;
  tolvane::HistoryEntry entry;
  entry.source = "sim7";
  entry.contact = "+447400123456";
  entry.identity = "your loopchat code is 482913#0";
  entry.sender = "LoopChat";
  entry.text = "Your LoopChat code is 482913";
  // Records one entry now, so there is a message for the clear buttons to remove.
  ASSERT_TRUE(history.recordNow({entry}));
  ASSERT_EQ(history.count(), 1u);
  auto& view = *screen.view;
  EXPECT_EQ(view.historyLabel->text(), platform::localized("history_caption"));
  EXPECT_EQ(view.clearHistoryButton->title(), platform::localized("history_clear"));
  EXPECT_EQ(view.historySwitcher->accessibleName(), platform::localized("history_enabled_caption"));
  EXPECT_TRUE(view.historySwitcher->isOn());
  // Only the start of the title is compared, so any extra text after the day count is allowed.
  EXPECT_TRUE(view.historyDaysButton->title().startsWith(MainTabSettingsView::historyDaysTitle(30)));
  EXPECT_TRUE(view.historyMessagesButton->title().startsWith(MainTabSettingsView::historyMessagesTitle(100000)));

  view.historySwitcher->click();
  EXPECT_FALSE(history.isEnabled());
  view.historySwitcher->click();
  EXPECT_TRUE(history.isEnabled());
  // Picks the second day choice; the stored limit and the button title must both follow it.
  view.chooseHistoryDays()->choose(1);
  EXPECT_EQ(history.limits().days, MainTabSettingsView::historyDayChoices()[1]);
  EXPECT_TRUE(view.historyDaysButton->title().startsWith(
      MainTabSettingsView::historyDaysTitle(MainTabSettingsView::historyDayChoices()[1])));
  view.chooseHistoryMessages()->choose(0);
  EXPECT_EQ(history.limits().messages, MainTabSettingsView::historyMessageChoices()[0]);
  // Changing the message bound leaves the day bound as it was set just before.
  EXPECT_EQ(history.limits().days, MainTabSettingsView::historyDayChoices()[1]);  // the other bound stays

  // Cancel keeps every message; confirming removes them and says so.
  auto ask = view.confirmClearHistory();
  ASSERT_TRUE(ask);
  EXPECT_EQ(ask->title(), platform::localized("history_clear_title"));
  ASSERT_EQ(ask->actions().size(), 2u);
  EXPECT_EQ(ask->actions()[0].style, platform::AlertAction::Style::cancel);
  // Action 0 is cancel, so the history must still hold its one message.
  ask->triggerAction(0);
  // Pending history work is flushed before counting.
  history.flush();
  EXPECT_EQ(history.count(), 1u);
  ask = view.confirmClearHistory();
  ask->triggerAction(1);
  // Clearing finishes later, so events are processed until the count reaches zero, for at most ten
  // seconds.
  ASSERT_TRUE(test::processEventsUntil([&] { return history.count() == 0; }, 10s));
  // Puts the shared limits back to their defaults so later tests start from them.
  history.setLimits({});
}

TEST(Settings, AnyRatingOpensTheStorePage) {
  std::vector<QUrl> opened;
  // Captures each URL instead of opening it; returning true reports the open as done.
  platform::UrlOpener::setHandlerForTesting([&](const QUrl& url) {
    opened.push_back(url);
    return true;
  });
  SettingsScreen screen;
  // Sizes the stars to their size hint so that x = 2 lands on the first star and width - 2 on the
  // last.
  screen.view->view()->resize(390, 600);
  const int width = screen.view->ratingStars->sizeHint().width();
  screen.view->ratingStars->resize(screen.view->ratingStars->sizeHint());
  // A click on the lowest and one on the highest star each open the store page, so any rating
  // leads there.
  for (int x : {2, width - 2}) {
    const QPoint at(x, screen.view->ratingStars->height() / 2);
    QTest::mouseClick(screen.view->ratingStars, Qt::LeftButton, {}, at);
  }
  // Removes the handler before the checks, so later code does not write into this test's local
  // vector.
  platform::UrlOpener::setHandlerForTesting({});
  // The store page is the configured link prefix followed by the app id.
  const QUrl store(QString::fromLatin1(nimbrel::config::kStoreLinkPrefix) +
                   QString::fromLatin1(nimbrel::config::kStoreAppId));
  EXPECT_EQ(opened, (std::vector<QUrl>{store, store}));
}

// Each appearance of the tab view must rebuild the numbers, emails and settings tabs, with the
// earlier screens freed.
TEST(TabShell, EveryAppearanceBuildsThreeNewTabsAndDropsTheOldOnes) {
  auto container = Container::make(ObjectScope::container);
  container->registerService<RootRouterProtocol>([](Resolver&) { return std::make_shared<RecordingRootRouter>(); });
  MainTabConfigurator().registerModule(container);
  auto tabs = std::dynamic_pointer_cast<MainTabView>(container->resolve<MainTabViewProtocol>());
  ASSERT_TRUE(tabs);
  tabs->view()->resize(390, 760);
  // Appearing builds the three tabs, each a navigation controller with its own root screen.
  tabs->appear(false);
  ASSERT_EQ(tabs->viewControllers().size(), 3u);
  const char* roots[] = {"MainNumbersView", "MainEmailsView", "MainTabSettingsView"};
  // Weak pointers let the test see whether the first screens are freed, without keeping them
  // alive.
  std::vector<std::weak_ptr<platform::ScreenController>> first;
  for (std::size_t i = 0; i < 3; ++i) {
    auto navigation = std::dynamic_pointer_cast<platform::NavigationController>(tabs->viewControllers()[i]);
    ASSERT_TRUE(navigation);
    EXPECT_EQ(navigation->topViewController()->className(), roots[i]);
    first.push_back(navigation->topViewController());
  }
  // Disappearing and appearing again rebuilds the tabs. Posted work runs inside the capture, so
  // the deinit lines printed during teardown are part of the captured output.
  const std::string out = test::captureStdout([&] {
    tabs->disappear(false);
    tabs->appear(false);
    test::runPostedWork();
  });
  EXPECT_NE(out.find("--- deinit MainNumbersView"), std::string::npos);
  EXPECT_NE(out.find("--- deinit MainTabSettingsView"), std::string::npos);
  ASSERT_EQ(tabs->viewControllers().size(), 3u);
  // Every first-generation root screen is gone once the tabs are rebuilt.
  for (const auto& old : first) EXPECT_TRUE(old.expired());
  // Releases the tabs, empties the container and runs posted work, so teardown finishes inside
  // this test.
  tabs.reset();
  container->removeAll();
  test::runPostedWork();
}

// A screen reader sees each tab as a tab of its own, and the controls by names in the user's
// language (not by test hooks).
TEST(Accessibility, TabsAreItemsOfTheirOwnAndControlsAreNamedInTheUsersLanguage) {
  // Each check runs once in English and once in German, with translations installed before
  // anything is built.
  for (const char* language : {"en", "de"}) {
    SCOPED_TRACE(language);
    platform::installTranslations(QLocale(QString::fromLatin1(language)));
    auto container = Container::make(ObjectScope::container);
    container->registerService<RootRouterProtocol>([](Resolver&) { return std::make_shared<RecordingRootRouter>(); });
    MainTabConfigurator().registerModule(container);
    auto tabs = std::dynamic_pointer_cast<MainTabView>(container->resolve<MainTabViewProtocol>());
    ASSERT_TRUE(tabs);
    tabs->view()->resize(390, 760);
    tabs->appear(false);
    QAccessibleInterface* bar = QAccessible::queryAccessibleInterface(tabs->tabBar());
    ASSERT_NE(bar, nullptr);
    EXPECT_EQ(bar->role(), QAccessible::PageTabList);
    EXPECT_EQ(bar->text(QAccessible::Name), platform::localized("tabBarName"));
    ASSERT_EQ(bar->childCount(), 3);
    const char* titles[] = {"sms_caption", "email_caption", "settings_caption"};
    for (int i = 0; i < 3; ++i) {
      QAccessibleInterface* tab = bar->child(i);
      ASSERT_NE(tab, nullptr);
      EXPECT_EQ(tab->role(), QAccessible::PageTab);
      EXPECT_EQ(tab->text(QAccessible::Name), platform::localized(titles[i]));
      // Only the tab at the view's selected index reports itself as selected.
      EXPECT_EQ(tab->state().selected, i == tabs->selectedIndex());
      EXPECT_EQ(tab->parent(), bar);
      EXPECT_EQ(bar->indexOfChild(tab), i);
    }
    // Pressing a tab chooses it, as a tap does.
    QAccessibleActionInterface* press = bar->child(2)->actionInterface();
    ASSERT_NE(press, nullptr);
    // The reader's press action must select the settings tab, and the selection state must move
    // away from the first tab.
    press->doAction(QAccessibleActionInterface::pressAction());
    EXPECT_EQ(tabs->selectedIndex(), 2);
    EXPECT_TRUE(bar->child(2)->state().selected);
    EXPECT_FALSE(bar->child(0)->state().selected);

    SettingsScreen screen;
    EXPECT_EQ(screen.view->ratingStars->accessibleName(), platform::localized("ratingName"));
    platform::RefreshControl refresh;
    EXPECT_EQ(refresh.accessibleName(), platform::localized("refreshAction"));
    auto navigation = platform::NavigationController::withRoot(std::make_shared<platform::ScreenController>());
    EXPECT_EQ(navigation->navigationBar()->backButton()->accessibleName(), platform::localized("backAction"));
    // In German the back button name must really be translated and not fall back to English.
    if (std::string(language) == "de") EXPECT_EQ(platform::localized("backAction"), QStringLiteral("Zur\u00fcck"));

    tabs.reset();
    container->removeAll();
    test::runPostedWork();
  }
  // Puts English back so that later tests read English texts.
  platform::installTranslations(QLocale(QStringLiteral("en")));
}

// The stars are a rating control for a screen reader: a slider from no star to all of them,
// read in words in the user's language, moved by the arrow keys, Home and End or by the reader,
// and chosen with Enter, which leads to the store page as a touch does.
TEST(Accessibility, TheRatingIsASliderReadAsStarsAndSetByKeysOrTheReader) {
  std::vector<QUrl> opened;
  platform::UrlOpener::setHandlerForTesting([&](const QUrl& url) {
    opened.push_back(url);
    return true;
  });
  struct Case {
    const char* language;
    QString none, three;
  };
  // For each language, the texts the slider must show for no star and for three stars.
  for (const Case& c : {Case{"en", QStringLiteral("0 of 5 stars"), QStringLiteral("3 of 5 stars")},
                        Case{"de", QStringLiteral("0 von 5 Sternen"), QStringLiteral("3 von 5 Sternen")}}) {
    SCOPED_TRACE(c.language);
    platform::installTranslations(QLocale(QString::fromLatin1(c.language)));
    SettingsScreen screen;
    platform::StarRatingView* stars = screen.view->ratingStars;
    // Starts from no star, so the first Right key gives exactly one.
    stars->setRating(0);
    QAccessibleInterface* slider = QAccessible::queryAccessibleInterface(stars);
    ASSERT_NE(slider, nullptr);
    EXPECT_EQ(slider->role(), QAccessible::Slider);
    EXPECT_EQ(slider->text(QAccessible::Name), platform::localized("ratingName"));
    EXPECT_EQ(slider->text(QAccessible::Value), c.none);
    // The description repeats the value text.
    EXPECT_EQ(slider->text(QAccessible::Description), c.none);
    QAccessibleValueInterface* value = slider->valueInterface();
    ASSERT_NE(value, nullptr);
    EXPECT_EQ(value->minimumValue().toDouble(), 0);
    EXPECT_EQ(value->maximumValue().toDouble(), 5);
    EXPECT_EQ(value->minimumStepSize().toDouble(), 1);
    EXPECT_TRUE(slider->state().focusable);

    struct Step {
      Qt::Key key;
      double rating;
    };
    // Traced from 0, the steps go Right to 1, Right to 2, Up to 3, End to 5, Right stays at 5,
    // Left to 4, Down to 3, Home to 1, and Left stays at 1. Home stops at one star, not zero.
    for (const Step& step : {Step{Qt::Key_Right, 1}, Step{Qt::Key_Right, 2}, Step{Qt::Key_Up, 3}, Step{Qt::Key_End, 5},
                             Step{Qt::Key_Right, 5}, Step{Qt::Key_Left, 4}, Step{Qt::Key_Down, 3},
                             Step{Qt::Key_Home, 1}, Step{Qt::Key_Left, 1}}) {
      QTest::keyClick(stars, step.key);
      EXPECT_EQ(value->currentValue().toDouble(), step.rating) << "after key " << step.key;
    }
    // Alt+Left is the window's "back", not one star less.
    stars->setRating(3);
    // Alt+Left leaves the rating at 3, so the window can use that key as back.
    QTest::keyClick(stars, Qt::Key_Left, Qt::AltModifier);
    EXPECT_EQ(stars->rating(), 3);
    EXPECT_EQ(slider->text(QAccessible::Value), c.three);
    // The reader sets whole stars within the range, and nothing that is not a number.
    value->setCurrentValue(4.4);
    EXPECT_EQ(stars->rating(), 4);
    // 17 is held at the maximum of 5.
    value->setCurrentValue(17);
    EXPECT_EQ(stars->rating(), 5);
    // A value that is not a number is ignored, and the rating stays at 5.
    value->setCurrentValue(QStringLiteral("three"));
    EXPECT_EQ(stars->rating(), 5);
    QAccessibleActionInterface* actions = slider->actionInterface();
    ASSERT_NE(actions, nullptr);
    // The decrease action takes one star away, going from 5 to 4, and opens nothing.
    actions->doAction(QAccessibleActionInterface::decreaseAction());
    EXPECT_EQ(stars->rating(), 4);
    EXPECT_TRUE(opened.empty()) << "moving the rating chooses nothing yet";
    // Enter and the press action each choose the rating, so the store page is opened twice.
    QTest::keyClick(stars, Qt::Key_Return);
    actions->doAction(QAccessibleActionInterface::pressAction());
    EXPECT_EQ(opened.size(), 2u);
    opened.clear();
  }
  platform::UrlOpener::setHandlerForTesting({});
  platform::installTranslations(QLocale(QStringLiteral("en")));
}

// Sources in each state, as the numbers list's loads record them.
void recordSampleStatuses() {
  using namespace std::chrono;
  // Records statuses for four sources at set times: sim7 succeeded three minutes ago; receiveSms
  // succeeded five hours ago and then failed two minutes ago; onlineSim failed a minute ago. The
  // tests below read these states through a new settings screen, so the records must outlast this
  // local store.
  auto store = std::make_shared<tolvane::SourceStatusStore>();
  const auto now = system_clock::now();
  store->recordSuccess(tolvane::ServerType::sim7, milliseconds(420), now - minutes(3));
  store->recordSuccess(tolvane::ServerType::receiveSms, milliseconds(300), now - hours(5));
  store->recordFailure(tolvane::ServerType::receiveSms, "status", "HTTP status 503", milliseconds(80),
                       now - minutes(2));
  store->recordFailure(tolvane::ServerType::onlineSim, "empty", "the page lists no numbers", milliseconds(90),
                       now - minutes(1));
}

TEST(Settings, TheRefreshIntervalIsChosenFromTheListAndStored) {
  // Starts from the default interval, whose title the test expects to read as 10 seconds.
  LiveRefresh::setInterval(LiveRefresh::kDefaultInterval);
  SettingsScreen screen;
  EXPECT_EQ(screen.view->liveRefreshLabel->text(), platform::localized("live_refresh_caption"));
  EXPECT_TRUE(screen.view->liveRefreshButton->title().startsWith(MainTabSettingsView::intervalTitle(10)));
  auto* list = screen.view->chooseLiveRefreshInterval();
  ASSERT_TRUE(list);
  QStringList expected;
  // The chooser must list one title for each interval choice, in the same order.
  for (auto seconds : LiveRefresh::intervalChoices()) expected << MainTabSettingsView::intervalTitle(seconds);
  EXPECT_EQ(list->dataSource(), expected);
  // The first choice, an interval of 0, is shown as off.
  EXPECT_EQ(expected.front(), platform::localized("live_refresh_off"));
  list->choose(0);  // off
  EXPECT_EQ(LiveRefresh::interval(), 0);
  EXPECT_TRUE(screen.view->liveRefreshButton->title().startsWith(platform::localized("live_refresh_off")));
  // A new chooser picks the fifth choice, and the stored interval must equal it.
  screen.view->chooseLiveRefreshInterval()->choose(4);
  EXPECT_EQ(LiveRefresh::interval(), LiveRefresh::intervalChoices()[4]);
  // Restores the default interval for later tests.
  LiveRefresh::setInterval(LiveRefresh::kDefaultInterval);
}

TEST(Settings, SourcesShowAStatusDotAndTheReasonOfEachSource) {
  recordSampleStatuses();
  SettingsScreen screen;
  EXPECT_EQ(screen.view->sourcesLabel->text(), platform::localized("sources_caption"));
  const auto& rows = screen.view->sourcesStatusView->rows();
  // There must be one row for each known server type.
  ASSERT_EQ(rows.size(), tolvane::ServerTypeDataProvider::standard().serverTypes.size());
  std::map<QString, const SourcesStatusView::Row*> byName;
  // Rows are indexed by their shown name so each source can be checked by name.
  for (const auto& row : rows) byName[row.name->text()] = &row;
  ASSERT_EQ(byName.count(QStringLiteral("receiveSms")), 1u);
  // The failure after the success counts; the reason names the kind, its tooltip the cause.
  EXPECT_EQ(byName[QStringLiteral("receiveSms")]->state, SourcesStatusView::State::down);
  EXPECT_EQ(byName[QStringLiteral("receiveSms")]->reason->toolTip(), QStringLiteral("HTTP status 503"));
  EXPECT_TRUE(
      byName[QStringLiteral("receiveSms")]->reason->text().contains(platform::localized("source_error_status")));
  EXPECT_EQ(byName[QStringLiteral("sim7")]->state, SourcesStatusView::State::working);
  EXPECT_EQ(byName[QStringLiteral("onlineSim")]->state, SourcesStatusView::State::down);
  EXPECT_TRUE(byName[QStringLiteral("onlineSim")]->reason->text().contains(platform::localized("source_error_empty")));
  // smsOnline has nothing recorded, so its state is unknown and its reason reads as never.
  EXPECT_EQ(byName[QStringLiteral("smsOnline")]->state, SourcesStatusView::State::unknown);
  EXPECT_EQ(byName[QStringLiteral("smsOnline")]->reason->text(), platform::localized("source_status_never"));
}

// Pictures of the settings screen in light and dark, in a window as the application shows it;
// written out when NIMBREL_SCREENSHOT_DIR is set. The German one shows the longest texts.
TEST(SettingsPictures, LightAndDark) {
  recordSampleStatuses();
  struct Picture {
    platform::Appearance appearance;
    test::Shade shade;
    const char* suffix;
    const char* language;
  };
  // Three pictures are taken: light English, dark English and dark German.
  for (auto [appearance, shade, suffix, language] :
       {Picture{platform::Appearance::light, test::Shade::light, "light", "en"},
        Picture{platform::Appearance::dark, test::Shade::dark, "dark", "en"},
        Picture{platform::Appearance::dark, test::Shade::dark, "de-dark", "de"}}) {
    platform::installTranslations(QLocale(QString::fromLatin1(language)));
    // The default locale is also set, so text formatted through QLocale follows the language of
    // the picture.
    QLocale::setDefault(QLocale(QString::fromLatin1(language)));
    // The stored theme is set before the screen is built, so the switch shows the same state as
    // the picture.
    PreferencesStore::standard()->setBool(kAppDarkModeKey, appearance == platform::Appearance::dark);
    SettingsScreen screen;
    auto navigation = platform::NavigationController::withRoot(screen.view);
    platform::Window window{QRect(0, 0, 390, 760)};
    // The window is forced into the appearance under test, whatever the system uses.
    window.setOverrideUserInterfaceStyle(appearance);
    window.setRootViewController(navigation);
    window.makeKeyAndVisible();
    // Runs the posted work so layout and styling are done before the grab.
    test::runPostedWork();
    // The grabbed picture must come out light or dark as expected; the suffix names the file.
    EXPECT_EQ(
        test::shadeOf(test::grabWidget(window.widget(), QStringLiteral("settings-") + QString::fromLatin1(suffix))),
        shade);
    // Detaches the navigation from the window before both are destroyed at the end of the loop
    // body.
    window.setRootViewController(nullptr);
  }
  // Puts back English, the C locale and an unset theme, so later tests start clean.
  platform::installTranslations(QLocale(QStringLiteral("en")));
  QLocale::setDefault(QLocale::c());
  PreferencesStore::standard()->removeKey(kAppDarkModeKey);
}

}  // namespace
}  // namespace nimbrel
