// SPDX-FileCopyrightText: 2026 The Nimbrel developers
// SPDX-License-Identifier: Apache-2.0

#include "nimbrel/mail/MainEmailsPresenter.h"

#include <cstdlib>

#include "nimbrel/platform/MainQueue.h"

namespace nimbrel {

// The live reloads call back into the presenter that owns them, so `this` outlives every call.
MainEmailsPresenter::MainEmailsPresenter() : live_(LiveRefresh::create([this] { loadEmails(); })) {}

// The wiring always sets the interactor and the router.
void MainEmailsPresenter::loadEmails() {
  if (!interactor) std::abort();
  if (!live_->begin()) return;
  loadFailures_.clear();
  interactor->loadEmails();
}

void MainEmailsPresenter::loadDidFail(const tolvane::LoadError& error) {
  loadFailures_.push_back(error);
  live_->failed(error);
}

const std::vector<EmailsData>& MainEmailsPresenter::emailsData() const {
  if (!interactor) std::abort();
  return interactor->emailsData();
}

bool MainEmailsPresenter::isLoading() const {
  if (!interactor) std::abort();
  return interactor->isLoading();
}

void MainEmailsPresenter::refreshData() {
  if (!interactor) std::abort();
  // The pull replaces a load under way (whose answers are then dropped); the mailboxes shown
  // stay until the new load has answered, and stay where it failed.
  live_->abandon();
  loadEmails();
}

void MainEmailsPresenter::openMailbox(const EmailsData& record) {
  if (!router) std::abort();
  router->openMailbox(record);
}

void MainEmailsPresenter::updateEmails() {
  live_->finished();
  showEmails();
}

void MainEmailsPresenter::showEmails() {
  platform::MainQueue::async([weakView = view] {
    if (auto v = weakView.lock()) v->reloadEmails();
  });
}

}  // namespace nimbrel
