// SPDX-FileCopyrightText: 2026 The Nimbrel developers
// SPDX-License-Identifier: Apache-2.0

#pragma once

#include "tolvane/Export.h"

#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

namespace tolvane {

struct TOLVANE_EXPORT TextColor {
  std::uint8_t red = 0;
  std::uint8_t green = 0;
  std::uint8_t blue = 0;
  double alpha = 1.0;
  friend bool operator==(const TextColor&, const TextColor&) = default;
};

enum class TextAlignment { natural, left, right, center, justified };

// The document's base font and paragraph settings, from the body rule of a leading style
// element. Absent fields mean "the renderer's default".
struct TOLVANE_EXPORT BaseStyle {
  std::optional<std::string> fontFamily;  // first family of the rule, quotes removed
  std::optional<double> fontSize;         // in CSS pixels (one pixel per point)
  std::optional<TextColor> color;
  std::optional<double> lineHeight;          // in CSS pixels
  std::optional<double> lineHeightMultiple;  // unitless or percentage line heights
  std::optional<TextAlignment> alignment;
  friend bool operator==(const BaseStyle&, const BaseStyle&) = default;
};

// Text with its formatting, as imported from HTML: a plain value, free of any toolkit.
//
// `text` is UTF-8. Paragraphs are separated by "\n"; a line break inside a paragraph is
// U+2028 LINE SEPARATOR. `paragraphs` covers the text in order, one entry per "\n"-separated
// part. `runs` lists the stretches that carry inline formatting (plain stretches have no run),
// in order and without overlap. All offsets are byte offsets into `text` and always fall on
// character boundaries.
struct TOLVANE_EXPORT StyledText {
  struct Run {
    std::size_t start = 0;
    std::size_t length = 0;
    bool bold = false;
    bool italic = false;
    bool underline = false;
    std::string link;  // the href as written; empty when the stretch is not a link
    friend bool operator==(const Run&, const Run&) = default;
  };

  enum class ParagraphKind { paragraph, heading, listItem, preformatted };

  struct Paragraph {
    std::size_t start = 0;
    std::size_t length = 0;
    ParagraphKind kind = ParagraphKind::paragraph;
    int headingLevel = 0;                    // 1 to 6 for headings
    int listDepth = 0;                       // number of enclosing lists; continuation paragraphs keep it
    bool ordered = false;                    // list items: numbered rather than bulleted
    std::int64_t ordinal = 0;                // list items of numbered lists: their number
    std::optional<TextAlignment> alignment;  // from the paragraph's own markup
    friend bool operator==(const Paragraph&, const Paragraph&) = default;
  };

  std::string text;
  std::vector<Run> runs;
  std::vector<Paragraph> paragraphs;
  BaseStyle base;

  // The text with line breaks as "\n", for previews and plain output.
  std::string plainText() const;
  // The text of one paragraph, or of one run.
  std::string paragraphText(std::size_t index) const;
  std::string runText(std::size_t index) const;

  friend bool operator==(const StyledText&, const StyledText&) = default;
};

}  // namespace tolvane
