#pragma once

#include <memory>
#include <optional>

#include "tolvane/mail/EmailLoader.h"
#include "nimbrel/mail/EmailsListProtocols.h"

namespace nimbrel {

// Holds its own copy of the mailbox handed over by the mailboxes screen and reloads it on
// request. The copy changes only on the main queue.
class EmailsListInteractor : public EmailsListInteractorProtocol,
                             public std::enable_shared_from_this<EmailsListInteractor> {
 public:
  explicit EmailsListInteractor(std::optional<EmailsData> emails) : emails_(std::move(emails)) {}

  std::weak_ptr<EmailsListPresenterFromInteractorProtocol> presenter;
  std::shared_ptr<tolvane::EmailLoader> emailsLoader;  // created on first use

  const std::optional<EmailsData>& emails() const override { return emails_; }
  void loadMessages() override;

 private:
  std::optional<EmailsData> emails_;
};

}  // namespace nimbrel
