/*
 * Opens a mailbox from the mailboxes screen and wires the mailboxes module into a container.
 * openMailbox registers the list module and the chosen mailbox, then pushes the list's screen onto
 * the mailboxes screen's navigation stack. The configurator registers the view, router, presenter
 * and interactor. Each initCompleted hook links the new instance to the others it resolves from
 * the same container.
 */
#include "nimbrel/mail/MainEmailsRouter.h"

#include <cstdlib>

#include "nimbrel/mail/EmailsListProtocols.h"
#include "nimbrel/mail/EmailsListRouter.h"
#include "nimbrel/mail/MainEmailsInteractor.h"
#include "nimbrel/mail/MainEmailsPresenter.h"
#include "nimbrel/mail/MainEmailsView.h"
#include "nimbrel/platform/NavigationController.h"

namespace nimbrel {

void MainEmailsRouter::openMailbox(const EmailsData& record) {
  if (!container) std::abort();  // the wiring always sets it
  // The list's module and the mailbox are registered before the list is resolved, because its
  // interactor copies the registered mailbox when it is built.
  EmailsListConfigurator().registerModule(container);
  container->registerService<EmailsData>([record](Resolver&) { return std::make_shared<EmailsData>(record); });
  auto list = std::dynamic_pointer_cast<platform::ScreenController>(container->resolve<EmailsListViewProtocol>());
  // Nothing is pushed if either screen is missing or the mailboxes screen has no navigation
  // controller.
  if (!list) return;
  auto current = std::dynamic_pointer_cast<platform::ScreenController>(container->resolve<MainEmailsViewProtocol>());
  if (!current) return;
  if (auto navigation = current->navigationController()) navigation->pushViewController(list, true);
}

void MainEmailsConfigurator::registerModule(const std::shared_ptr<Container>& container) {
  container->registerService<MainEmailsViewProtocol>([](Resolver&) { return std::make_shared<MainEmailsView>(); })
      .initCompleted([](Resolver& r, const std::shared_ptr<MainEmailsViewProtocol>& instance) {
        if (auto view = std::dynamic_pointer_cast<MainEmailsView>(instance)) view->presenter = r.resolve<MainEmailsPresenterProtocol>();
      });
  container->registerService<MainEmailsRouterProtocol>([](Resolver&) { return std::make_shared<MainEmailsRouter>(); })
      .initCompleted([container](Resolver&, const std::shared_ptr<MainEmailsRouterProtocol>& instance) {
        // The router keeps the container that registered it, for opening mailboxes.
        if (auto router = std::dynamic_pointer_cast<MainEmailsRouter>(instance)) router->container = container;
      });
  container->registerService<MainEmailsPresenterProtocol>([](Resolver&) { return std::make_shared<MainEmailsPresenter>(); })
      .initCompleted([](Resolver& r, const std::shared_ptr<MainEmailsPresenterProtocol>& instance) {
        if (auto presenter = std::dynamic_pointer_cast<MainEmailsPresenter>(instance)) {
          presenter->view = r.resolve<MainEmailsViewProtocol>();
          presenter->router = r.resolve<MainEmailsRouterProtocol>();
          presenter->interactor = r.resolve<MainEmailsInteractorProtocol>();
        }
      });
  container->registerService<MainEmailsInteractorProtocol>([](Resolver&) { return std::make_shared<MainEmailsInteractor>(); })
      .initCompleted([](Resolver& r, const std::shared_ptr<MainEmailsInteractorProtocol>& instance) {
        if (auto interactor = std::dynamic_pointer_cast<MainEmailsInteractor>(instance)) {
          interactor->presenter = std::shared_ptr<MainEmailsPresenterFromInteractorProtocol>(r.resolve<MainEmailsPresenterProtocol>());
        }
      });
}

}  // namespace nimbrel
