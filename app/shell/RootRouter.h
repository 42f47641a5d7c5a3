#pragma once

#include <functional>
#include <memory>

#include "platform/Window.h"
#include "shell/Container.h"

namespace nimbrel {

class RootRouterProtocol {
 public:
  virtual ~RootRouterProtocol() = default;
  // Builds the application container and the window; no window when the tab shell cannot be built.
  virtual std::shared_ptr<platform::Window> start() = 0;
  // Forces the window dark or light (older systems: toggles the legacy theme).
  virtual void applyDarkMode(bool isDark) = 0;
};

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
