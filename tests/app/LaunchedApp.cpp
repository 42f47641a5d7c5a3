// SPDX-FileCopyrightText: 2026 The Nimbrel developers
// SPDX-License-Identifier: Apache-2.0

#include "LaunchedApp.h"

#include <chrono>

#include "AppTestSupport.h"
#include "nimbrel/platform/Window.h"

namespace nimbrel::test {

using namespace std::chrono_literals;

LaunchedApp::LaunchedApp(OutsideServices services) : delegate(std::move(services)) {
  delegate.didFinishLaunching();
  router = std::dynamic_pointer_cast<RootRouter>(delegate.assembler->resolver().resolve<RootRouterProtocol>());
}

LaunchedApp::~LaunchedApp() {
  // Let the requests of the test finish before the stand-ins go.
  processEventsUntilQuiet();
  delegate.window.reset();
  if (router) {
    router->window.reset();
    if (router->container) router->container->removeAll();
    router->container.reset();
  }
  delegate.assembler->container()->removeAll();
  runPostedWork();
}

std::shared_ptr<MainTabView> LaunchedApp::tabs() const {
  return delegate.window ? std::dynamic_pointer_cast<MainTabView>(delegate.window->rootViewController()) : nullptr;
}

}  // namespace nimbrel::test
