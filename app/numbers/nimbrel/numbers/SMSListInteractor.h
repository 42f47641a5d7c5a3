// SPDX-FileCopyrightText: 2026 The Nimbrel developers
// SPDX-License-Identifier: Apache-2.0

#pragma once

#include <memory>
#include <optional>

#include "nimbrel/numbers/SMSListProtocols.h"

namespace nimbrel {

// Reloads the messages of one number from its source. The record is shared with the numbers list.
class SMSListInteractor : public SMSListInteractorProtocol, public std::enable_shared_from_this<SMSListInteractor> {
 public:
  std::shared_ptr<tolvane::HTMLConverter> converter;
  std::weak_ptr<SMSListPresenterFromInteractorProtocol> presenter;
  std::shared_ptr<tolvane::TelefonData> record;
  std::optional<tolvane::ServerType> serverType;

  std::shared_ptr<tolvane::TelefonData> telefonData() const override { return record; }
  // An empty answer for a number that had messages is a failed request (a page that listed
  // messages does not lose them all): the messages stay and the presenter hears of the failure.
  bool refreshMessages() override;
};

class SMSListPresenter : public SMSListPresenterProtocol {
 public:
  std::weak_ptr<SMSListViewProtocol> view;
  std::shared_ptr<SMSListInteractorProtocol> interactorRef;
  std::shared_ptr<SMSListRouterProtocol> router;

  SMSListPresenter();

  SMSListInteractorProtocol& interactor() const override;
  void refreshMessages() override;
  LiveRefresh& liveRefresh() override { return *live_; }
  void messagesDidLoad() override;
  void messagesDidFail() override;
  void loadDidFail(const tolvane::LoadError& error) override;

 private:
  // Kept for the delivery of the same load, which comes next.
  std::optional<tolvane::LoadError> failure_;
  std::shared_ptr<LiveRefresh> live_;
};

}  // namespace nimbrel
