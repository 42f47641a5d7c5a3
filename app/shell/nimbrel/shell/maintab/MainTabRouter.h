// SPDX-FileCopyrightText: 2026 The Nimbrel developers
// SPDX-License-Identifier: Apache-2.0

#pragma once

#include <memory>

#include "nimbrel/common/Container.h"
#include "nimbrel/shell/maintab/MainTabProtocols.h"

namespace nimbrel {

class MainTabRouter : public MainTabRouterProtocol {
 public:
  std::shared_ptr<Container> container;

  // Registers and builds the three tab modules anew; each tab is a navigation stack.
  std::vector<std::shared_ptr<platform::ScreenController>> makeTabs() override;
};

class MainTabConfigurator {
 public:
  void registerModule(const std::shared_ptr<Container>& container);
};

}  // namespace nimbrel
