// SPDX-FileCopyrightText: 2026 The Nimbrel developers
// SPDX-License-Identifier: Apache-2.0

// Start-up with the outside services' stand-ins: the order of the steps, the tracking and
// advertising start at launch and at every activation, the window's forced appearance, and the
// tab shell the root router shows.
#include <gtest/gtest.h>

#include <QApplication>

#include "AppTestSupport.h"
#include "LaunchedApp.h"
#include "nimbrel/AppConfiguration.h"
#include "tolvane/Configuration.h"
#include "nimbrel/platform/DropDown.h"
#include "nimbrel/platform/MainQueue.h"
#include "nimbrel/platform/NavigationController.h"
#include "tolvane/platform/PreferencesStore.h"
#include "nimbrel/platform/SystemVersion.h"
#include "nimbrel/platform/Window.h"
#include "nimbrel/shell/AppDelegate.h"
#include "nimbrel/shell/RootRouter.h"
#include "nimbrel/common/Theme.h"
#include "nimbrel/shell/maintab/MainTabView.h"

namespace nimbrel {
namespace {

using platform::Appearance;
using tolvane::platform::PreferencesStore;
using namespace std::chrono_literals;

// The exact log entry that starting advertising writes. It is built from the configured app id, so
// counting this string counts advertising starts.
const std::string kAdStart = std::string("advertising.start ") + nimbrel::config::kAdAppId;

// Adds two accessors to the launched-app fixture: the root tab view, and the delegate's service
// log that every test reads its entries from.
struct Launched : test::LaunchedApp {
  using LaunchedApp::LaunchedApp;
  std::shared_ptr<MainTabView> tabView() const { return tabs(); }
  // The reference comes from the delegate's services, so it is valid only while this launched app
  // lives.
  const ServiceLog& log() const { return *delegate.services().log; }
};

// Launch runs crash reporting and keyboard listening at once. The tracking request waits
// kTrackingRequestDelay on the main queue. Advancing 1 ms short of the delay leaves the log
// unchanged, and the last 1 ms lets it fire.
TEST(StartUp, LaunchStartsServicesThenWindowThenTrackingOneSecondLater) {
  // With the switch missing the window starts light, which the "startup-light" grab below relies
  // on.
  PreferencesStore::standard()->removeKey(kAppDarkModeKey);
  // Created before the app, so the delayed tasks posted during launch wait for advance() instead
  // of real time.
  platform::MainQueue::ManualTimers timers;
  Launched app;
  ASSERT_TRUE(app.delegate.window);
  EXPECT_TRUE(app.delegate.window->isVisible());
  EXPECT_TRUE(platform::DropDown::isListeningToKeyboard());
  // The tracking request waits a second on the main queue.
  const std::vector<std::string> launched = {"crashReporting.configure", "dropDown.keyboardListening"};
  EXPECT_EQ(app.log().entries(), launched);
  // With a one-second delay, this advances 0.999 and the next call advances 0.001, exactly
  // reaching the delay.
  timers.advance(AppDelegate::kTrackingRequestDelay - 0.001);
  EXPECT_EQ(app.log().entries(), launched);

  timers.advance(0.001);
  // Once the timer fires, the advertising start arrives asynchronously, so events are pumped until
  // it is logged once rather than checked straight away.
  ASSERT_TRUE(test::processEventsUntil([&] { return app.log().count(kAdStart) == 1; }));
  // The tracking request comes first, then the vendor identifier is published as denied under the
  // default status, then advertising starts.
  EXPECT_EQ(app.log().entries(),
            (std::vector<std::string>{"crashReporting.configure", "dropDown.keyboardListening", "tracking.request",
                                      "advertising.vendorIdentifier=denied", kAdStart}));
  test::grabWidget(app.delegate.window->widget(), QStringLiteral("startup-light"));
}

// The launch's own pass counts as one, so five didBecomeActive calls must bring both tracking
// requests and advertising starts to six, while nothing built at launch is redone.
TEST(StartUp, EveryActivationRepeatsTrackingAndAdvertisingAndNothingElse) {
  Launched app;
  // Waits for the launch's advertising start first, so the activations count up from a known 1.
  ASSERT_TRUE(test::processEventsUntil([&] { return app.log().count(kAdStart) == 1; }));
  // The window, root controller and container are captured here so that pointer equality
  // afterwards proves the activations rebuilt none of them.
  auto window = app.delegate.window;
  auto root = window->rootViewController();
  auto container = app.router->container;

  for (int i = 0; i < 5; ++i) app.delegate.didBecomeActive();
  ASSERT_TRUE(test::processEventsUntil([&] { return app.log().count(kAdStart) == 6; }));
  EXPECT_EQ(app.log().count("tracking.request"), 6u);
  // Crash reporting is configured once only, at launch.
  EXPECT_EQ(app.log().count("crashReporting.configure"), 1u);
  EXPECT_EQ(app.delegate.window, window);
  EXPECT_EQ(window->rootViewController(), root);
  EXPECT_EQ(app.router->container, container);
}

// Each status launches a fresh app. Only authorized publishes the vendor identifier as allowed;
// notDetermined and denied both log denied.
TEST(StartUp, OnlyAnAuthorizedStatusLetsAdvertisingPublishTheVendorIdentifier) {
  const struct {
    TrackingAuthorization::Status status;
    const char* expected;
  } cases[] = {
      {TrackingAuthorization::Status::notDetermined, "advertising.vendorIdentifier=denied"},
      {TrackingAuthorization::Status::denied, "advertising.vendorIdentifier=denied"},
      {TrackingAuthorization::Status::authorized, "advertising.vendorIdentifier=allowed"},
  };
  for (const auto& c : cases) {
    // A new set of services per case keeps one case's tracking status from reaching the next.
    OutsideServices services = OutsideServices::standIns();
    services.tracking->setStatus(c.status);
    Launched app(services);
    ASSERT_TRUE(test::processEventsUntil([&] { return app.log().count(kAdStart) == 1; }));
    // The status is streamed as an int on failure, to name the failing case.
    EXPECT_EQ(app.log().count(c.expected), 1u) << static_cast<int>(c.status);
  }
}

// On version 13 there is no tracking request, and advertising is already logged when the
// constructor returns, before any timer advances.
TEST(StartUp, BeforeVersion14AdvertisingStartsAtOnceWithoutAskingForTracking) {
  platform::ScopedSystemVersion version(13);
  platform::MainQueue::ManualTimers timers;
  Launched app;
  EXPECT_EQ(app.log().count(kAdStart), 1u);
  // Long past the delay the tracking request would have had: every delayed task has run.
  timers.advance(10 * AppDelegate::kTrackingRequestDelay);
  EXPECT_EQ(timers.waiting(), 0u);
  EXPECT_EQ(app.log().count("tracking.request"), 0u);
  EXPECT_EQ(app.log().count(kAdStart), 1u);
}

// The resolver from start-up and the router's container hand back one shared instance, and it is
// the same object as app.router.
TEST(StartUp, TheApplicationContainerResolvesTheSameRootRouter) {
  Launched app;
  ASSERT_TRUE(app.router);
  auto fromStartUp = app.delegate.assembler->resolver().resolve<RootRouterProtocol>();
  auto fromApplication = app.router->container->resolve<RootRouterProtocol>();
  EXPECT_EQ(fromStartUp, fromApplication);
  // shared_ptr equality compares the stored pointers, so this checks identity after the cast to
  // the protocol.
  EXPECT_EQ(fromStartUp, std::static_pointer_cast<RootRouterProtocol>(app.router));
}

// A missing key and false both give light; only a stored true forces dark.
TEST(StartUp, TheWindowIsForcedLightOrDarkFromTheStoredSwitch) {
  const struct {
    std::optional<bool> stored;
    Appearance expected;
  } cases[] = {{std::nullopt, Appearance::light}, {false, Appearance::light}, {true, Appearance::dark}};
  for (const auto& c : cases) {
    auto store = PreferencesStore::standard();
    if (c.stored)
      store->setBool(kAppDarkModeKey, *c.stored);
    else
      store->removeKey(kAppDarkModeKey);
    Launched app;
    ASSERT_TRUE(app.delegate.window);
    EXPECT_EQ(app.delegate.window->overrideUserInterfaceStyle(), c.expected);
    if (c.expected == Appearance::dark) test::grabWidget(app.delegate.window->widget(), QStringLiteral("startup-dark"));
  }
  // Removes the switch again so the stored true from the last case does not reach later tests.
  PreferencesStore::standard()->removeKey(kAppDarkModeKey);
}

// registerTabShell is replaced so the container builds a MainTabViewProtocol that is not a screen.
// start() then returns nullptr, and the window exists but stays hidden.
TEST(StartUp, WithoutABuildableTabShellNoWindowIsShown) {
  struct NotAScreen : MainTabViewProtocol {};
  auto router = std::make_shared<RootRouter>();
  router->registerTabShell = [](const std::shared_ptr<Container>& container) {
    container->registerService<MainTabViewProtocol>([](Resolver&) { return std::make_shared<NotAScreen>(); });
  };
  EXPECT_EQ(router->start(), nullptr);
  ASSERT_TRUE(router->window);
  EXPECT_FALSE(router->window->isVisible());
  // Clears the container's registrations before the router goes out of scope.
  router->container->removeAll();
}

// On current systems the argument alone sets the window's forced style: true gives dark and false
// gives light.
TEST(StartUp, ApplyDarkModeForcesTheWindowOnCurrentSystems) {
  Launched app;
  app.router->applyDarkMode(true);
  EXPECT_EQ(app.delegate.window->overrideUserInterfaceStyle(), Appearance::dark);
  app.router->applyDarkMode(false);
  EXPECT_EQ(app.delegate.window->overrideUserInterfaceStyle(), Appearance::light);
}

// On version 12 the window keeps an unspecified style. Each applyDarkMode call flips the legacy
// provider's theme whatever its argument: light to dark, dark to light, then light to dark. The
// first flip stores kIsDarkKey as true.
TEST(StartUp, ApplyDarkModeBeforeVersion13TogglesTheLegacyThemeWhateverTheSwitchSays) {
  platform::ScopedSystemVersion version(12);
  auto provider = LegacyThemeProvider::shared();
  // Starting from light fixes the toggle sequence the checks below expect.
  provider->setTheme(lightTheme());
  Launched app;
  EXPECT_EQ(app.delegate.window->overrideUserInterfaceStyle(), Appearance::unspecified);
  app.router->applyDarkMode(false);
  EXPECT_EQ(provider->theme().type, Theme::Type::dark);
  EXPECT_EQ(PreferencesStore::standard()->boolForKey(kIsDarkKey), true);
  app.router->applyDarkMode(false);
  EXPECT_EQ(provider->theme().type, Theme::Type::light);
  app.router->applyDarkMode(true);
  EXPECT_EQ(provider->theme().type, Theme::Type::dark);
  // Restores light and runs the queued notifications here, so neither the theme nor pending work
  // carries into later tests.
  provider->setTheme(lightTheme());
  test::runPostedWork();
}

// Each of the three tabs is a navigation controller whose item has the title, tag 0 and a template
// image. Its top screen is the expected root class. The first tab is selected and appeared; the
// second has not appeared.
TEST(TabShell, ShowsThreeTabsInOrderWithTitlesAndTemplateIcons) {
  Launched app;
  auto tabs = app.tabView();
  ASSERT_TRUE(tabs);
  EXPECT_EQ(tabs->view()->objectName(), QStringLiteral("MainTabView"));
  ASSERT_EQ(tabs->viewControllers().size(), 3u);
  const QString titles[] = {QStringLiteral("Numbers"), QStringLiteral("Mail"), QStringLiteral("Settings")};
  const char* roots[] = {"MainNumbersView", "MainEmailsView", "MainTabSettingsView"};
  for (std::size_t i = 0; i < 3; ++i) {
    const auto& item = tabs->viewControllers()[i]->tabBarItem();
    ASSERT_TRUE(item);
    EXPECT_EQ(item->title, titles[i]);
    // Every tag is 0, so only the order tells the tabs apart.
    EXPECT_EQ(item->tag, 0);
    ASSERT_TRUE(item->image);
    EXPECT_TRUE(item->image->isTemplate());
    auto navigation = std::dynamic_pointer_cast<platform::NavigationController>(tabs->viewControllers()[i]);
    ASSERT_TRUE(navigation);
    EXPECT_EQ(navigation->topViewController()->className(), roots[i]);
  }
  EXPECT_EQ(tabs->selectedIndex(), 0);
  EXPECT_TRUE(tabs->viewControllers()[0]->isAppeared());
  EXPECT_FALSE(tabs->viewControllers()[1]->isAppeared());
}

// The colours are resolved for light because the switch was removed before launch.
TEST(TabShell, TabIconsAreDrawnInTheThemesTabColours) {
  PreferencesStore::standard()->removeKey(kAppDarkModeKey);
  Launched app;
  auto tabs = app.tabView();
  ASSERT_TRUE(tabs);
  platform::TabBar* bar = tabs->tabBar();
  const QColor selected = adaptiveTheme().tabBarSelected.resolved(Appearance::light);
  const QColor unselected = adaptiveTheme().tabBarUnselected.resolved(Appearance::light);
  EXPECT_EQ(bar->itemColor(0), selected);
  EXPECT_EQ(bar->itemColor(1), unselected);

  // The selected icon's pixels carry the selected tint (composited over the bar).
  const QImage image = test::grabWidget(bar, QStringLiteral("tabbar-light")).convertToFormat(QImage::Format_ARGB32);
  // The icon's pixels are composited over the bar background, so the expected colour blends the
  // tint with this background.
  const QColor barColor = adaptiveTheme().tabBarBackground.resolved(Appearance::light);
  // Source-over blending with the upper colour's alpha gives an opaque result. For example, red
  // 1.0 at alpha 0.5 over red 0.0 gives red 0.5.
  auto blend = [](const QColor& over, const QColor& under) {
    const double a = over.alphaF();
    return QColor::fromRgbF(static_cast<float>(over.redF() * a + under.redF() * (1 - a)),
                            static_cast<float>(over.greenF() * a + under.greenF() * (1 - a)),
                            static_cast<float>(over.blueF() * a + under.blueF() * (1 - a)));
  };
  const QColor expected = blend(selected, barColor);
  // Logical coordinates are scaled to image pixels. At a ratio of 2, the point (10, 7) reads pixel
  // (20, 14).
  const double dpr = image.devicePixelRatio();
  const QRect icon = bar->itemRect(0);
  bool found = false;
  // Scans rows 7 to 32 and 26 columns around the icon's centre. It stops at the first pixel within
  // 3 per channel of the blended tint.
  for (int y = 7; y < 33 && !found; ++y) {
    for (int x = icon.center().x() - 13; x < icon.center().x() + 13 && !found; ++x) {
      const QColor c = image.pixelColor(static_cast<int>(x * dpr), static_cast<int>(y * dpr));
      found = std::abs(c.red() - expected.red()) <= 3 && std::abs(c.green() - expected.green()) <= 3 &&
              std::abs(c.blue() - expected.blue()) <= 3;
    }
  }
  EXPECT_TRUE(found);
}

// Disappearing and appearing again replaces all three tab screens. The old ones are destroyed and
// each prints its deinit line to stdout.
TEST(TabShell, AppearingAgainBuildsNewTabScreensAndDropsTheOldOnes) {
  Launched app;
  auto tabs = app.tabView();
  ASSERT_TRUE(tabs);
  auto firstNumbers =
      std::dynamic_pointer_cast<platform::NavigationController>(tabs->viewControllers()[0])->topViewController();
  // Only a weak reference is kept and the local strong one is released, so expired() later shows
  // the shell dropped its own references.
  std::weak_ptr<platform::ScreenController> weakFirst = firstNumbers;
  firstNumbers.reset();
  // Posted work runs inside the capture, so deinit lines printed by deferred releases are
  // collected too.
  const std::string out = test::captureStdout([&] {
    tabs->disappear(false);
    tabs->appear(false);
    test::runPostedWork();
  });
  EXPECT_TRUE(weakFirst.expired());
  EXPECT_NE(out.find("--- deinit MainNumbersView\n"), std::string::npos) << out;
  EXPECT_NE(out.find("--- deinit MainEmailsView\n"), std::string::npos) << out;
  EXPECT_NE(out.find("--- deinit MainTabSettingsView\n"), std::string::npos) << out;
  ASSERT_EQ(tabs->viewControllers().size(), 3u);
  EXPECT_TRUE(tabs->viewControllers()[0]->isAppeared());
}

}  // namespace
}  // namespace nimbrel
