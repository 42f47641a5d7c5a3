#include "nimbrel/numbers/SMSListInteractor.h"

#include <cstdlib>
#include <utility>

#include "nimbrel/common/LoadFailureReport.h"
#include "nimbrel/platform/MainQueue.h"

namespace nimbrel {

void SMSListInteractor::refreshMessages() {
  if (!serverType || !record || !converter) return;
  std::weak_ptr<SMSListInteractor> weakSelf = weak_from_this();
  auto telefon = record;
  converter->requestSmsData(*serverType, telefon->smsUrl, [weakSelf, telefon](std::vector<tolvane::SmsData> messages) {
    if (weakSelf.expired()) return;
    platform::MainQueue::async([weakSelf, telefon, messages = std::move(messages)]() mutable {
      auto self = weakSelf.lock();
      if (!self) return;
      auto p = self->presenter.lock();
      if (!p) std::abort();  // the module's presenter outlives its requests
      if (messages.empty() && telefon->smsCount() > 0) {
        p->messagesDidFail();
        return;
      }
      telefon->setSmsList(std::move(messages));
      p->messagesDidLoad();
    });
  }, reportToPresenter(presenter));
}

SMSListInteractorProtocol& SMSListPresenter::interactor() const {
  if (!interactorRef) std::abort();  // the wiring always sets it
  return *interactorRef;
}

void SMSListPresenter::refreshMessages() { interactor().refreshMessages(); }

void SMSListPresenter::messagesDidFail() {
  auto v = view.lock();
  if (!v) std::abort();  // the screen outlives its reloads
  v->showMessagesUnreachable(std::exchange(failure_, std::nullopt));
}

void SMSListPresenter::messagesDidLoad() {
  const auto failure = std::exchange(failure_, std::nullopt);
  if (auto record = interactor().telefonData()) {
    if (!router) std::abort();
    router->updateNumbersList(record);
  }
  auto v = view.lock();
  if (!v) std::abort();  // the screen outlives its reloads
  v->reloadMessages();
  // Nothing was shown before: the empty list says why it is empty.
  if (failure) v->showMessagesUnreachable(failure);
}

}  // namespace nimbrel
