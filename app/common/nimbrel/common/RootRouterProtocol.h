// SPDX-FileCopyrightText: 2026 The Nimbrel developers
// SPDX-License-Identifier: Apache-2.0

#pragma once

#include <memory>

#include "nimbrel/platform/Window.h"

namespace nimbrel {

// What the screens may ask of the root router; the router itself belongs to the shell.
class RootRouterProtocol {
 public:
  virtual ~RootRouterProtocol() = default;
  // Builds the application container and the window; no window when the tab shell cannot be built.
  virtual std::shared_ptr<platform::Window> start() = 0;
  // Forces the window dark or light (older systems: toggles the legacy theme).
  virtual void applyDarkMode(bool isDark) = 0;
};

}  // namespace nimbrel
