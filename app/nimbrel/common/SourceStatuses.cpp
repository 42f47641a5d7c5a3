/*
 * Makes a new status store on each call, backed by the shared "sources" preferences suite.
 */
#include "nimbrel/common/SourceStatuses.h"

#include "tolvane/platform/PreferencesStore.h"

namespace nimbrel {

std::shared_ptr<tolvane::SourceStatusStore> sourceStatusStore() {
  return std::make_shared<tolvane::SourceStatusStore>(tolvane::platform::PreferencesStore::shared("sources"));
}

}  // namespace nimbrel
