// SPDX-FileCopyrightText: 2026 The Nimbrel developers
// SPDX-License-Identifier: Apache-2.0

#pragma once

#include "tolvane/Export.h"

#include <memory>
#include <string>
#include <string_view>

// Texts that follow the user's locale (ICU's default locale, which follows LC_ALL / LC_MESSAGES /
// LANG): names of regions and the order in which the user's language sorts texts.
namespace tolvane::platform {

// The name of a region ("GB") in the user's language ("Vereinigtes Königreich" in German);
// empty when the code names no region or no name is known for it.
TOLVANE_EXPORT std::string regionDisplayName(const std::string& regionCode);

// Compares texts as the user's language orders them ("Österreich" before "Schweden" in German,
// after "Zypern" in Swedish), not by code unit. Made once for a sort; not for use by two
// threads at a time.
class TOLVANE_EXPORT Collation {
 public:
  Collation();
  ~Collation();
  Collation(const Collation&) = delete;
  Collation& operator=(const Collation&) = delete;

  // Negative, zero or positive as `a` sorts before, with or after `b`. Texts that are not
  // UTF-8 compare by their bytes after every valid text.
  int compare(std::string_view a, std::string_view b) const;
  bool less(std::string_view a, std::string_view b) const { return compare(a, b) < 0; }

 private:
  struct Impl;
  std::unique_ptr<Impl> impl_;
};

}  // namespace tolvane::platform
