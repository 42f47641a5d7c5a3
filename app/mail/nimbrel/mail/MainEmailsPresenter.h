// SPDX-FileCopyrightText: 2026 The Nimbrel developers
// SPDX-License-Identifier: Apache-2.0

#pragma once

#include <memory>

#include "nimbrel/mail/MainEmailsProtocols.h"

namespace nimbrel {

// Sits between the mailboxes screen and its interactor: view requests go on to the interactor, and
// its failures and updates come back here and reach the view on the main queue.
class MainEmailsPresenter : public MainEmailsPresenterProtocol {
 public:
  std::weak_ptr<MainEmailsViewProtocol> view;
  std::shared_ptr<MainEmailsInteractorProtocol> interactor;
  std::shared_ptr<MainEmailsRouterProtocol> router;

  MainEmailsPresenter();

  void loadEmails() override;
  const std::vector<EmailsData>& emailsData() const override;
  void refreshData() override;
  bool isLoading() const override;
  void openMailbox(const EmailsData& record) override;
  LiveRefresh& liveRefresh() override { return *live_; }
  void updateEmails() override;
  const std::vector<tolvane::LoadError>& loadFailures() const override { return loadFailures_; }
  void loadDidFail(const tolvane::LoadError& error) override;

 private:
  void showEmails();
  // Emptied when live_ lets a new load begin, so it holds the failures of that load.
  std::vector<tolvane::LoadError> loadFailures_;
  std::shared_ptr<LiveRefresh> live_;
};

}  // namespace nimbrel
