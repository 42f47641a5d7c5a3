// SPDX-FileCopyrightText: 2026 The Nimbrel developers
// SPDX-License-Identifier: Apache-2.0

#pragma once

#include <memory>

#include "nimbrel/shell/maintab/MainTabProtocols.h"

namespace nimbrel {

// makeTabs only forwards to the router.
class MainTabPresenter : public MainTabPresenterProtocol {
 public:
  // Weak, because the view holds this presenter strongly.
  std::weak_ptr<MainTabViewProtocol> view;
  std::shared_ptr<MainTabInteractorProtocol> interactor;
  std::shared_ptr<MainTabRouterProtocol> router;

  std::vector<std::shared_ptr<platform::ScreenController>> makeTabs() override;
};

class MainTabInteractor : public MainTabInteractorProtocol {
 public:
  // Weak, because the presenter holds the interactor strongly.
  std::weak_ptr<MainTabPresenterFromInteractorProtocol> presenter;
};

}  // namespace nimbrel
