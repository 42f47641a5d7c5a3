// SPDX-FileCopyrightText: 2026 The Nimbrel developers
// SPDX-License-Identifier: Apache-2.0

#pragma once

#include <chrono>
#include <cstddef>
#include <optional>
#include <string>
#include <string_view>

#include "tolvane/support/StyledText.h"

namespace tolvane {

// HTML (UTF-8 bytes) to styled text, built with gumbo. Scripts, styles, head content, forms,
// embedded objects and hidden elements never reach the text; an image becomes its alt text and
// links keep their target. Nothing the document refers to is ever fetched. Malformed markup is
// repaired the way browsers repair it; only bytes that are not UTF-8 (or are beyond
// kMaxHtmlBytes) fail, with a description in `error`.
//
// The parser's input is bounded first (MarkupLimiter); the tree it builds is then measured, and
// should it exceed the limits after all, or the parser's memory exceed kMemoryBudget plus
// kMemoryPerByte per input byte, or its processor time kCpuBudget plus kCpuPerMiB per MiB of
// input (far beyond what a parse within the limits takes), the document is parsed again in the
// limiter's strict form, whose work is linear by construction. The tree is freed block by block,
// never by walking it, so no depth of tree can exhaust the stack.
class HtmlImporter {
 public:
  static constexpr std::size_t kMaxHtmlBytes = 64u * 1024u * 1024u;
  static constexpr std::size_t kMemoryBudget = 64u * 1024u * 1024u;
  static constexpr std::size_t kMemoryPerByte = 48;
  static constexpr std::chrono::nanoseconds kCpuBudget = std::chrono::milliseconds(500);
  static constexpr std::chrono::nanoseconds kCpuPerMiB = std::chrono::seconds(2);

  static std::optional<StyledText> import(std::string_view html, std::string* error = nullptr);
  // The text with its character references decoded as a browser decodes them in text (every
  // named reference, numeric ones, the legacy names without ";"), and nothing else changed but
  // what a browser changes in any text (CR LF to LF, NUL to U+FFFD): no tag is read. Text that
  // is not UTF-8, or beyond kMaxHtmlBytes, comes back as it is.
  static std::string decodeCharacterReferences(std::string_view text);

  // What the parser built for `html`: the depth of its tree, the most attributes on one element,
  // and whether the strict form was needed.
  struct TreeShape {
    int depth = 0;
    std::size_t attributes = 0;
    std::size_t elements = 0;
    bool strict = false;
  };
  static std::optional<TreeShape> shape(std::string_view html);
};

}  // namespace tolvane
