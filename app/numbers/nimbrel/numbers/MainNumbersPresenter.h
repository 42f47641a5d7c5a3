// SPDX-FileCopyrightText: 2026 The Nimbrel developers
// SPDX-License-Identifier: Apache-2.0

#pragma once

#include <memory>

#include "nimbrel/numbers/MainNumbersProtocols.h"

namespace nimbrel {

class MainNumbersPresenter : public MainNumbersPresenterProtocol,
                             public std::enable_shared_from_this<MainNumbersPresenter> {
 public:
  static constexpr const char* kRequestReviewKey = "request_review_value";
  static constexpr double kFirstLoadDelay = 0.5;

  std::weak_ptr<MainNumbersViewProtocol> view;
  std::shared_ptr<MainNumbersInteractorProtocol> interactorRef;
  std::shared_ptr<MainNumbersRouterProtocol> router;

  MainNumbersInteractorProtocol& interactor() const override;
  void didLoadView() override;
  QStringList countryNames() const override;
  void selectCountry(int index) override;
  void refreshTelefons() override;
  void didSelectTelefon(int index) override;
  bool toggleFavorite(const TelefonDataPtr& telefonData) override;
  void searchChanged(const QString& text) override;
  void searchWillStart() override;

  const std::vector<tolvane::LoadError>& loadFailures() const override { return loadFailures_; }

  void telefonsDidChange() override;
  void loadDidFail(const tolvane::LoadError& error) override;

  // Asks for a review on the first start of the screen and on every fifth one after it.
  static void runReviewCounter();

 private:
  std::vector<tolvane::LoadError> loadFailures_;
};

}  // namespace nimbrel
