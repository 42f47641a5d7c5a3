// SPDX-FileCopyrightText: 2026 The Nimbrel developers
// SPDX-License-Identifier: Apache-2.0

#pragma once

#include <functional>
#include <memory>

#include "nimbrel/platform/Window.h"
#include "nimbrel/common/Container.h"
#include "nimbrel/common/RootRouterProtocol.h"

namespace nimbrel {

class RootRouter : public RootRouterProtocol, public std::enable_shared_from_this<RootRouter> {
 public:
  RootRouter() = default;

  std::shared_ptr<platform::Window> window;
  std::shared_ptr<Container> container;

  // Registers the tab shell module; tests replace it to see a shell that cannot be built.
  std::function<void(const std::shared_ptr<Container>&)> registerTabShell;

  std::shared_ptr<platform::Window> start() override;
  void applyDarkMode(bool isDark) override;
};

// The start-up container's one registration: the root router.
class RootRouterAssembly : public Assembly {
 public:
  void assemble(Container& container) override;
};

}  // namespace nimbrel
