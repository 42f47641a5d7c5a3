// SPDX-FileCopyrightText: 2026 The Nimbrel developers
// SPDX-License-Identifier: Apache-2.0

#pragma once

#include <memory>
#include <optional>

#include "nimbrel/common/LiveRefresh.h"
#include "tolvane/NetworkManager/LoadError.h"
#include "tolvane/sources/HTMLConverter.h"
#include "tolvane/sources/TelefonData.h"

namespace nimbrel {

class SMSListViewProtocol {
 public:
  virtual ~SMSListViewProtocol() = default;
  // Reloads the table and stops the refresh indicator.
  virtual void reloadMessages() = 0;
  // A refresh failed: what is shown stays, with a line that says why (the cause the source
  // reported; without one, that the answer could not be read).
  virtual void showMessagesUnreachable(const std::optional<tolvane::LoadError>& cause) = 0;
};

class SMSListInteractorProtocol {
 public:
  virtual ~SMSListInteractorProtocol() = default;
  virtual std::shared_ptr<tolvane::TelefonData> telefonData() const = 0;
  // Asks the source for the messages anew; false when there is nothing to ask for.
  virtual bool refreshMessages() = 0;
};

class SMSListRouterProtocol {
 public:
  virtual ~SMSListRouterProtocol() = default;
  virtual void updateNumbersList(const std::shared_ptr<tolvane::TelefonData>& telefonData) = 0;
};

class SMSListPresenterFromViewProtocol {
 public:
  virtual ~SMSListPresenterFromViewProtocol() = default;
  virtual SMSListInteractorProtocol& interactor() const = 0;
  // Reloads unless a reload is already under way (that one's answer then ends the pull).
  virtual void refreshMessages() = 0;
  // The reloads that come by themselves while the screen is on screen.
  virtual LiveRefresh& liveRefresh() = 0;
};

class SMSListPresenterFromInteractorProtocol {
 public:
  virtual ~SMSListPresenterFromInteractorProtocol() = default;
  virtual void messagesDidLoad() = 0;
  // Main queue: something asked for could not be loaded, and why (the list shows what did
  // load). Comes before the update of the same load. The words on screen are the view's.
  virtual void loadDidFail(const tolvane::LoadError& error) {}
  // The refresh failed (its failure came before): the messages shown stay.
  virtual void messagesDidFail() = 0;
};

class SMSListPresenterProtocol : public SMSListPresenterFromViewProtocol,
                                 public SMSListPresenterFromInteractorProtocol {};

}  // namespace nimbrel
