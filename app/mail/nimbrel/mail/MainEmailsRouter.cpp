// SPDX-FileCopyrightText: 2026 The Nimbrel developers
// SPDX-License-Identifier: Apache-2.0

#include "nimbrel/mail/MainEmailsRouter.h"

#include <cstdlib>

#include "nimbrel/common/ModuleConfigurator.h"
#include "nimbrel/mail/EmailsListProtocols.h"
#include "nimbrel/mail/EmailsListRouter.h"
#include "nimbrel/mail/MainEmailsInteractor.h"
#include "nimbrel/mail/MainEmailsPresenter.h"
#include "nimbrel/mail/MainEmailsView.h"
#include "nimbrel/platform/NavigationController.h"

namespace nimbrel {

// Each call registers the messages module and this record again, then resolves the list screen and
// the mailboxes screen from the same container.
void MainEmailsRouter::openMailbox(const EmailsData& record) {
  if (!container) std::abort();  // the wiring always sets it
  EmailsListConfigurator().registerModule(container);
  // The lambda holds its own copy of the record; each resolve builds a new EmailsData from it.
  container->registerService<EmailsData>([record](Resolver&) { return std::make_shared<EmailsData>(record); });
  auto list = std::dynamic_pointer_cast<platform::ScreenController>(container->resolve<EmailsListViewProtocol>());
  // If either cast fails the call ends quietly and nothing is pushed.
  if (!list) return;
  auto current = std::dynamic_pointer_cast<platform::ScreenController>(container->resolve<MainEmailsViewProtocol>());
  if (!current) return;
  // Without a navigation controller the call does nothing.
  if (auto navigation = current->navigationController()) navigation->pushViewController(list, true);
}

namespace {

// Names the class and protocol of each role (view, router, presenter, interactor) that the generic
// registerModule wires together.
struct MainEmailsModule {
  using View = MainEmailsView;
  using ViewProtocol = MainEmailsViewProtocol;
  using Router = MainEmailsRouter;
  using RouterProtocol = MainEmailsRouterProtocol;
  using Presenter = MainEmailsPresenter;
  using PresenterProtocol = MainEmailsPresenterProtocol;
  using PresenterFromInteractorProtocol = MainEmailsPresenterFromInteractorProtocol;
  using Interactor = MainEmailsInteractor;
  using InteractorProtocol = MainEmailsInteractorProtocol;
};

}  // namespace

// Adds the mailboxes screen's parts to the container.
void MainEmailsConfigurator::registerModule(const std::shared_ptr<Container>& container) {
  nimbrel::registerModule<MainEmailsModule>(container);
}

}  // namespace nimbrel
