// SPDX-FileCopyrightText: 2026 The Nimbrel developers
// SPDX-License-Identifier: Apache-2.0

#include "nimbrel/shell/RootRouter.h"

#include "tolvane/platform/PreferencesStore.h"
#include "nimbrel/platform/ScreenController.h"
#include "nimbrel/platform/SystemVersion.h"
#include "nimbrel/common/Theme.h"
#include "nimbrel/shell/maintab/MainTabRouter.h"
#include "tolvane/sources/ServerType.h"

namespace nimbrel {

// Builds a new container on every call and registers the tab shell (or the test's replacement),
// the server-type list and this router. It then puts the resolved tab view into a new window. It
// returns null when that view is not a ScreenController; in that case `window` is already set but
// has no root.
std::shared_ptr<platform::Window> RootRouter::start() {
  container = Container::make(ObjectScope::container);
  if (registerTabShell)
    registerTabShell(container);
  else
    MainTabConfigurator().registerModule(container);

  // The provider gets the four number sources in this fixed order.
  container->registerService<tolvane::ServerTypeDataProvider>([](Resolver&) {
    using tolvane::ServerType;
    return std::make_shared<tolvane::ServerTypeDataProvider>(std::vector<ServerType>{
        ServerType::receiveSms, ServerType::onlineSim, ServerType::smsOnline, ServerType::sim7});
  });
  // The settings screen reaches this router through the container; the registration holds it.
  std::shared_ptr<RootRouter> self = shared_from_this();
  container->registerService<RootRouterProtocol>([self](Resolver&) { return self; });

  window = std::make_shared<platform::Window>();
  auto tabView = std::dynamic_pointer_cast<platform::ScreenController>(container->resolve<MainTabViewProtocol>());
  if (!tabView) return nullptr;
  window->setRootViewController(tabView);
  window->makeKeyAndVisible();

  // On system version 13 and later, the stored dark-mode flag picks the appearance, and a missing
  // key counts as light. Older systems keep the window's default here.
  if (platform::systemVersion() >= 13) {
    const bool dark = tolvane::platform::PreferencesStore::standard()->boolForKey(kAppDarkModeKey).value_or(false);
    window->setOverrideUserInterfaceStyle(dark ? platform::Appearance::dark : platform::Appearance::light);
  }
  return window;
}

// On version 13 and later the flag sets the window's appearance directly, and nothing happens when
// there is no window yet. Older systems fall through to the legacy theme provider.
void RootRouter::applyDarkMode(bool isDark) {
  if (platform::systemVersion() >= 13) {
    if (window)
      window->setOverrideUserInterfaceStyle(isDark ? platform::Appearance::dark : platform::Appearance::light);
    return;
  }
  // Before start() has built a container, or when no tab view resolves, the theme is left
  // unchanged.
  if (!container || !container->resolve<MainTabViewProtocol>()) return;
  // Each call toggles; the switch's value is not consulted on older systems.
  auto provider = LegacyThemeProvider::shared();
  // Compares the current theme's type with the light theme's: light becomes dark, and anything
  // else becomes light.
  provider->setTheme(provider->theme().type == lightTheme().type ? darkTheme() : lightTheme());
}

// The registered factory makes a RootRouter with no container or window; start() must run before
// applyDarkMode can change anything.
void RootRouterAssembly::assemble(Container& container) {
  container.registerService<RootRouterProtocol>([](Resolver&) { return std::make_shared<RootRouter>(); })
      .inObjectScope(ObjectScope::container);
}

}  // namespace nimbrel
