// SPDX-FileCopyrightText: 2026 The Nimbrel developers
// SPDX-License-Identifier: Apache-2.0

#pragma once

#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "nimbrel/common/LiveRefresh.h"
#include "tolvane/NetworkManager/LoadError.h"
#include "tolvane/mail/EmailsData.h"

namespace nimbrel {

using tolvane::EmailsData;

// The messages of one mailbox.
class EmailsListViewProtocol {
 public:
  virtual ~EmailsListViewProtocol() = default;
  // Main queue: shows the messages anew and stops the refresh indicator; if the load failed, says
  // why above the messages kept from before (or, without any, instead of them).
  virtual void updateMessages() = 0;
};

class EmailsListPresenterFromViewProtocol {
 public:
  virtual ~EmailsListPresenterFromViewProtocol() = default;
  // The mailbox shown; main thread only.
  virtual const std::optional<EmailsData>& emails() const = 0;
  // Why the last load failed, in whole or for some messages; empty when it did not.
  virtual const std::vector<tolvane::LoadError>& loadFailures() const = 0;
  // Reloads unless a reload is already under way (that one's answer then ends the pull).
  virtual void loadMessages() = 0;
  virtual void openMessage(int row) = 0;
  // The reloads that come by themselves while the screen is on screen.
  virtual LiveRefresh& liveRefresh() = 0;
};

class EmailsListPresenterFromInteractorProtocol {
 public:
  virtual ~EmailsListPresenterFromInteractorProtocol() = default;
  // Posts to the main queue: reload the list, stop the refresh indicator.
  virtual void updateMessages() = 0;
  // Main queue: something asked for could not be loaded, and why (the mailbox keeps what it
  // showed for it). Comes before the update of the same load. The words on screen are the view's.
  virtual void loadDidFail(const tolvane::LoadError& error) {}
};

class EmailsListPresenterProtocol : public EmailsListPresenterFromViewProtocol,
                                    public EmailsListPresenterFromInteractorProtocol {};

class EmailsListInteractorProtocol {
 public:
  virtual ~EmailsListInteractorProtocol() = default;
  virtual const std::optional<EmailsData>& emails() const = 0;
  virtual void loadMessages() = 0;
};

class EmailsListRouterProtocol {
 public:
  virtual ~EmailsListRouterProtocol() = default;
  // Opens the reader on one of the mailbox's messages.
  virtual void openMessage(const EmailsData::EmailData& message) = 0;
};

}  // namespace nimbrel
