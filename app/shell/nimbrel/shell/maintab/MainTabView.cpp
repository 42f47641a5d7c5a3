// SPDX-FileCopyrightText: 2026 The Nimbrel developers
// SPDX-License-Identifier: Apache-2.0

#include "nimbrel/shell/maintab/MainTabView.h"

#include <array>
#include <cstdlib>

#include "nimbrel/platform/Localization.h"
#include "nimbrel/platform/NavigationController.h"

namespace nimbrel {

namespace {
// A tab's localization key for its title and the image name for its icon.
struct TabRow {
  const char* titleKey;
  const char* iconName;
};
// Numbers, mailboxes, settings; later positions take the settings row.
constexpr std::array<TabRow, 3> kTabs = {
    {{"sms_caption", "sms_tab_icon"}, {"email_caption", "email_tab_icon"}, {"settings_caption", "settings_tab_icon"}}};
}  // namespace

MainTabView::MainTabView() : TabBarController("MainTabView") {}

// Registers for theme changes and applies the current theme once, so the bar has its colours
// before any change arrives. It then removes the bar's translucency, shadow image, background
// image and border, and clips the bar to its bounds.
void MainTabView::viewDidLoad() {
  TabBarController::viewDidLoad();
  setAccessibilityIdentifier(QStringLiteral("MainTabView"));
  auto provider = currentThemeProvider();
  provider->addObserver(*this);
  apply(provider->theme());
  platform::TabBar* bar = tabBar();
  bar->setTranslucent(false);
  bar->setShadowImage(platform::Image());
  bar->setBackgroundImage(platform::Image());
  bar->setBorderWidth(0);
  bar->setClipsToBounds(true);
}

// Hides the navigation bar without animation, then asks the presenter for a fresh set of tabs each
// time the view is about to appear. That set replaces whatever was installed before.
void MainTabView::viewWillAppear(bool animated) {
  TabBarController::viewWillAppear(animated);
  if (auto navigation = navigationController()) navigation->setNavigationBarHidden(true, false);
  if (!presenter) std::abort();  // the wiring always sets it
  const auto tabs = presenter->makeTabs();
  std::vector<std::shared_ptr<platform::ScreenController>> installed;
  std::size_t position = 0;
  for (const auto& element : tabs) {
    // Clamps the row index, so with four tabs the fourth takes the settings row (index 2).
    const TabRow& row = kTabs[std::min(position, kTabs.size() - 1)];
    ++position;
    auto navigation = std::dynamic_pointer_cast<platform::NavigationController>(element);
    // An element that is not a navigation controller is dropped but still uses up its position, so
    // later tabs keep the rows for their places.
    if (!navigation) continue;
    platform::TabBarItem item;
    item.title = platform::localized(row.titleKey);
    // When no image has the icon name, the item has a title and no image.
    if (auto image = platform::Image::named(QString::fromLatin1(row.iconName))) {
      item.image = image->withRenderingMode(platform::Image::RenderingMode::alwaysTemplate);
    }
    // Every tab gets tag 0, so tags do not tell the tabs apart.
    item.tag = 0;
    navigation->setTabBarItem(item);
    installed.push_back(navigation);
  }
  setViewControllers(std::move(installed), false);
  // shared_from_this requires this view to be owned by a shared_ptr when it appears, and the view
  // then acts as its own delegate.
  setDelegate(std::dynamic_pointer_cast<platform::TabBarControllerDelegate>(shared_from_this()));
}

// The theme's tabBarBackground sets both the bar's tint and its background colour.
void MainTabView::apply(const Theme& theme) {
  platform::TabBar* bar = tabBar();
  bar->setUnselectedItemTintColor(theme.tabBarUnselected);
  bar->setTintColor(theme.tabBarSelected);
  bar->setBarTintColor(theme.tabBarBackground);
  bar->setBackgroundColor(theme.tabBarBackground);
}

// Selecting a tab does nothing beyond the controller's own switch.
void MainTabView::tabBarControllerDidSelect(platform::TabBarController&, platform::ScreenController&) {}

}  // namespace nimbrel
