// SPDX-FileCopyrightText: 2026 The Nimbrel developers
// SPDX-License-Identifier: Apache-2.0

#pragma once

#include "nimbrel/platform/TabBarController.h"
#include "nimbrel/common/Theme.h"
#include "nimbrel/shell/maintab/MainTabProtocols.h"

namespace nimbrel {

// The window's root: three tabs (numbers, mailboxes, settings), each with its own navigation
// stack, built anew every time the shell is about to appear.
class MainTabView : public platform::TabBarController,
                    public MainTabViewProtocol,
                    public Themeable,
                    public platform::TabBarControllerDelegate {
 public:
  MainTabView();

  std::shared_ptr<MainTabPresenterFromViewProtocol> presenter;

  void apply(const Theme& theme) override;
  void tabBarControllerDidSelect(platform::TabBarController& controller, platform::ScreenController& selected) override;

 protected:
  void viewDidLoad() override;
  void viewWillAppear(bool animated) override;
};

}  // namespace nimbrel
