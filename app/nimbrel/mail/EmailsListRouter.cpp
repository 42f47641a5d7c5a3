/*
 * Opens a message from the mail list and wires the mail list module into a container. openMessage
 * registers the reader's module and the chosen message, resolves the reader's screen and presents
 * it over the list's screen. The configurator registers the list's view, router, presenter and
 * interactor, and their initCompleted hooks link each one to the others. The interactor copies the
 * EmailsData that is registered in the container at the moment it is resolved.
 */
#include "nimbrel/mail/EmailsListRouter.h"

#include <cstdlib>

#include "nimbrel/mail/EmailReadMessageProtocols.h"
#include "nimbrel/mail/EmailReadMessageRouter.h"
#include "nimbrel/mail/EmailsListInteractor.h"
#include "nimbrel/mail/EmailsListPresenter.h"
#include "nimbrel/mail/EmailsListView.h"
#include "nimbrel/platform/SystemVersion.h"

namespace nimbrel {

void EmailsListRouter::openMessage(const std::string& sender, const std::string& message) {
  if (!container) std::abort();  // the wiring always sets it
  // The reader's module and the message data are registered on every opening, before the reader is
  // resolved, because the reader's interactor reads the data when it is built.
  EmailReadMessageConfigurator().registerModule(container);
  const EmailReadMessageData data{sender, message};
  container->registerService<EmailReadMessageData>(
      [data](Resolver&) { return std::make_shared<EmailReadMessageData>(data); });
  auto reader = std::dynamic_pointer_cast<platform::ScreenController>(container->resolve<EmailReadMessageViewProtocol>());
  if (!reader) return;
  // Before system version 13 the reader slides up and covers the whole screen.
  if (platform::systemVersion() < 13) {
    reader->modalTransitionStyle = platform::ModalTransitionStyle::coverVertical;
    reader->modalPresentationStyle = platform::ModalPresentationStyle::overFullScreen;
  }
  // The list's screen is looked up in the container to present the reader; if that fails, nothing
  // is shown.
  auto current = std::dynamic_pointer_cast<platform::ScreenController>(container->resolve<EmailsListViewProtocol>());
  if (current) current->present(reader, true);
}

void EmailsListConfigurator::registerModule(const std::shared_ptr<Container>& container) {
  container->registerService<EmailsListViewProtocol>([](Resolver&) { return std::make_shared<EmailsListView>(); })
      .initCompleted([](Resolver& r, const std::shared_ptr<EmailsListViewProtocol>& instance) {
        if (auto view = std::dynamic_pointer_cast<EmailsListView>(instance)) view->presenter = r.resolve<EmailsListPresenterProtocol>();
      });
  container->registerService<EmailsListRouterProtocol>([](Resolver&) { return std::make_shared<EmailsListRouter>(); })
      .initCompleted([container](Resolver&, const std::shared_ptr<EmailsListRouterProtocol>& instance) {
        if (auto router = std::dynamic_pointer_cast<EmailsListRouter>(instance)) router->container = container;
      });
  container->registerService<EmailsListPresenterProtocol>([](Resolver&) { return std::make_shared<EmailsListPresenter>(); })
      .initCompleted([](Resolver& r, const std::shared_ptr<EmailsListPresenterProtocol>& instance) {
        if (auto presenter = std::dynamic_pointer_cast<EmailsListPresenter>(instance)) {
          presenter->view = r.resolve<EmailsListViewProtocol>();
          presenter->router = r.resolve<EmailsListRouterProtocol>();
          presenter->interactor = r.resolve<EmailsListInteractorProtocol>();
        }
      });
  // The mailbox handed over by the mailboxes router, copied: reloading changes only this copy.
  container->registerService<EmailsListInteractorProtocol>([](Resolver& r) {
        auto record = r.resolve<EmailsData>();
        // With no mailbox registered, the interactor starts without one, and loading then only
        // asks the presenter to update.
        return std::make_shared<EmailsListInteractor>(record ? std::optional<EmailsData>(*record) : std::nullopt);
      })
      .initCompleted([](Resolver& r, const std::shared_ptr<EmailsListInteractorProtocol>& instance) {
        if (auto interactor = std::dynamic_pointer_cast<EmailsListInteractor>(instance)) {
          interactor->presenter = std::shared_ptr<EmailsListPresenterFromInteractorProtocol>(r.resolve<EmailsListPresenterProtocol>());
        }
      });
}

}  // namespace nimbrel
