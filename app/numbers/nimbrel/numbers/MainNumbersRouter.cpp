// SPDX-FileCopyrightText: 2026 The Nimbrel developers
// SPDX-License-Identifier: Apache-2.0

#include "nimbrel/numbers/MainNumbersRouter.h"

#include <cstdlib>

#include "nimbrel/common/ModuleConfigurator.h"
#include "nimbrel/numbers/MainNumbersInteractor.h"
#include "nimbrel/numbers/MainNumbersPresenter.h"
#include "nimbrel/numbers/MainNumbersView.h"
#include "nimbrel/numbers/SMSListRouter.h"
#include "nimbrel/platform/NavigationController.h"

namespace nimbrel {

// Registers the messages screen's module and the three values it is built from (the record, the
// converter and the server type) in the shared container. It then resolves that screen and pushes
// it onto the navigation stack of the numbers screen. These registrations run on every open,
// before the screen is resolved.
void MainNumbersRouter::openMessages(const TelefonDataPtr& telefonData, tolvane::ServerType serverType,
                                     const std::shared_ptr<tolvane::HTMLConverter>& converter) {
  if (!container) std::abort();  // the wiring always sets it
  SMSListConfigurator().registerModule(container);
  container->registerService<tolvane::TelefonData>([telefonData](Resolver&) { return telefonData; });
  container->registerService<tolvane::HTMLConverter>([converter](Resolver&) { return converter; });
  container->registerService<tolvane::ServerType>(
      [serverType](Resolver&) { return std::make_shared<tolvane::ServerType>(serverType); });

  // If either screen does not resolve to a ScreenController, or the numbers screen has no
  // navigation controller, the method returns and nothing is shown.
  auto screen = std::dynamic_pointer_cast<platform::ScreenController>(container->resolve<SMSListViewProtocol>());
  if (!screen) return;
  auto current = std::dynamic_pointer_cast<platform::ScreenController>(container->resolve<MainNumbersViewProtocol>());
  if (!current) return;
  auto navigation = current->navigationController();
  if (!navigation) return;
  navigation->pushViewController(screen, true);
}

namespace {

// Names the classes registerModule builds for this screen, each with the protocol it is registered
// under.
struct MainNumbersModule {
  using View = MainNumbersView;
  using ViewProtocol = MainNumbersViewProtocol;
  using Router = MainNumbersRouter;
  using RouterProtocol = MainNumbersRouterProtocol;
  using Presenter = MainNumbersPresenter;
  using PresenterProtocol = MainNumbersPresenterProtocol;
  using PresenterFromInteractorProtocol = MainNumbersPresenterFromInteractorProtocol;
  using Interactor = MainNumbersInteractor;
  using InteractorProtocol = MainNumbersInteractorProtocol;

  // Called on the freshly built interactor. It copies a registered source provider when one exists
  // and leaves the optional empty otherwise. It also hands in a message history, since the
  // interactor needs one before its first load.
  static void completeInteractor(Resolver& r, Interactor& interactor) {
    if (auto provider = r.resolve<tolvane::ServerTypeDataProvider>()) interactor.serverTypeDataProvider = *provider;
    // The user's history unless a test registered another.
    auto history = r.resolve<tolvane::MessageHistory>();
    interactor.setMessageHistory(history ? std::move(history) : tolvane::MessageHistory::shared());
  }
};

}  // namespace

// Builds this screen's view, presenter, interactor and router into the container through
// MainNumbersModule.
void MainNumbersConfigurator::registerModule(const std::shared_ptr<Container>& container) {
  nimbrel::registerModule<MainNumbersModule>(container);
}

}  // namespace nimbrel
