/*
 * Declares the mail list presenter, which holds its view weakly and its interactor and router
 * strongly.
 */
#pragma once

#include <memory>

#include "nimbrel/mail/EmailsListProtocols.h"

namespace nimbrel {

class EmailsListPresenter : public EmailsListPresenterProtocol {
 public:
  std::weak_ptr<EmailsListViewProtocol> view;
  std::shared_ptr<EmailsListInteractorProtocol> interactor;
  std::shared_ptr<EmailsListRouterProtocol> router;

  const std::optional<EmailsData>& emails() const override;
  void loadMessages() override;
  void openMessage(int row) override;
  void updateMessages() override;
};

}  // namespace nimbrel
