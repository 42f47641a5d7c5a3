// SPDX-FileCopyrightText: 2026 The Nimbrel developers
// SPDX-License-Identifier: Apache-2.0

#pragma once

#include <memory>
#include <vector>

#include "nimbrel/common/LiveRefresh.h"
#include "tolvane/NetworkManager/LoadError.h"
#include "tolvane/mail/EmailsData.h"

namespace nimbrel {

using tolvane::EmailsData;

// The mailboxes screen (the mail tab).
class MainEmailsViewProtocol {
 public:
  virtual ~MainEmailsViewProtocol() = default;
  // Main queue: shows the interactor's list anew and stops the refresh indicator.
  virtual void reloadEmails() = 0;
};

class MainEmailsPresenterFromViewProtocol {
 public:
  virtual ~MainEmailsPresenterFromViewProtocol() = default;
  virtual void loadEmails() = 0;
  // The rows, in display order. Main thread only.
  virtual const std::vector<EmailsData>& emailsData() const = 0;
  // True while a load is under way.
  virtual bool isLoading() const = 0;
  // Pull to refresh: loads again, in place of a load under way; what is shown stays meanwhile.
  virtual void refreshData() = 0;
  virtual void openMailbox(const EmailsData& record) = 0;
  // Why parts of the load under way or the last one failed, for the list to say.
  virtual const std::vector<tolvane::LoadError>& loadFailures() const = 0;
  // The reloads that come by themselves while the screen is on screen.
  virtual LiveRefresh& liveRefresh() = 0;
};

class MainEmailsPresenterFromInteractorProtocol {
 public:
  virtual ~MainEmailsPresenterFromInteractorProtocol() = default;
  // Posts to the main queue: reload the list, stop the refresh indicator.
  virtual void updateEmails() = 0;
  // Main queue: something asked for could not be loaded, and why (the list shows what did
  // load). Comes before the update of the same load. The words on screen are the view's.
  virtual void loadDidFail(const tolvane::LoadError& error) {}
};

class MainEmailsPresenterProtocol : public MainEmailsPresenterFromViewProtocol,
                                    public MainEmailsPresenterFromInteractorProtocol {};

class MainEmailsInteractorProtocol {
 public:
  virtual ~MainEmailsInteractorProtocol() = default;
  virtual void loadEmails() = 0;
  // Main thread only, like every change of it.
  virtual const std::vector<EmailsData>& emailsData() const = 0;
  virtual void setEmailsData(std::vector<EmailsData> emails) = 0;
  virtual bool isLoading() const = 0;
};

class MainEmailsRouterProtocol {
 public:
  virtual ~MainEmailsRouterProtocol() = default;
  virtual void openMailbox(const EmailsData& record) = 0;
};

// The saved mailbox addresses, in the standard preferences store.
inline constexpr const char* kSavedEmailsKey = "saved_emails_array";

}  // namespace nimbrel
