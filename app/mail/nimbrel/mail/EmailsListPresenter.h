// SPDX-FileCopyrightText: 2026 The Nimbrel developers
// SPDX-License-Identifier: Apache-2.0

#pragma once

#include <memory>

#include "nimbrel/mail/EmailsListProtocols.h"

namespace nimbrel {

class EmailsListPresenter : public EmailsListPresenterProtocol {
 public:
  std::weak_ptr<EmailsListViewProtocol> view;
  std::shared_ptr<EmailsListInteractorProtocol> interactor;
  std::shared_ptr<EmailsListRouterProtocol> router;

  EmailsListPresenter();

  const std::optional<EmailsData>& emails() const override;
  const std::vector<tolvane::LoadError>& loadFailures() const override { return failures_; }
  void loadMessages() override;
  void openMessage(int row) override;
  LiveRefresh& liveRefresh() override { return *live_; }
  void updateMessages() override;
  void loadDidFail(const tolvane::LoadError& error) override;

 private:
  std::vector<tolvane::LoadError> failures_;  // of the load under way, or else of the last one
  std::shared_ptr<LiveRefresh> live_;
};

}  // namespace nimbrel
