/*
 * Wires the numbers screen's view, router, presenter and interactor into a dependency container,
 * and opens the messages screen for a chosen number. registerModule registers a factory for each
 * role and, in its initCompleted hook, links each new instance to the others by resolving them
 * from the same container; the router keeps the container itself. openMessages registers the SMS
 * list module, adds the chosen record, converter and server type to that container for the SMS
 * list's wiring to resolve, then pushes the resolved SMS screen onto the numbers screen's
 * navigation controller.
 */
#include "nimbrel/numbers/MainNumbersRouter.h"

#include <cstdlib>

#include "nimbrel/numbers/MainNumbersInteractor.h"
#include "nimbrel/numbers/MainNumbersPresenter.h"
#include "nimbrel/numbers/MainNumbersView.h"
#include "nimbrel/numbers/SMSListRouter.h"
#include "nimbrel/platform/NavigationController.h"

namespace nimbrel {

// The registrations must come before the resolve calls: the SMS list interactor's initCompleted
// resolves TelefonData, HTMLConverter and ServerType, so these three decide which number and
// source the new screen shows.
void MainNumbersRouter::openMessages(const TelefonDataPtr& telefonData, tolvane::ServerType serverType,
                                     const std::shared_ptr<tolvane::HTMLConverter>& converter) {
  if (!container) std::abort();  // the wiring always sets it
  SMSListConfigurator().registerModule(container);
  container->registerService<tolvane::TelefonData>([telefonData](Resolver&) { return telefonData; });
  container->registerService<tolvane::HTMLConverter>([converter](Resolver&) { return converter; });
  // The container's factories return shared pointers, so the plain ServerType value is wrapped in
  // one here.
  container->registerService<tolvane::ServerType>(
      [serverType](Resolver&) { return std::make_shared<tolvane::ServerType>(serverType); });

  // If either cast fails or the numbers screen has no navigation controller, nothing is pushed and
  // the call returns without a sign.
  auto screen = std::dynamic_pointer_cast<platform::ScreenController>(container->resolve<SMSListViewProtocol>());
  if (!screen) return;
  auto current = std::dynamic_pointer_cast<platform::ScreenController>(container->resolve<MainNumbersViewProtocol>());
  if (!current) return;
  auto navigation = current->navigationController();
  if (!navigation) return;
  navigation->pushViewController(screen, true);
}

void MainNumbersConfigurator::registerModule(const std::shared_ptr<Container>& container) {
  container->registerService<MainNumbersViewProtocol>([](Resolver&) { return std::make_shared<MainNumbersView>(); })
      .initCompleted([](Resolver& r, const std::shared_ptr<MainNumbersViewProtocol>& instance) {
        if (auto view = std::dynamic_pointer_cast<MainNumbersView>(instance)) {
          view->presenter = r.resolve<MainNumbersPresenterProtocol>();
        }
      });
  container->registerService<MainNumbersRouterProtocol>([](Resolver&) { return std::make_shared<MainNumbersRouter>(); })
      .initCompleted([container](Resolver&, const std::shared_ptr<MainNumbersRouterProtocol>& instance) {
        // The router keeps the container so that openMessages can later register and resolve the
        // SMS list module in it.
        if (auto router = std::dynamic_pointer_cast<MainNumbersRouter>(instance)) router->container = container;
      });
  container->registerService<MainNumbersPresenterProtocol>([](Resolver&) { return std::make_shared<MainNumbersPresenter>(); })
      .initCompleted([](Resolver& r, const std::shared_ptr<MainNumbersPresenterProtocol>& instance) {
        if (auto presenter = std::dynamic_pointer_cast<MainNumbersPresenter>(instance)) {
          presenter->view = r.resolve<MainNumbersViewProtocol>();
          presenter->router = r.resolve<MainNumbersRouterProtocol>();
          presenter->interactorRef = r.resolve<MainNumbersInteractorProtocol>();
        }
      });
  container->registerService<MainNumbersInteractorProtocol>([](Resolver&) { return std::make_shared<MainNumbersInteractor>(); })
      .initCompleted([](Resolver& r, const std::shared_ptr<MainNumbersInteractorProtocol>& instance) {
        if (auto interactor = std::dynamic_pointer_cast<MainNumbersInteractor>(instance)) {
          // The resolved presenter is converted to the interface the interactor reports to;
          // notifyPresenter and the failure reports reach it through this link.
          interactor->presenter = std::shared_ptr<MainNumbersPresenterFromInteractorProtocol>(
              r.resolve<MainNumbersPresenterProtocol>());
          // Without a registered provider the field is left as it was; if it is empty,
          // loadTelefons has no sources to wait for and tells the presenter at once.
          if (auto provider = r.resolve<tolvane::ServerTypeDataProvider>()) interactor->serverTypeDataProvider = *provider;
        }
      });
}

}  // namespace nimbrel
