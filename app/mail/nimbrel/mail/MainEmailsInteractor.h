// SPDX-FileCopyrightText: 2026 The Nimbrel developers
// SPDX-License-Identifier: Apache-2.0

#pragma once

#include <memory>
#include <vector>

#include "tolvane/mail/EmailLoader.h"
#include "nimbrel/mail/MainEmailsProtocols.h"

namespace nimbrel {

// Loads the mailboxes: the saved addresses with their messages, or on the first start a batch
// of random mailboxes whose addresses are then saved. The mail client answers on its own
// queue; the finished list is handed to the main queue, where `emailsData` changes.
class MainEmailsInteractor : public MainEmailsInteractorProtocol,
                             public std::enable_shared_from_this<MainEmailsInteractor> {
 public:
  std::weak_ptr<MainEmailsPresenterFromInteractorProtocol> presenter;
  std::shared_ptr<tolvane::EmailLoader> emailsLoader;  // created on first use

  void loadEmails() override;
  const std::vector<EmailsData>& emailsData() const override { return emailsData_; }
  void setEmailsData(std::vector<EmailsData> emails) override;
  bool isLoading() const override { return currentLoad_ != nullptr; }

  // Ascending by address, byte-wise (code point order for UTF-8).
  static void sortEmails(std::vector<EmailsData>& emails);

 private:
  struct Load;
  tolvane::EmailLoader& loader();
  // Main queue: the mailboxes received, each where its load failed with what it showed before.
  std::vector<EmailsData> keepWhatFailed(Load& load, std::vector<EmailsData> received) const;
  // Main queue: takes the finished list of a load unless a later load replaced it.
  void finish(const std::shared_ptr<Load>& load, std::vector<EmailsData> emails);

  std::vector<EmailsData> emailsData_;
  std::shared_ptr<Load> currentLoad_;
};

}  // namespace nimbrel
