// SPDX-FileCopyrightText: 2026 The Nimbrel developers
// SPDX-License-Identifier: Apache-2.0

#include "nimbrel/mail/EmailReadMessageRouter.h"

#include <cstdlib>

#include "nimbrel/common/MainTabViewProtocol.h"
#include "nimbrel/common/ModuleConfigurator.h"
#include "nimbrel/mail/EmailReadMessageView.h"
#include "nimbrel/platform/Localization.h"

namespace nimbrel {

// The returned reference points into the interactor's stored message, so it stays valid as long as
// the interactor lives; a missing interactor aborts instead of returning.
const std::optional<EmailReadMessageData>& EmailReadMessagePresenter::messageData() const {
  if (!interactor) std::abort();  // the wiring always sets it
  return interactor->messageData();
}

std::string EmailReadMessagePresenter::messageTitle() const {
  const auto& data = messageData();
  if (!data) return {};
  return platform::localized("lastEmailMessage").toStdString() + "\n" + data->sender;
}

namespace {

// Describes the reader to registerModule: which concrete type stands behind each protocol, plus
// the two pieces that need more than default construction.
struct EmailReadMessageModule {
  using View = EmailReadMessageView;
  using ViewProtocol = EmailReadMessageViewProtocol;
  using Router = EmailReadMessageRouter;
  using RouterProtocol = EmailReadMessageRouterProtocol;
  using Presenter = EmailReadMessagePresenter;
  using PresenterProtocol = EmailReadMessagePresenterProtocol;
  using PresenterFromInteractorProtocol = EmailReadMessagePresenterFromInteractorProtocol;
  using Interactor = EmailReadMessageInteractor;
  using InteractorProtocol = EmailReadMessageInteractorProtocol;

  // The tab shell is held only weakly in parentVC; if it is not registered or is not a
  // ScreenController, the cast leaves it empty and the reader skips the dimming cover.
  static std::shared_ptr<View> makeView(Resolver& r) {
    auto view = std::make_shared<View>();
    // The tab shell's screen, which the reader dims on older systems.
    view->parentVC = std::dynamic_pointer_cast<platform::ScreenController>(r.resolve<MainTabViewProtocol>());
    return view;
  }
  static std::shared_ptr<Interactor> makeInteractor(Resolver& r) {
    auto data = r.resolve<EmailReadMessageData>();
    // Copies the handed-over message into the interactor, so the reader keeps its own data; with
    // nothing registered it gets an empty optional and shows an empty title and body.
    return std::make_shared<Interactor>(data ? std::optional(*data) : std::nullopt);
  }
};

}  // namespace

void EmailReadMessageConfigurator::registerModule(const std::shared_ptr<Container>& container) {
  nimbrel::registerModule<EmailReadMessageModule>(container);
}

}  // namespace nimbrel
