/*
 * Wires the SMS list screen's view, router, presenter and interactor into a dependency container
 * and lets the screen hand an updated number back to the numbers list. registerModule registers a
 * factory for each role and links each instance to the others when its initCompleted runs. The
 * interactor takes its record, converter and server type from services that
 * MainNumbersRouter::openMessages registers in the same container before it resolves the screen.
 */
#include "nimbrel/numbers/SMSListRouter.h"

#include <cstdlib>

#include "nimbrel/numbers/MainNumbersProtocols.h"
#include "nimbrel/numbers/SMSListInteractor.h"
#include "nimbrel/numbers/SMSListView.h"

namespace nimbrel {

// Called by the presenter after a reload; the numbers interactor replaces its loaded record with
// the same number by this one and notifies its presenter. A missing numbers interactor is skipped.
void SMSListRouter::updateNumbersList(const std::shared_ptr<tolvane::TelefonData>& telefonData) {
  if (!container) std::abort();  // the wiring always sets it
  if (auto numbers = container->resolve<MainNumbersInteractorProtocol>()) numbers->updateTelefon(telefonData);
}

void SMSListConfigurator::registerModule(const std::shared_ptr<Container>& container) {
  container->registerService<SMSListViewProtocol>([](Resolver&) { return std::make_shared<SMSListView>(); })
      .initCompleted([](Resolver& r, const std::shared_ptr<SMSListViewProtocol>& instance) {
        if (auto view = std::dynamic_pointer_cast<SMSListView>(instance)) view->presenter = r.resolve<SMSListPresenterProtocol>();
      });
  container->registerService<SMSListRouterProtocol>([](Resolver&) { return std::make_shared<SMSListRouter>(); })
      .initCompleted([container](Resolver&, const std::shared_ptr<SMSListRouterProtocol>& instance) {
        if (auto router = std::dynamic_pointer_cast<SMSListRouter>(instance)) router->container = container;
      });
  container->registerService<SMSListPresenterProtocol>([](Resolver&) { return std::make_shared<SMSListPresenter>(); })
      .initCompleted([](Resolver& r, const std::shared_ptr<SMSListPresenterProtocol>& instance) {
        if (auto presenter = std::dynamic_pointer_cast<SMSListPresenter>(instance)) {
          presenter->view = r.resolve<SMSListViewProtocol>();
          presenter->router = r.resolve<SMSListRouterProtocol>();
          presenter->interactorRef = r.resolve<SMSListInteractorProtocol>();
        }
      });
  container->registerService<SMSListInteractorProtocol>([](Resolver&) { return std::make_shared<SMSListInteractor>(); })
      .initCompleted([](Resolver& r, const std::shared_ptr<SMSListInteractorProtocol>& instance) {
        if (auto interactor = std::dynamic_pointer_cast<SMSListInteractor>(instance)) {
          // The presenter is converted to the interface the interactor reports back to, which
          // refreshMessages locks on the main queue.
          interactor->presenter = std::shared_ptr<SMSListPresenterFromInteractorProtocol>(r.resolve<SMSListPresenterProtocol>());
          interactor->record = r.resolve<tolvane::TelefonData>();
          interactor->converter = r.resolve<tolvane::HTMLConverter>();
          // Without a registered ServerType the optional stays empty, and refreshMessages then
          // returns without sending a request.
          if (auto type = r.resolve<tolvane::ServerType>()) interactor->serverType = *type;
        }
      });
}

}  // namespace nimbrel
