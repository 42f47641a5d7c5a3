/*
 * Registers StateButton and TapAndCopyLabel with platform::LayoutFile under their own names, so
 * layout files can create them by those names.
 */
#include "shell/LayoutClasses.h"

#include "platform/LayoutFile.h"
#include "shell/StateButton.h"
#include "shell/TapAndCopyLabel.h"

namespace nimbrel {

void registerLayoutClasses() {
  platform::LayoutFile::registerClass<StateButton>(QStringLiteral("StateButton"));
  platform::LayoutFile::registerClass<TapAndCopyLabel>(QStringLiteral("TapAndCopyLabel"));
}

}  // namespace nimbrel
