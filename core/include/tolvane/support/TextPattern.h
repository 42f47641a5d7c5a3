// SPDX-FileCopyrightText: 2026 The Nimbrel developers
// SPDX-License-Identifier: Apache-2.0

#pragma once

#include "tolvane/Export.h"

#include <memory>
#include <optional>
#include <string>
#include <string_view>

namespace tolvane {

// A regular expression given by a user (ICU syntax), searched in texts that come from outside.
// Each search has a bounded amount of work: a pattern that would backtrack without end on some
// text simply does not match it.
class TOLVANE_EXPORT TextPattern {
 public:
  // The compiled pattern, or the reason it does not compile in `error`.
  static std::optional<TextPattern> compile(std::string_view pattern, std::string* error = nullptr);

  // True when the pattern matches somewhere in `text` (UTF-8) within the work limit.
  bool foundIn(std::string_view text) const;

 private:
  struct Compiled;
  explicit TextPattern(std::shared_ptr<const Compiled> compiled) : compiled_(std::move(compiled)) {}
  std::shared_ptr<const Compiled> compiled_;
};

}  // namespace tolvane
