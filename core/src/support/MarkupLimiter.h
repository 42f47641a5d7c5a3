// SPDX-FileCopyrightText: 2026 The Nimbrel developers
// SPDX-License-Identifier: Apache-2.0

#pragma once

#include <cstddef>
#include <optional>
#include <string>
#include <string_view>

namespace tolvane {

// Bounds the work of the HTML parser before it starts. gumbo's cost grows with the square of
// the nesting depth, and with the square of the attributes of one element (each is compared
// with those before it). Browsers cap the depth of the tree as well; like them, elements below
// kMaxDepth are flattened into their parent: their start and end tags are dropped, their content
// stays. Of one tag's attributes only the first kMaxAttributes are kept.
//
// Tags are read with the HTML tokenizer's rules. Where the tokenizer's state depends on the tree
// (the text of script, style, title, textarea and the like, comments, CDATA sections, everything
// after plaintext), the limiter makes the answer irrelevant: inside such text every "<" that
// could begin markup is written as "&lt;", so the parser finds no tags there whichever way it
// reads it. The depth is then followed on a model of the parser's stack of open elements (scopes,
// implied end tags, tables, ruby, foreign content, the list of active formatting elements that
// the parser reopens); where the model cannot tell whether the parser closes an element, it
// keeps it open, so it never counts less than the parser builds. Linear in the input.
//
// Mode::strict keeps only the first kStrictTags start tags (and the end tags among them), which
// bounds the parser's tree whatever the markup means; the importer falls back to it should the
// parsed tree ever exceed the limits.
class MarkupLimiter {
 public:
  static constexpr int kMaxDepth = 512;
  static constexpr std::size_t kMaxAttributes = 128;
  static constexpr int kStrictTags = 96;

  enum class Mode { model, strict };

  // The markup within the limits, or no value when it already is.
  static std::optional<std::string> limit(std::string_view html, Mode mode = Mode::model);
};

}  // namespace tolvane
