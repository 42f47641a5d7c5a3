// SPDX-FileCopyrightText: 2026 The Nimbrel developers
// SPDX-License-Identifier: Apache-2.0

#include "tolvane/support/StyledText.h"

namespace tolvane {

std::string StyledText::plainText() const {
  // Line breaks that the builder writes inside a paragraph as U+2028 come out as "\n". The "\n"
  // between paragraphs is already present, and every other byte is copied.
  static constexpr std::string_view kLineSeparator = "\xE2\x80\xA8";
  std::string out;
  out.reserve(text.size());
  std::size_t i = 0;
  while (i < text.size()) {
    if (text.compare(i, kLineSeparator.size(), kLineSeparator) == 0) {
      out += '\n';
      i += kLineSeparator.size();
    } else {
      out += text[i++];
    }
  }
  return out;
}

std::string StyledText::paragraphText(std::size_t index) const {
  // An index past the end, or a start past the text, gives an empty string; substr shortens a
  // length that runs past the end.
  if (index >= paragraphs.size() || paragraphs[index].start > text.size()) return {};
  return text.substr(paragraphs[index].start, paragraphs[index].length);
}

std::string StyledText::runText(std::size_t index) const {
  if (index >= runs.size() || runs[index].start > text.size()) return {};
  return text.substr(runs[index].start, runs[index].length);
}

}  // namespace tolvane
