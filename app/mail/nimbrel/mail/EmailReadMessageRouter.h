// SPDX-FileCopyrightText: 2026 The Nimbrel developers
// SPDX-License-Identifier: Apache-2.0

#pragma once

#include <memory>

#include "nimbrel/mail/EmailReadMessageProtocols.h"
#include "nimbrel/common/Container.h"

namespace nimbrel {

// Answers the view's questions by reading through the interactor; it holds the view weakly and the
// interactor and router strongly.
class EmailReadMessagePresenter : public EmailReadMessagePresenterProtocol {
 public:
  // Weak, so the presenter does not keep its view alive.
  std::weak_ptr<EmailReadMessageViewProtocol> view;
  std::shared_ptr<EmailReadMessageInteractorProtocol> interactor;
  std::shared_ptr<class EmailReadMessageRouterProtocol> router;

  const std::optional<EmailReadMessageData>& messageData() const override;
  std::string messageTitle() const override;
};

class EmailReadMessageInteractor : public EmailReadMessageInteractorProtocol {
 public:
  // Takes the message by value and moves it in; the stored copy is private and is set only here,
  // so every read sees the message the reader was opened with.
  explicit EmailReadMessageInteractor(std::optional<EmailReadMessageData> data) : messageData_(std::move(data)) {}
  std::weak_ptr<EmailReadMessagePresenterFromInteractorProtocol> presenter;
  const std::optional<EmailReadMessageData>& messageData() const override { return messageData_; }

 private:
  std::optional<EmailReadMessageData> messageData_;
};

class EmailReadMessageRouter : public EmailReadMessageRouterProtocol {
 public:
  std::shared_ptr<Container> container;
};

// Registers the reader's pieces in the given container; it has to run before the reader's view can
// be resolved from it.
class EmailReadMessageConfigurator {
 public:
  void registerModule(const std::shared_ptr<Container>& container);
};

}  // namespace nimbrel
