// SPDX-FileCopyrightText: 2026 The Nimbrel developers
// SPDX-License-Identifier: Apache-2.0

#include "nimbrel/numbers/SMSListRouter.h"

#include <cstdlib>

#include "nimbrel/common/ModuleConfigurator.h"
#include "nimbrel/numbers/MainNumbersProtocols.h"
#include "nimbrel/numbers/SMSListInteractor.h"
#include "nimbrel/numbers/SMSListView.h"

namespace nimbrel {

// Aborts when no container was set. The numbers interactor is looked up on each call; when the
// container yields none, the refreshed record goes nowhere and nothing else happens.
void SMSListRouter::updateNumbersList(const std::shared_ptr<tolvane::TelefonData>& telefonData) {
  if (!container) std::abort();  // the wiring always sets it
  if (auto numbers = container->resolve<MainNumbersInteractorProtocol>()) numbers->updateTelefon(telefonData);
}

namespace {

// Names the concrete part and the protocol for each role, for the generic registerModule template
// called below.
struct SMSListModule {
  using View = SMSListView;
  using ViewProtocol = SMSListViewProtocol;
  using Router = SMSListRouter;
  using RouterProtocol = SMSListRouterProtocol;
  using Presenter = SMSListPresenter;
  using PresenterProtocol = SMSListPresenterProtocol;
  using PresenterFromInteractorProtocol = SMSListPresenterFromInteractorProtocol;
  using Interactor = SMSListInteractor;
  using InteractorProtocol = SMSListInteractorProtocol;

  // Fills the interactor from the resolver. When no ServerType resolves, serverType stays empty,
  // and refreshMessages then returns false without asking the source; the same happens when the
  // record or converter is null.
  static void completeInteractor(Resolver& r, Interactor& interactor) {
    interactor.record = r.resolve<tolvane::TelefonData>();
    interactor.converter = r.resolve<tolvane::HTMLConverter>();
    if (auto type = r.resolve<tolvane::ServerType>()) interactor.serverType = *type;
  }
};

}  // namespace

void SMSListConfigurator::registerModule(const std::shared_ptr<Container>& container) {
  nimbrel::registerModule<SMSListModule>(container);
}

}  // namespace nimbrel
