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
  void refreshMessages() override;
};

class SMSListPresenter : public SMSListPresenterProtocol {
 public:
  std::weak_ptr<SMSListViewProtocol> view;
  std::shared_ptr<SMSListInteractorProtocol> interactorRef;
  std::shared_ptr<SMSListRouterProtocol> router;

  SMSListInteractorProtocol& interactor() const override;
  void refreshMessages() override;
  void messagesDidLoad() override;
  void messagesDidFail() override;
  // Kept for the delivery of the same load, which comes next.
  void loadDidFail(const tolvane::LoadError& error) override { failure_ = error; }

 private:
  std::optional<tolvane::LoadError> failure_;
};

}  // namespace nimbrel
