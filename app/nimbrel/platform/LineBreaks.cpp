// SPDX-FileCopyrightText: 2026 The Nimbrel developers
// SPDX-License-Identifier: Apache-2.0

#include "nimbrel/platform/LineBreaks.h"

namespace nimbrel::platform {

// Copies the text run by run, each run ending at a blank, and copies the blank after its run. With
// longestRun 3, "ab cdef" keeps "ab" and gives c, d, e and f with a zero-width space between each
// pair.
QString withLineBreakOpportunities(const QString& text, int longestRun) {
  constexpr QChar kZeroWidthSpace(0x200B);
  QString out;
  out.reserve(text.size() + text.size() / 4);
  qsizetype runStart = 0;
  auto flush = [&](qsizetype end) {
    const qsizetype length = end - runStart;
    if (length <= longestRun) {
      out += QStringView(text).mid(runStart, length);
      return;
    }
    // No space goes before a combining mark either, so the mark stays with its base character.
    for (qsizetype i = runStart; i < end; ++i) {
      out += text[i];
      // Never between the two halves of a surrogate pair.
      if (i + 1 < end && !text[i].isHighSurrogate() && !text[i + 1].isMark()) out += kZeroWidthSpace;
    }
  };
  for (qsizetype i = 0; i < text.size(); ++i) {
    if (text[i].isSpace()) {
      flush(i);
      out += text[i];
      runStart = i + 1;
    }
  }
  flush(text.size());
  return out;
}

}  // namespace nimbrel::platform
