#pragma once

#include <memory>

#include "tolvane/sources/SourceStatus.h"

namespace nimbrel {

// The number sources' statuses as the application's loads record them and the settings show
// them: the preferences suite "sources", which `tolvane status` reads too.
std::shared_ptr<tolvane::SourceStatusStore> sourceStatusStore();

}  // namespace nimbrel
