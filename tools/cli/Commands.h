#pragma once

#include <string>
#include <vector>

namespace tolvane::cli {

// `tolvane mail ...`; args are those after "mail". Exit status: 0 done, 1 failed, 2 usage.
int mail(const std::vector<std::string>& args);
extern const char* const kMailUsage;

}  // namespace tolvane::cli
