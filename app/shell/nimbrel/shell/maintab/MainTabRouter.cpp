// SPDX-FileCopyrightText: 2026 The Nimbrel developers
// SPDX-License-Identifier: Apache-2.0

#include "nimbrel/shell/maintab/MainTabRouter.h"

#include <cstdlib>

#include "nimbrel/common/ModuleConfigurator.h"
#include "nimbrel/platform/NavigationController.h"
#include "nimbrel/shell/maintab/MainTabPresenter.h"
#include "nimbrel/shell/maintab/MainTabView.h"
// The tab modules.
#include "nimbrel/mail/MainEmailsRouter.h"
#include "nimbrel/mail/MainEmailsProtocols.h"
#include "nimbrel/settings/MainTabSettingsModule.h"
#include "nimbrel/numbers/MainNumbersRouter.h"
#include "nimbrel/numbers/MainNumbersView.h"

namespace nimbrel {

// Registers the three tab modules into the shared container on every call, then resolves their
// views. Each view is wrapped in its own navigation controller, in the order numbers, mail,
// settings; MainTabView matches titles and icons to this order by position.
std::vector<std::shared_ptr<platform::ScreenController>> MainTabRouter::makeTabs() {
  if (!container) std::abort();  // the wiring always sets it
  MainNumbersConfigurator().registerModule(container);
  MainEmailsConfigurator().registerModule(container);
  MainTabSettingsConfigurator().registerModule(container);

  auto numbers = std::dynamic_pointer_cast<platform::ScreenController>(container->resolve<MainNumbersViewProtocol>());
  auto emails = std::dynamic_pointer_cast<platform::ScreenController>(container->resolve<MainEmailsViewProtocol>());
  auto settings =
      std::dynamic_pointer_cast<platform::ScreenController>(container->resolve<MainTabSettingsViewProtocol>());
  // All or nothing: if any single view is missing or is not a ScreenController, the result is an
  // empty list, and MainTabView then installs no tabs.
  if (!numbers || !emails || !settings) return {};
  return {platform::NavigationController::withRoot(numbers), platform::NavigationController::withRoot(emails),
          platform::NavigationController::withRoot(settings)};
}

namespace {

// Bundles the tab shell's concrete classes and protocols into one type argument for
// registerModule.
struct MainTabModule {
  using View = MainTabView;
  using ViewProtocol = MainTabViewProtocol;
  using Router = MainTabRouter;
  using RouterProtocol = MainTabRouterProtocol;
  using Presenter = MainTabPresenter;
  using PresenterProtocol = MainTabPresenterProtocol;
  using PresenterFromInteractorProtocol = MainTabPresenterFromInteractorProtocol;
  using Interactor = MainTabInteractor;
  using InteractorProtocol = MainTabInteractorProtocol;
};

}  // namespace

// Called by RootRouter::start unless its registerTabShell hook has been set.
void MainTabConfigurator::registerModule(const std::shared_ptr<Container>& container) {
  nimbrel::registerModule<MainTabModule>(container);
}

}  // namespace nimbrel
