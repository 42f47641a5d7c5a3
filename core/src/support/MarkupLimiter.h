// SPDX-FileCopyrightText: 2026 The Nimbrel developers
// SPDX-License-Identifier: Apache-2.0

#pragma once

#include <cstddef>
#include <optional>
#include <string>
#include <string_view>

namespace tolvane {

// Bounds the work of the HTML parser before it starts. gumbo's cost grows with the square of
// the nesting depth (and some of its paths recurse), and with the square of the attributes of
// one element (each is compared with those before it). Browsers cap the depth of the tree as
// well; like them, elements below kMaxDepth are flattened into their parent: their start and end
// tags are dropped, their content stays. Of one tag's attributes only the first kMaxAttributes
// are kept. Tags are read as the HTML tokenizer reads them; the depth is estimated from them
// (elements that close themselves implicitly are not counted). Linear in the input.
class MarkupLimiter {
 public:
  static constexpr int kMaxDepth = 512;
  static constexpr std::size_t kMaxAttributes = 128;

  // The markup within the limits, or no value when it already is.
  static std::optional<std::string> limit(std::string_view html);
};

}  // namespace tolvane
