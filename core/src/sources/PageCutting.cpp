// SPDX-FileCopyrightText: 2026 The Nimbrel developers
// SPDX-License-Identifier: Apache-2.0

#include "PageCutting.h"

#include <algorithm>

#include "RelativeAge.h"
#include "tolvane/codes/VerificationCode.h"
#include "tolvane/platform/Utf8.h"
#include "tolvane/sources/SmsData.h"

namespace tolvane {

// Each search resumes at the end of the previous match, so matches never overlap: "aa" in "aaaa"
// gives 0 and 2, not 1. An empty marker would match at every position without the search moving
// on, so it gives no offsets.
std::vector<std::size_t> occurrenceOffsets(std::string_view page, std::string_view marker) {
  std::vector<std::size_t> offsets;
  if (marker.empty()) return offsets;
  for (std::size_t at = page.find(marker); at != std::string_view::npos; at = page.find(marker, at + marker.size())) {
    offsets.push_back(at);
  }
  return offsets;
}

// A cached answer is reused when `from` has not gone back. If no occurrence exists after
// lastFrom_, none exists after a later `from` either. An occurrence at or after `from` is still
// the first one. Example: found_ 40 from lastFrom_ 10, so from 25 returns 40 with no search, while
// from 50 searches again and caches the new result. A `from` before lastFrom_ gets its own search
// and leaves the cache as it is.
std::size_t MarkerFinder::findFrom(std::size_t from) {
  if (searched_ && from >= lastFrom_) {
    if (found_ == std::string_view::npos || found_ >= from) return found_;
  } else if (searched_) {
    return page_.find(marker_, from);
  }
  searched_ = true;
  lastFrom_ = from;
  found_ = page_.find(marker_, from);
  return found_;
}

// Needs k < offsets.size() and offsets in increasing order, as occurrenceOffsets gives them, so
// end >= begin. The last block runs to the end of the page.
std::string_view blockAt(std::string_view page, const std::vector<std::size_t>& offsets, std::size_t k) {
  const std::size_t begin = offsets[k];
  const std::size_t end = k + 1 < offsets.size() ? offsets[k + 1] : page.size();
  return page.substr(begin, end - begin);
}

namespace page_text {

// Joined pieces are not scanned again: "ab" removed from "aabb" finds the match at 1, keeps "a",
// resumes at 3 and keeps "b", so the result is "ab".
std::string removeAll(std::string_view text, std::string_view what) {
  std::string out;
  out.reserve(text.size());
  std::size_t from = 0;
  for (std::size_t at = text.find(what); at != std::string_view::npos; at = text.find(what, from)) {
    out.append(text.substr(from, at - from));
    from = at + what.size();
  }
  out.append(text.substr(from));
  return out;
}

// out.size() <= limit at the top of each pass, because a longer result returns at once, so room is
// at least 1.
std::optional<std::string> removeAllWithin(std::string_view text, std::string_view what, std::size_t limit) {
  std::string out;
  std::size_t from = 0;
  while (from < text.size()) {
    // Only the next limit + 1 kept bytes can matter; an occurrence further on is never needed.
    const std::size_t room = limit - out.size() + 1;
    // The window reaches what.size() bytes past room, so a match that starts within room fits in
    // it whole. Example with limit 3, what "xx", text "abxxcdef": the window is "abxxcd", "ab" is
    // kept and the scan resumes at "cdef". Next, room is 2, so "cd" is kept, the result reaches 4
    // > 3 and no value is given.
    const std::string_view window = text.substr(from, room + what.size());
    const std::size_t at = what.empty() ? std::string_view::npos : window.find(what);
    const std::size_t kept = at == std::string_view::npos ? std::min(window.size(), room) : at;
    out.append(text.substr(from, kept));
    if (out.size() > limit) return std::nullopt;
    from += at == std::string_view::npos ? kept : at + what.size();
  }
  return out;
}

std::string removeTags(std::string_view text) {
  // Same matches as "<[^>]+>": a "<", at least one character that is not ">", then ">".
  std::string out;
  out.reserve(text.size());
  std::size_t i = 0;
  while (i < text.size()) {
    const std::size_t open = text.find('<', i);
    if (open == std::string_view::npos) break;
    // A "<" before the ">" counts as part of the tag: "x<a<b>y" gives "xy", because everything
    // from the first "<" to the ">" goes.
    const std::size_t close = text.find('>', open + 1);
    if (close == std::string_view::npos) break;  // no later "<" can match either
    if (close == open + 1) {                     // "<>" is not a tag
      out.append(text.substr(i, open + 1 - i));
      i = open + 1;
      continue;
    }
    out.append(text.substr(i, open - i));
    i = close + 1;
  }
  out.append(text.substr(i));
  return out;
}

// Tags go first, so a marker split by a tag still goes: "&lt;<b>#&gt;" becomes "&lt;#&gt;", which
// is then removed.
std::string removeTagsAndMarker(std::string_view text) { return removeAll(removeTags(text), "&lt;#&gt;"); }

// Spaces go before tags, so "<b class=x>" becomes "<bclass=x>" and is still removed as a tag. Line
// feeds go with no space put in their place: "Acme\n Bank" gives "AcmeBank".
std::string cleanSender(std::string_view text) {
  std::string s = removeAll(text, "\n\n");
  s = removeAll(s, "\n");
  s = removeAll(s, " ");
  return removeTagsAndMarker(s);
}

// Double spaces are removed in pairs from left to right: three spaces leave one ("a   b" gives "a
// b") and four leave none. Lines are joined with nothing between them.
std::string cleanText(std::string_view text) {
  std::string s = removeAll(text, "\n\n");
  s = removeAll(s, "\n");
  s = removeAll(s, "  ");
  return removeTagsAndMarker(s);
}

namespace {

// Only `text` is lower-cased, and only ASCII A to Z, so `prefix` must already be lower case.
bool startsWithIgnoringCase(std::string_view text, std::string_view prefix) {
  if (text.size() < prefix.size()) return false;
  for (std::size_t i = 0; i < prefix.size(); ++i) {
    char c = text[i];
    if (c >= 'A' && c <= 'Z') c = static_cast<char>(c - 'A' + 'a');
    if (c != prefix[i]) return false;
  }
  return true;
}

// Whether a tag (its text between "<" and ">") breaks the line: <br>, and the opening or closing
// tag of a paragraph, a block, a list item or a table row.
bool breaksLine(std::string_view tag) {
  // A closing tag breaks the line just as its opening tag does.
  if (!tag.empty() && tag.front() == '/') tag.remove_prefix(1);
  for (std::string_view name : {"br", "p", "div", "li", "tr"}) {
    // The name must end the tag or be followed by a space, "/", line feed or tab. So "br/" and "p
    // class=x" match, while "pre" and "divider" do not.
    if (startsWithIgnoringCase(tag, name) &&
        (tag.size() == name.size() || tag[name.size()] == ' ' || tag[name.size()] == '/' || tag[name.size()] == '\n' ||
         tag[name.size()] == '\t')) {
      return true;
    }
  }
  return false;
}

// The character a reference at the start of `text` ("&amp;", "&#39;", "&#x2019;") stands for, and
// its length; no value for anything else. Looks at no more than a dozen bytes.
std::optional<std::pair<char32_t, std::size_t>> reference(std::string_view text) {
  // The caller passes text that starts at an "&". The ";" must come within the first 12 bytes and
  // leave a name of at least one byte between it and the "&". Example: "&#x2019;" has its ";" at
  // 7, so the name is "#x2019" and the length is 8.
  const std::size_t end = text.substr(0, 12).find(';');
  if (end == std::string_view::npos || end < 2) return std::nullopt;
  const std::string_view name = text.substr(1, end - 1);
  static constexpr std::pair<std::string_view, char32_t> kNamed[] = {
      {"amp", '&'}, {"lt", '<'}, {"gt", '>'}, {"quot", '"'}, {"apos", '\''}, {"nbsp", 0xA0}, {"rsquo", 0x2019}};
  for (const auto& [named, c] : kNamed) {
    if (name == named) return std::pair{c, end + 1};
  }
  if (name.front() != '#' || name.size() < 2) return std::nullopt;
  const bool hex = name[1] == 'x' || name[1] == 'X';
  const std::string_view digits = name.substr(hex ? 2 : 1);
  if (digits.empty()) return std::nullopt;
  char32_t value = 0;
  for (char d : digits) {
    const int v = d >= '0' && d <= '9'          ? d - '0'
                  : hex && d >= 'a' && d <= 'f' ? d - 'a' + 10
                  : hex && d >= 'A' && d <= 'F' ? d - 'A' + 10
                                                : -1;
    if (v < 0) return std::nullopt;
    // The bound is checked after every digit, so the value stays at most 0x10FFFF before each
    // multiplication and cannot overflow char32_t.
    value = value * (hex ? 16 : 10) + static_cast<char32_t>(v);
    if (value > 0x10FFFF) return std::nullopt;
  }
  // Zero and the UTF-16 surrogate range are not characters that UTF-8 may encode, so they give no
  // value and the text stays as written.
  if (value == 0 || value > 0x10FFFF || (value >= 0xD800 && value <= 0xDFFF)) return std::nullopt;
  return std::pair{value, end + 1};
}

}  // namespace

std::string shownText(std::string_view markup) {
  constexpr std::string_view kMarker = "&lt;#&gt;";
  // The cut comes first, so a tag or reference that straddles it stays as literal text.
  markup = markup.substr(0, kShownTextBytes);
  std::string out;
  out.reserve(markup.size());
  std::size_t i = 0;
  while (i < markup.size()) {
    const char c = markup[i];
    if (c == '<') {
      // A tag as "<[^>]+>" takes it; with no ">" left, no later "<" closes either.
      const std::size_t close = markup.find('>', i + 1);
      // With no ">" left, the rest is copied unchanged; "<>" falls through and is kept as a "<".
      if (close == std::string_view::npos) {
        out.append(markup.substr(i));
        break;
      }
      if (close > i + 1) {
        if (breaksLine(markup.substr(i + 1, close - i - 1))) out += '\n';
        i = close + 1;
        continue;
      }
    } else if (c == '&') {
      // The marker is checked before references are decoded. Otherwise "&lt;" would become "<" and
      // the marker would survive as "<#>".
      if (markup.substr(i, kMarker.size()) == kMarker) {
        i += kMarker.size();
        continue;
      }
      // A bare "&" or an unknown name such as "&foo;" is kept: the "&" is copied and the scan goes
      // on with the next byte. Example: "a<br>b&amp;c" gives "a\nb&c".
      if (const auto decoded = reference(markup.substr(i))) {
        platform::appendUtf8(out, decoded->first);
        i += decoded->second;
        continue;
      }
    }
    out += c;
    ++i;
  }
  return out;
}

std::optional<std::string> pageCode(std::string_view markup) { return verificationCode(shownText(markup)); }

}  // namespace page_text

namespace {

// The age a skipped row gives after its time label: the text up to the next tag, read no further
// than an age can reach.
std::optional<RelativeAge> rowAge(std::string_view block, std::string_view timeLabel) {
  // Only the first occurrence of the label counts.
  if (timeLabel.empty()) return std::nullopt;
  const std::size_t label = block.find(timeLabel);
  if (label == std::string_view::npos) return std::nullopt;
  // One byte more than kMaxAgeTextBytes is taken, so text that is too long stays too long and
  // readRelativeAge rejects it, rather than reading a prefix that happens to fit.
  const std::string_view rest = block.substr(label + timeLabel.size(), kMaxAgeTextBytes + 1);
  return readRelativeAge(rest.substr(0, rest.find('<')));
}

}  // namespace

// Rows come from non-overlapping occurrences of markers.row, and each block runs to the next row.
// The text label is searched from the start of the block, not after the sender. A read row that
// lacks any marker gives no message, but its paired row is still skipped.
std::vector<SmsData> parseMessageRows(std::string_view page, const RowMarkers& markers,
                                      std::chrono::system_clock::time_point readAt) {
  std::vector<SmsData> messages;
  const auto offsets = occurrenceOffsets(page, markers.row);
  // Two offsets per step: the row after a read one is skipped.
  for (std::size_t k = 0; k < offsets.size(); k += 2) {
    const std::string_view block = blockAt(page, offsets, k);
    const std::size_t label = block.find(markers.senderLabel);
    if (label == std::string_view::npos) continue;
    const std::size_t senderStart = label + markers.senderLabel.size();
    const std::size_t senderEnd = block.find(markers.senderEnd, senderStart);
    if (senderEnd == std::string_view::npos) continue;
    const std::size_t textLabel = block.find(markers.textLabel);
    if (textLabel == std::string_view::npos) continue;
    const std::size_t textStart = textLabel + markers.textLabel.size();
    const std::size_t textEnd = block.find(markers.textEnd, textStart);
    if (textEnd == std::string_view::npos) continue;
    const std::string_view text = block.substr(textStart, textEnd - textStart);
    messages.push_back(SmsData{page_text::cleanSender(block.substr(senderStart, senderEnd - senderStart)),
                               page_text::cleanText(text), std::make_optional(page_text::pageCode(text))});
    // A read row with no row after it gives a message that is not dated.
    if (k + 1 < offsets.size()) {
      if (const auto age = rowAge(blockAt(page, offsets, k + 1), markers.timeLabel)) {
        dateByAge(messages.back(), *age, readAt);
      }
    }
  }
  return messages;
}

}  // namespace tolvane
