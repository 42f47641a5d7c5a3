// main() of the application's test programs: one QApplication on the offscreen platform, the
// application's look and texts, and a private preferences folder for the whole run.
#include <gtest/gtest.h>

#include <QApplication>

#include "nimbrel/platform/Application.h"
#include "support/TestEnvironment.h"

int main(int argc, char** argv) {
  if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) qputenv("QT_QPA_PLATFORM", "offscreen");
  nimbrel::test::ScopedConfigHome configHome;
  testing::InitGoogleTest(&argc, argv);
  QApplication app(argc, argv);
  nimbrel::platform::Application::configure(app);
  return RUN_ALL_TESTS();
}
