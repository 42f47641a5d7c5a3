// SPDX-FileCopyrightText: 2026 The Nimbrel developers
// SPDX-License-Identifier: Apache-2.0

#pragma once

#include <memory>
#include <optional>
#include <vector>

#include "tolvane/mail/EmailLoader.h"
#include "nimbrel/mail/EmailsListProtocols.h"

namespace nimbrel {

// Holds its own copy of the mailbox handed over by the mailboxes screen and reloads it on
// request. The copy changes only on the main queue. A failed load never empties it: when the
// mailbox could not be listed the messages stay as they were, and a message shown before that
// could not be read this time stays too.
class EmailsListInteractor : public EmailsListInteractorProtocol,
                             public std::enable_shared_from_this<EmailsListInteractor> {
 public:
  explicit EmailsListInteractor(std::optional<EmailsData> emails) : emails_(std::move(emails)) {}

  std::weak_ptr<EmailsListPresenterFromInteractorProtocol> presenter;
  std::shared_ptr<tolvane::EmailLoader> emailsLoader;  // created on first use

  const std::optional<EmailsData>& emails() const override { return emails_; }
  void loadMessages() override;

 private:
  // Main queue: the answer of one load and what failed in it, in the order it failed.
  void deliver(std::vector<EmailsData::EmailData> messages, std::vector<tolvane::LoadError> failures);

  std::optional<EmailsData> emails_;
};

}  // namespace nimbrel
