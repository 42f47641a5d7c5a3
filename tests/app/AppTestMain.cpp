// SPDX-FileCopyrightText: 2026 The Nimbrel developers
// SPDX-License-Identifier: Apache-2.0

// main() of the application's test programs: one QApplication on the offscreen platform, the
// application's look and texts, a private preferences folder for the whole run, and remote
// addresses where nothing answers unless a test starts its own simulator.
#include <gtest/gtest.h>

#include <QApplication>

#include "nimbrel/common/RemoteAddresses.h"
#include "nimbrel/platform/Application.h"
#include "support/SimProcess.h"
#include "support/TestEnvironment.h"

int main(int argc, char** argv) {
  if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) qputenv("QT_QPA_PLATFORM", "offscreen");
  nimbrel::test::ScopedConfigHome configHome;
  nimbrel::setRemoteAddresses(nimbrel::test::unreachableAddresses());
  testing::InitGoogleTest(&argc, argv);
  QApplication app(argc, argv);
  nimbrel::platform::Application::configure(app);
  return RUN_ALL_TESTS();
}
