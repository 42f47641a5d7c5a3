// SPDX-FileCopyrightText: 2026 The Nimbrel developers
// SPDX-License-Identifier: Apache-2.0

#include "nimbrel/mail/EmailsListPresenter.h"

#include <cstdlib>

#include "nimbrel/platform/MainQueue.h"

namespace nimbrel {

// The live reloads call back into the presenter that owns them, so `this` outlives every call.
EmailsListPresenter::EmailsListPresenter() : live_(LiveRefresh::create([this] { loadMessages(); })) {}

// The wiring always sets the interactor and the router.
const std::optional<EmailsData>& EmailsListPresenter::emails() const {
  if (!interactor) std::abort();
  return interactor->emails();
}

void EmailsListPresenter::loadMessages() {
  if (!interactor) std::abort();
  if (!live_->begin()) return;
  failures_.clear();
  interactor->loadMessages();
}

void EmailsListPresenter::loadDidFail(const tolvane::LoadError& error) {
  failures_.push_back(error);
  live_->failed(error);
}

void EmailsListPresenter::openMessage(int row) {
  if (!interactor || !router) std::abort();
  const auto& mailbox = interactor->emails();
  if (!mailbox || row < 0 || static_cast<std::size_t>(row) >= mailbox->emails.size()) return;
  const auto& message = mailbox->emails[static_cast<std::size_t>(row)];
  router->openMessage(message);
}

void EmailsListPresenter::updateMessages() {
  live_->finished();
  platform::MainQueue::async([weakView = view] {
    if (auto v = weakView.lock()) v->updateMessages();
  });
}

}  // namespace nimbrel
