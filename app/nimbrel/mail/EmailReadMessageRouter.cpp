/*
 * Wires the message reader's view, router, presenter and interactor into a container, and builds
 * the reader's title. Each service is made by a factory, and its initCompleted hook links it to
 * the others by resolving them from the same container. The interactor is built from whatever
 * EmailReadMessageData the container holds when it is resolved. The presenter then reads that data
 * through the interactor.
 */
#include "nimbrel/mail/EmailReadMessageRouter.h"

#include <cstdlib>

#include "nimbrel/common/MainTabViewProtocol.h"
#include "nimbrel/mail/EmailReadMessageView.h"
#include "nimbrel/platform/Localization.h"

namespace nimbrel {

const std::optional<EmailReadMessageData>& EmailReadMessagePresenter::messageData() const {
  if (!interactor) std::abort();  // the wiring always sets it
  return interactor->messageData();
}

std::string EmailReadMessagePresenter::messageTitle() const {
  const auto& data = messageData();
  // With no message data the title is empty.
  if (!data) return {};
  // The title is the localized heading, a newline, then the sender.
  return platform::localized("lastEmailMessage").toStdString() + "\n" + data->sender;
}

void EmailReadMessageConfigurator::registerModule(const std::shared_ptr<Container>& container) {
  container->registerService<EmailReadMessageViewProtocol>([](Resolver& r) {
        auto view = std::make_shared<EmailReadMessageView>();
        // The tab shell's screen, which the reader dims on older systems.
        view->parentVC = std::dynamic_pointer_cast<platform::ScreenController>(r.resolve<MainTabViewProtocol>());
        return view;
      })
      .initCompleted([](Resolver& r, const std::shared_ptr<EmailReadMessageViewProtocol>& instance) {
        if (auto view = std::dynamic_pointer_cast<EmailReadMessageView>(instance)) {
          view->presenter = r.resolve<EmailReadMessagePresenterProtocol>();
        }
      });
  container->registerService<EmailReadMessageRouterProtocol>([](Resolver&) { return std::make_shared<EmailReadMessageRouter>(); })
      .initCompleted([container](Resolver&, const std::shared_ptr<EmailReadMessageRouterProtocol>& instance) {
        // The router gets the container that registered it.
        if (auto router = std::dynamic_pointer_cast<EmailReadMessageRouter>(instance)) router->container = container;
      });
  container->registerService<EmailReadMessagePresenterProtocol>([](Resolver&) { return std::make_shared<EmailReadMessagePresenter>(); })
      .initCompleted([](Resolver& r, const std::shared_ptr<EmailReadMessagePresenterProtocol>& instance) {
        if (auto presenter = std::dynamic_pointer_cast<EmailReadMessagePresenter>(instance)) {
          presenter->view = r.resolve<EmailReadMessageViewProtocol>();
          presenter->router = r.resolve<EmailReadMessageRouterProtocol>();
          presenter->interactor = r.resolve<EmailReadMessageInteractorProtocol>();
        }
      });
  container->registerService<EmailReadMessageInteractorProtocol>([](Resolver& r) {
        auto data = r.resolve<EmailReadMessageData>();
        // Copies the registered data, or starts with none when nothing is registered.
        return std::make_shared<EmailReadMessageInteractor>(data ? std::optional(*data) : std::nullopt);
      })
      .initCompleted([](Resolver& r, const std::shared_ptr<EmailReadMessageInteractorProtocol>& instance) {
        if (auto interactor = std::dynamic_pointer_cast<EmailReadMessageInteractor>(instance)) {
          // The presenter is resolved under its main protocol and converted to the protocol the
          // interactor talks to.
          interactor->presenter =
              std::shared_ptr<EmailReadMessagePresenterFromInteractorProtocol>(r.resolve<EmailReadMessagePresenterProtocol>());
        }
      });
}

}  // namespace nimbrel
