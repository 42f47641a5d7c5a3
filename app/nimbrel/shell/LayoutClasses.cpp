/*
 * Registers StateButton and TapAndCopyLabel, so that layout files naming them get widgets built
 * with new T(parent).
 */
#include "nimbrel/shell/LayoutClasses.h"

#include "nimbrel/platform/LayoutFile.h"
#include "nimbrel/common/StateButton.h"
#include "nimbrel/common/TapAndCopyLabel.h"

namespace nimbrel {

void registerLayoutClasses() {
  platform::LayoutFile::registerClass<StateButton>(QStringLiteral("StateButton"));
  platform::LayoutFile::registerClass<TapAndCopyLabel>(QStringLiteral("TapAndCopyLabel"));
}

}  // namespace nimbrel
