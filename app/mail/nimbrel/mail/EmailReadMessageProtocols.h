// SPDX-FileCopyrightText: 2026 The Nimbrel developers
// SPDX-License-Identifier: Apache-2.0

#pragma once

#include <memory>
#include <optional>
#include <string>

namespace nimbrel {

// The message the reader shows, handed over by the messages screen.
struct EmailReadMessageData {
  std::string sender;
  std::string message;  // markup
  std::string subject;  // not shown; a code in it is the message's code, as in the mailbox's row
};

class EmailReadMessageViewProtocol {
 public:
  virtual ~EmailReadMessageViewProtocol() = default;
};

class EmailReadMessagePresenterFromViewProtocol {
 public:
  virtual ~EmailReadMessagePresenterFromViewProtocol() = default;
  virtual const std::optional<EmailReadMessageData>& messageData() const = 0;
  // The sender under its caption, or nothing without a message.
  virtual std::string messageTitle() const = 0;
};

class EmailReadMessagePresenterFromInteractorProtocol {
 public:
  virtual ~EmailReadMessagePresenterFromInteractorProtocol() = default;
};

class EmailReadMessagePresenterProtocol : public EmailReadMessagePresenterFromViewProtocol,
                                          public EmailReadMessagePresenterFromInteractorProtocol {};

class EmailReadMessageInteractorProtocol {
 public:
  virtual ~EmailReadMessageInteractorProtocol() = default;
  virtual const std::optional<EmailReadMessageData>& messageData() const = 0;
};

class EmailReadMessageRouterProtocol {
 public:
  virtual ~EmailReadMessageRouterProtocol() = default;
};

}  // namespace nimbrel
