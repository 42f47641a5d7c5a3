// SPDX-FileCopyrightText: 2026 The Nimbrel developers
// SPDX-License-Identifier: Apache-2.0

#pragma once

#include <memory>

#include "nimbrel/shell/AppDelegate.h"
#include "nimbrel/shell/RootRouter.h"
#include "nimbrel/shell/maintab/MainTabView.h"

namespace nimbrel::test {

// A launched application, taken apart again at the end of the test: the application container and
// the routers hold each other for the life of a real process, so the teardown breaks that cycle.
struct LaunchedApp {
  explicit LaunchedApp(OutsideServices services = OutsideServices::standIns());
  ~LaunchedApp();

  std::shared_ptr<MainTabView> tabs() const;

  AppDelegate delegate;
  std::shared_ptr<RootRouter> router;
};

}  // namespace nimbrel::test
