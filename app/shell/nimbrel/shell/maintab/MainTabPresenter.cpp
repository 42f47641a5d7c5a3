// SPDX-FileCopyrightText: 2026 The Nimbrel developers
// SPDX-License-Identifier: Apache-2.0

#include "nimbrel/shell/maintab/MainTabPresenter.h"

#include <cstdlib>

namespace nimbrel {

std::vector<std::shared_ptr<platform::ScreenController>> MainTabPresenter::makeTabs() {
  if (!router) std::abort();  // the wiring always sets it
  return router->makeTabs();
}

}  // namespace nimbrel
