// SPDX-FileCopyrightText: 2026 The Nimbrel developers
// SPDX-License-Identifier: Apache-2.0

#pragma once

#include <memory>
#include <vector>

#include "nimbrel/common/MainTabViewProtocol.h"
#include "nimbrel/platform/ScreenController.h"

namespace nimbrel {

// The tab shell module; its view protocol lives in common so the modules can resolve it.

class MainTabPresenterFromViewProtocol {
 public:
  virtual ~MainTabPresenterFromViewProtocol() = default;
  virtual std::vector<std::shared_ptr<platform::ScreenController>> makeTabs() = 0;
};

class MainTabPresenterFromInteractorProtocol {
 public:
  virtual ~MainTabPresenterFromInteractorProtocol() = default;
};

// The presenter's registration key: both of its interfaces in one.
class MainTabPresenterProtocol : public MainTabPresenterFromViewProtocol,
                                 public MainTabPresenterFromInteractorProtocol {};

class MainTabInteractorProtocol {
 public:
  virtual ~MainTabInteractorProtocol() = default;
};

class MainTabRouterProtocol {
 public:
  virtual ~MainTabRouterProtocol() = default;
  virtual std::vector<std::shared_ptr<platform::ScreenController>> makeTabs() = 0;
};

}  // namespace nimbrel
