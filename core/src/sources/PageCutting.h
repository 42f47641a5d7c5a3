// SPDX-FileCopyrightText: 2026 The Nimbrel developers
// SPDX-License-Identifier: Apache-2.0

#pragma once

#include <chrono>
#include <cstddef>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace tolvane {

// Byte offsets of the non-overlapping occurrences of `marker` in `page`, in increasing order.
// An empty marker has no occurrences.
std::vector<std::size_t> occurrenceOffsets(std::string_view page, std::string_view marker);

// Finds a marker at or after positions that never go back, so that a page is scanned once
// however many positions ask: an occurrence found answers every position up to it, and a marker
// gone for good stays gone. A position before an earlier one still gets the right answer, by a
// search of its own.
class MarkerFinder {
 public:
  MarkerFinder(std::string_view page, std::string_view marker) : page_(page), marker_(marker) {}
  // The offset of the first occurrence at or after `from`, or npos.
  std::size_t findFrom(std::size_t from);

 private:
  std::string_view page_;
  std::string_view marker_;
  bool searched_ = false;
  std::size_t lastFrom_ = 0;
  std::size_t found_ = std::string_view::npos;
};

// The block of occurrence k: from offsets[k] up to offsets[k + 1], or to the end of the page.
std::string_view blockAt(std::string_view page, const std::vector<std::size_t>& offsets, std::size_t k);

// Text helpers shared by the scrapers.
namespace page_text {

// Every occurrence of `what` removed, left to right, without overlap, in one pass.
std::string removeAll(std::string_view text, std::string_view what);
// The same, but no value as soon as the result would be longer than `limit`: the text is read
// only as far as needed to know.
std::optional<std::string> removeAllWithin(std::string_view text, std::string_view what, std::size_t limit);
// Every match of the regular expression "<[^>]+>" removed.
std::string removeTags(std::string_view text);
// Tags, then the escaped app-hash marker "&lt;#&gt;", removed.
std::string removeTagsAndMarker(std::string_view text);
// The cleaning of message rows: line feeds, then every space (sender) or every double space
// (text), then tags and the escaped marker.
std::string cleanSender(std::string_view text);
std::string cleanText(std::string_view text);

// A message as the page shows it, for the code search: tags removed (a line break or a block as
// a line feed), the escaped app-hash marker removed, character references decoded, line feeds
// and spaces kept, so that words on separate lines stay apart. Reads at most the first
// `kShownTextBytes` of the markup.
inline constexpr std::size_t kShownTextBytes = 64 * 1024;
std::string shownText(std::string_view markup);
// The verification code of that text.
std::optional<std::string> pageCode(std::string_view markup);

}  // namespace page_text

// The message parser of the row-based pages: rows start with `rowMarker` and are read in pairs
// (the first, third, fifth... row is read, the one after it skipped). A read row gives a message
// when the sender sits between `senderLabel` and `senderEnd` and the text between `textLabel`
// and `textEnd`. The skipped row tells how long ago the message arrived: the text after its
// `timeLabel`, up to the next tag, dates the message against `readAt` (see RelativeAge.h).
struct RowMarkers {
  std::string_view row;
  std::string_view senderLabel;
  std::string_view senderEnd;
  std::string_view textLabel;
  std::string_view textEnd;
  std::string_view timeLabel = {};
};

struct SmsData;
std::vector<SmsData> parseMessageRows(std::string_view page, const RowMarkers& markers,
                                      std::chrono::system_clock::time_point readAt = std::chrono::system_clock::now());

}  // namespace tolvane
