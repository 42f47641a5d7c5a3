/*
 * Relays the mailboxes screen's requests to the interactor and router, and reloads the view on the
 * main queue.
 */
#include "nimbrel/mail/MainEmailsPresenter.h"

#include <cstdlib>

#include "nimbrel/platform/MainQueue.h"

namespace nimbrel {

// The wiring always sets the interactor and the router.
void MainEmailsPresenter::loadEmails() {
  if (!interactor) std::abort();
  // Each new load starts with no recorded failures.
  loadFailures_.clear();
  interactor->loadEmails();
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
  // A refresh empties the list and shows it empty before loading again.
  interactor->setEmailsData({});
  loadFailures_.clear();
  updateEmails();
  interactor->loadEmails();
}

void MainEmailsPresenter::openMailbox(const EmailsData& record) {
  if (!router) std::abort();
  router->openMailbox(record);
}

void MainEmailsPresenter::updateEmails() {
  // The view is held weakly, so a closed screen is skipped.
  platform::MainQueue::async([weakView = view] {
    if (auto v = weakView.lock()) v->reloadEmails();
  });
}

}  // namespace nimbrel
