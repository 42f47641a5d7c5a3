// SPDX-FileCopyrightText: 2026 The Nimbrel developers
// SPDX-License-Identifier: Apache-2.0

#include "nimbrel/numbers/SMSListInteractor.h"

#include <atomic>
#include <cstdlib>
#include <utility>

#include "nimbrel/common/LoadFailureReport.h"
#include "nimbrel/common/MessageCodes.h"
#include "nimbrel/platform/MainQueue.h"
#include "tolvane/history/MessageHistory.h"

namespace nimbrel {

bool SMSListInteractor::refreshMessages() {
  if (!serverType || !record || !converter) return false;
  std::weak_ptr<SMSListInteractor> weakSelf = weak_from_this();
  auto telefon = record;
  // Only the request's last delivery is its answer: onlineSim first delivers an empty list at
  // once, which would read as a failed reload and end it while the real answer is still coming.
  auto deliveriesLeft = std::make_shared<std::atomic<int>>(tolvane::deliveriesPerRequest(*serverType));
  // Set by a failure report, which comes before the delivery of the same request: a request that
  // failed or a page that could not be read says nothing about the messages, so the ones shown
  // stay. An intact answer replaces them, even an empty one.
  auto failed = std::make_shared<std::atomic<bool>>(false);
  auto report = reportToPresenter(presenter);
  converter->requestSmsData(
      *serverType, telefon->smsUrl,
      [weakSelf, telefon, deliveriesLeft, failed](std::vector<tolvane::SmsData> messages) {
        if (--*deliveriesLeft > 0 || weakSelf.expired()) return;
        MessageCodes::prime(messages);  // here, off the main thread
        if (!failed->load()) {
          // Kept in the history, on its own queue.
          const tolvane::TelefonData loaded(telefon->number, telefon->country, telefon->smsUrl, messages,
                                            telefon->serverType);
          tolvane::MessageHistory::shared()->record(tolvane::MessageHistory::entriesOf(loaded));
        }
        platform::MainQueue::async(
            [weakSelf, telefon, failed = failed->load(), messages = std::move(messages)]() mutable {
              auto self = weakSelf.lock();
              if (!self) return;
              auto p = self->presenter.lock();
              if (!p) std::abort();  // the module's presenter outlives its requests
              if (failed) {
                p->messagesDidFail();
                return;
              }
              telefon->setSmsList(std::move(messages));
              p->messagesDidLoad();
            });
      },
      [failed, report](const tolvane::LoadError& error) {
        *failed = true;
        report(error);
      });
  return true;
}

SMSListInteractorProtocol& SMSListPresenter::interactor() const {
  if (!interactorRef) std::abort();  // the wiring always sets it
  return *interactorRef;
}

// The live reloads call back into the presenter that owns them, so `this` outlives every call.
SMSListPresenter::SMSListPresenter() : live_(LiveRefresh::create([this] { refreshMessages(); })) {}

void SMSListPresenter::refreshMessages() {
  if (!live_->begin()) return;
  if (interactor().refreshMessages()) return;
  live_->finished();
  if (auto v = view.lock()) v->reloadMessages();
}

void SMSListPresenter::loadDidFail(const tolvane::LoadError& error) {
  failure_ = error;  // kept for the delivery of the same load, which comes next
  live_->failed(error);
}

void SMSListPresenter::messagesDidFail() {
  live_->finished();
  auto v = view.lock();
  if (!v) std::abort();  // the screen outlives its reloads
  v->showMessagesUnreachable(std::exchange(failure_, std::nullopt));
}

void SMSListPresenter::messagesDidLoad() {
  live_->finished();
  failure_.reset();
  if (auto record = interactor().telefonData()) {
    if (!router) std::abort();
    router->updateNumbersList(record);
  }
  auto v = view.lock();
  if (!v) std::abort();  // the screen outlives its reloads
  v->reloadMessages();
}

}  // namespace nimbrel
