/*
 * Builds the main tab bar's tabs and registers the main tab module in a dependency container.
 * makeTabs registers the numbers, emails and settings modules in the container that initCompleted
 * gave the router. It then resolves each tab's view and wraps each one in its own navigation
 * controller. The configurator uses one pattern for all its parts: factories create the instances,
 * and initCompleted links view, presenter, router and interactor once they exist.
 */
#include "nimbrel/shell/maintab/MainTabRouter.h"

#include <cstdlib>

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

std::vector<std::shared_ptr<platform::ScreenController>> MainTabRouter::makeTabs() {
  if (!container) std::abort();  // the wiring always sets it
  // The tab modules must be registered before their views are resolved below.
  MainNumbersConfigurator().registerModule(container);
  MainEmailsConfigurator().registerModule(container);
  MainTabSettingsConfigurator().registerModule(container);

  // Each view is resolved through its protocol and then cast; a view that is not a
  // ScreenController becomes null.
  auto numbers = std::dynamic_pointer_cast<platform::ScreenController>(container->resolve<MainNumbersViewProtocol>());
  auto emails = std::dynamic_pointer_cast<platform::ScreenController>(container->resolve<MainEmailsViewProtocol>());
  auto settings = std::dynamic_pointer_cast<platform::ScreenController>(container->resolve<MainTabSettingsViewProtocol>());
  // If any tab is missing, no tabs are returned at all, rather than some of them.
  if (!numbers || !emails || !settings) return {};
  // Tab order is numbers, emails, settings, and each tab keeps its own navigation stack.
  return {platform::NavigationController::withRoot(numbers), platform::NavigationController::withRoot(emails),
          platform::NavigationController::withRoot(settings)};
}

void MainTabConfigurator::registerModule(const std::shared_ptr<Container>& container) {
  container->registerService<MainTabViewProtocol>([](Resolver&) { return std::make_shared<MainTabView>(); })
      .initCompleted([](Resolver& r, const std::shared_ptr<MainTabViewProtocol>& instance) {
        if (auto view = std::dynamic_pointer_cast<MainTabView>(instance)) view->presenter = r.resolve<MainTabPresenterProtocol>();
      });
  container->registerService<MainTabRouterProtocol>([](Resolver&) { return std::make_shared<MainTabRouter>(); })
      .initCompleted([container](Resolver&, const std::shared_ptr<MainTabRouterProtocol>& instance) {
        // The router keeps the container so that makeTabs can register and resolve the tab modules
        // in it.
        if (auto router = std::dynamic_pointer_cast<MainTabRouter>(instance)) router->container = container;
      });
  container->registerService<MainTabPresenterProtocol>([](Resolver&) { return std::make_shared<MainTabPresenter>(); })
      .initCompleted([](Resolver& r, const std::shared_ptr<MainTabPresenterProtocol>& instance) {
        if (auto presenter = std::dynamic_pointer_cast<MainTabPresenter>(instance)) {
          presenter->view = r.resolve<MainTabViewProtocol>();
          presenter->router = r.resolve<MainTabRouterProtocol>();
          presenter->interactor = r.resolve<MainTabInteractorProtocol>();
        }
      });
  container->registerService<MainTabInteractorProtocol>([](Resolver&) { return std::make_shared<MainTabInteractor>(); })
      .initCompleted([](Resolver& r, const std::shared_ptr<MainTabInteractorProtocol>& instance) {
        if (auto interactor = std::dynamic_pointer_cast<MainTabInteractor>(instance)) {
          // The interactor reaches the presenter only through the interface it calls back.
          interactor->presenter = std::shared_ptr<MainTabPresenterFromInteractorProtocol>(r.resolve<MainTabPresenterProtocol>());
        }
      });
}

}  // namespace nimbrel
