/*
 * Passes the mail list screen's requests to the interactor and router, and reloads the view on the
 * main queue. Each call aborts when a piece it needs is unset.
 */
#include "nimbrel/mail/EmailsListPresenter.h"

#include <cstdlib>

#include "nimbrel/platform/MainQueue.h"

namespace nimbrel {

// The wiring always sets the interactor and the router.
const std::optional<EmailsData>& EmailsListPresenter::emails() const {
  if (!interactor) std::abort();
  return interactor->emails();
}

void EmailsListPresenter::loadMessages() {
  if (!interactor) std::abort();
  interactor->loadMessages();
}

void EmailsListPresenter::openMessage(int row) {
  if (!interactor || !router) std::abort();
  const auto& mailbox = interactor->emails();
  // A row outside the mailbox's messages is ignored, and so is a missing mailbox.
  if (!mailbox || row < 0 || static_cast<std::size_t>(row) >= mailbox->emails.size()) return;
  const auto& message = mailbox->emails[static_cast<std::size_t>(row)];
  router->openMessage(message.sender, message.message);
}

void EmailsListPresenter::updateMessages() {
  // The view is held weakly, so a screen closed before this runs is not reloaded.
  platform::MainQueue::async([weakView = view] {
    if (auto v = weakView.lock()) v->updateMessages();
  });
}

}  // namespace nimbrel
