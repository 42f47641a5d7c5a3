// SPDX-FileCopyrightText: 2026 The Nimbrel developers
// SPDX-License-Identifier: Apache-2.0

#pragma once

#include <gumbo.h>

#include "tolvane/support/StyledText.h"

namespace tolvane {

// Styled text from a parsed HTML document: paragraphs (headings, list items, preformatted
// blocks), line breaks, bold, italic, underline and links, with whitespace collapsed as a browser
// does, and the base style of a leading style element's body rule. Scripts, styles, head
// content, forms, embedded objects and hidden elements never reach the text; an image becomes
// its alt text.
class StyledTextBuilder {
 public:
  static StyledText build(const GumboNode* document);
};

}  // namespace tolvane
