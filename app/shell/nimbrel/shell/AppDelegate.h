// SPDX-FileCopyrightText: 2026 The Nimbrel developers
// SPDX-License-Identifier: Apache-2.0

#pragma once

#include <memory>

#include "nimbrel/platform/Application.h"
#include "nimbrel/platform/Window.h"
#include "nimbrel/common/Container.h"
#include "nimbrel/shell/OutsideServices.h"

namespace nimbrel {

// Starts the application: the outside services, the root router and its window, and the
// tracking and advertising start, at launch and whenever the application becomes active.
class AppDelegate : public platform::ApplicationDelegate {
 public:
  explicit AppDelegate(OutsideServices services = OutsideServices::standIns());

  std::shared_ptr<Assembler> assembler;
  std::shared_ptr<platform::Window> window;

  bool didFinishLaunching() override;
  void didBecomeActive() override;

  const OutsideServices& services() const { return services_; }

  // How long after launch or activation the tracking authorization is asked for.
  static constexpr double kTrackingRequestDelay = 1.0;

 private:
  void startTrackingAndAdvertising();
  OutsideServices services_;
};

}  // namespace nimbrel
