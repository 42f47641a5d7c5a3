// SPDX-FileCopyrightText: 2026 The Nimbrel developers
// SPDX-License-Identifier: Apache-2.0

#include "nimbrel/mail/EmailsListRouter.h"

#include <cstdlib>

#include "nimbrel/common/ModuleConfigurator.h"
#include "nimbrel/mail/EmailReadMessageProtocols.h"
#include "nimbrel/mail/EmailReadMessageRouter.h"
#include "nimbrel/mail/EmailsListInteractor.h"
#include "nimbrel/mail/EmailsListPresenter.h"
#include "nimbrel/mail/EmailsListView.h"
#include "nimbrel/platform/SystemVersion.h"

namespace nimbrel {

// Each call builds a new reader: it registers the reader's module and this message's data,
// resolves the reader and presents it over the list screen.
void EmailsListRouter::openMessage(const EmailsData::EmailData& message) {
  if (!container) std::abort();  // the wiring always sets it
  EmailReadMessageConfigurator().registerModule(container);
  // Only sender, body and subject are carried over; the subject lets the reader find the same code
  // the row shows.
  const EmailReadMessageData data{message.sender, message.message, message.subject};
  container->registerService<EmailReadMessageData>(
      [data](Resolver&) { return std::make_shared<EmailReadMessageData>(data); });
  auto reader =
      std::dynamic_pointer_cast<platform::ScreenController>(container->resolve<EmailReadMessageViewProtocol>());
  // If the resolved view is not a ScreenController, nothing is presented.
  if (!reader) return;
  // Before version 13 the reader slides up over the full screen, which suits the dimming cover it
  // draws only on those systems.
  if (platform::systemVersion() < 13) {
    reader->modalTransitionStyle = platform::ModalTransitionStyle::coverVertical;
    reader->modalPresentationStyle = platform::ModalPresentationStyle::overFullScreen;
  }
  // The presenting screen is the list view resolved from the same container; if it cannot be
  // found, the reader is created but never shown.
  auto current = std::dynamic_pointer_cast<platform::ScreenController>(container->resolve<EmailsListViewProtocol>());
  if (current) current->present(reader, true);
}

namespace {

struct EmailsListModule {
  using View = EmailsListView;
  using ViewProtocol = EmailsListViewProtocol;
  using Router = EmailsListRouter;
  using RouterProtocol = EmailsListRouterProtocol;
  using Presenter = EmailsListPresenter;
  using PresenterProtocol = EmailsListPresenterProtocol;
  using PresenterFromInteractorProtocol = EmailsListPresenterFromInteractorProtocol;
  using Interactor = EmailsListInteractor;
  using InteractorProtocol = EmailsListInteractorProtocol;

  // The mailbox handed over by the mailboxes router, copied: reloading changes only this copy.
  static std::shared_ptr<Interactor> makeInteractor(Resolver& r) {
    // Without a registered mailbox the interactor gets an empty optional, and its loadMessages
    // then only asks the presenter to update.
    auto record = r.resolve<EmailsData>();
    return std::make_shared<Interactor>(record ? std::optional<EmailsData>(*record) : std::nullopt);
  }
};

}  // namespace

// Registers the list's pieces; the router later adds the reader's pieces to the same container.
void EmailsListConfigurator::registerModule(const std::shared_ptr<Container>& container) {
  nimbrel::registerModule<EmailsListModule>(container);
}

}  // namespace nimbrel
