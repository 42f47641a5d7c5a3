// SPDX-FileCopyrightText: 2026 The Nimbrel developers
// SPDX-License-Identifier: Apache-2.0

#include "nimbrel/shell/AppDelegate.h"

#include "nimbrel/AppConfiguration.h"
#include "tolvane/Configuration.h"
#include "nimbrel/platform/DropDown.h"
#include "nimbrel/platform/MainQueue.h"
#include "nimbrel/platform/SystemVersion.h"
#include "nimbrel/shell/RootRouter.h"

namespace nimbrel {

// Starts with a single assembly, the root router's, over a graph-scoped container.
AppDelegate::AppDelegate(OutsideServices services) : services_(std::move(services)) {
  assembler =
      std::make_shared<Assembler>(std::vector<std::shared_ptr<Assembly>>{std::make_shared<RootRouterAssembly>()},
                                  Container::make(ObjectScope::graph));
}

bool AppDelegate::didFinishLaunching() {
  services_.crashReporting->configure();
  // If no root router resolves, window stays unset and launching still reports success.
  if (auto router = assembler->resolver().resolve<RootRouterProtocol>()) window = router->start();
  platform::DropDown::startListeningToKeyboard();
  services_.log->record("dropDown.keyboardListening");
  startTrackingAndAdvertising();
  return true;
}

void AppDelegate::didBecomeActive() { startTrackingAndAdvertising(); }

// This also runs from didBecomeActive, so each activation starts advertising again and, on newer
// systems, asks for tracking again. The closures capture the service pointers, not this delegate.
void AppDelegate::startTrackingAndAdvertising() {
  auto advertising = services_.advertising;
  auto startAdvertising = [advertising]() {
    try {
      advertising->start(nimbrel::config::kAdAppId);
    } catch (...) {
      // A start error is dropped.
    }
  };
  // Before version 14, advertising starts at once with no tracking request. Otherwise, after
  // kTrackingRequestDelay, the vendor identifier is published only when tracking is authorized,
  // and advertising starts whatever the answer.
  if (platform::systemVersion() < 14) {
    startAdvertising();
    return;
  }
  auto tracking = services_.tracking;
  platform::MainQueue::asyncAfter(kTrackingRequestDelay, [tracking, advertising, startAdvertising]() {
    tracking->requestAuthorization([advertising, startAdvertising](TrackingAuthorization::Status status) {
      advertising->setPublishesVendorIdentifier(status == TrackingAuthorization::Status::authorized);
      startAdvertising();
    });
  });
}

}  // namespace nimbrel
