// SPDX-FileCopyrightText: 2026 The Nimbrel developers
// SPDX-License-Identifier: Apache-2.0

#include "Sim7Parcer.h"

#include "PageCutting.h"
#include "RelativeAge.h"

namespace tolvane {

namespace {
constexpr std::string_view kLinkPrefix = "<a class=\"npn nol\" href=\"";
constexpr std::string_view kLinkEnd = "</a>";
constexpr std::string_view kSeparator = "\">";
constexpr std::string_view kTimeMarker = "<span class=\"t-m-r\" data-time=";
constexpr std::string_view kTimeEnd = "</span>";
constexpr std::string_view kAgeMarker = "data-ago=\"";
constexpr std::size_t kMaxAgeDigits = 6;

// A piece of the page split at its one separator "\">" (a tag's attributes, then its text).
struct SplitPiece {
  std::size_t separator = 0;
  std::string_view attributes;
  std::string_view text;
};

// Splits page pieces that begin at positions that never go back. A piece splits when it holds
// exactly one separator; the separator cannot overlap itself, so the occurrences inside a piece
// are the page's occurrences that lie wholly inside it, and two searches answer it.
class SeparatorSplitter {
 public:
  explicit SeparatorSplitter(std::string_view page) : page_(page), first_(page, kSeparator), next_(page, kSeparator) {}

  std::optional<SplitPiece> split(std::size_t begin, std::size_t end) {
    const std::size_t separator = first_.findFrom(begin);
    if (separator == std::string_view::npos || separator + kSeparator.size() > end) return std::nullopt;
    const std::size_t after = separator + kSeparator.size();
    const std::size_t next = next_.findFrom(after);
    if (next != std::string_view::npos && next + kSeparator.size() <= end) return std::nullopt;
    return SplitPiece{separator, page_.substr(begin, separator - begin), page_.substr(after, end - after)};
  }

 private:
  std::string_view page_;
  MarkerFinder first_;
  MarkerFinder next_;
};

// "2 hours ago": at least two words (runs of spaces separate them) and the second is "hours".
// Reads no further than the second word.
bool countsHours(std::string_view text) {
  std::size_t at = text.find_first_not_of(' ');
  if (at == std::string_view::npos) return false;
  at = text.find(' ', at);
  if (at == std::string_view::npos) return false;
  at = text.find_first_not_of(' ', at);
  if (at == std::string_view::npos) return false;
  const std::size_t end = std::min(text.find(' ', at), text.size());
  return text.substr(at, end - at) == "hours";
}
}  // namespace

void Sim7Parcer::parce(const std::string& data, TelefonDataCompletion completion) {
  const std::string_view page = data;
  const std::string linkMarker = std::string(kLinkPrefix) + siteAddress + "free-phone-number";
  const std::string region = platform::PhoneNumbers::currentRegion();
  const auto links = occurrenceOffsets(page, linkMarker);
  const auto times = occurrenceOffsets(page, kTimeMarker);
  std::size_t nextTime = 0;  // the front of the queue of time indications

  // Links and indications are read front to back, so each search goes on from where the last
  // one stopped: an unclosed link or indication costs one scan of the page, not one per piece.
  MarkerFinder linkEnds(page, kLinkEnd);
  MarkerFinder timeEnds(page, kTimeEnd);
  SeparatorSplitter linkPieces(page);
  SeparatorSplitter timePieces(page);
  // Indications that share their separator share their words; reading them once keeps
  // overlapping indications linear.
  std::size_t judgedSeparator = std::string_view::npos;
  bool judgedHours = false;

  TelefonDataList numbers;
  for (std::size_t k = 0; k < links.size(); ++k) {
    const std::size_t link = links[k];
    const std::size_t linkEnd = linkEnds.findFrom(link);
    if (linkEnd == std::string_view::npos) continue;
    const auto pieces = linkPieces.split(link, linkEnd);
    if (!pieces) continue;
    // A link with no indication left to judge it by is left out.
    if (nextTime >= times.size()) continue;
    const std::size_t time = times[nextTime];
    const std::size_t timeEnd = timeEnds.findFrom(time);
    if (timeEnd == std::string_view::npos) continue;
    bool hours = false;
    if (const auto timeText = timePieces.split(time, timeEnd)) {
      if (timeText->separator != judgedSeparator) {
        judgedSeparator = timeText->separator;
        judgedHours = countsHours(timeText->text);
      }
      hours = judgedHours;
    }
    // An address that runs on into the next number link is no address; like a number that does
    // not parse, it makes no record but uses up its indication.
    const bool runsIntoNextLink = k + 1 < links.size() && links[k + 1] < pieces->separator;
    if (hours && !runsIntoNextLink) {
      if (const auto parsed = phoneNumberKit.parseCallingCodeFirst(pieces->text, region)) {
        numbers.push_back(TelefonData::make(std::string(pieces->text), std::to_string(parsed->countryCode),
                                            page_text::removeAll(pieces->attributes, kLinkPrefix), {},
                                            ServerType::sim7));
      }
    }
    ++nextTime;
  }
  completion(std::move(numbers));
}

bool Sim7Parcer::isMessagePage(std::string_view page) {
  const std::size_t tableStart = page.find("<tbody>");
  return tableStart != std::string_view::npos && page.find("</tbody>", tableStart) != std::string_view::npos;
}

void Sim7Parcer::smsParce(const std::string& data, SmsDataCompletion completion) {
  const std::string_view page = data;
  const std::size_t tableStart = page.find("<tbody>");
  const std::size_t tableEnd = page.find("</tbody>");
  // No table, or a first "</tbody>" before the first "<tbody>": nothing to read.
  if (tableStart == std::string_view::npos || tableEnd == std::string_view::npos || tableEnd < tableStart) {
    completion({});
    return;
  }
  const std::string_view table = page.substr(tableStart, tableEnd - tableStart);
  const auto cells = occurrenceOffsets(table, "<td>");
  // Cells are taken front to back: each end is searched on from the last one.
  MarkerFinder cellEnds(table, "</td>");
  auto cellAt = [&](std::size_t k) -> std::optional<std::string_view> {
    const std::size_t end = cellEnds.findFrom(cells[k]);
    if (end == std::string_view::npos) return std::nullopt;
    return table.substr(cells[k], end - cells[k]);
  };

  // A row says in its data-ago attribute how many whole minutes ago its message arrived: a first
  // cell takes the last such attribute before it, if that comes after the previous first cell.
  const auto ages = occurrenceOffsets(table, kAgeMarker);
  std::size_t nextAge = 0;
  std::size_t previousFirst = 0;
  bool anyBefore = false;
  const auto readAt = std::chrono::system_clock::now();
  auto ageBefore = [&](std::size_t cell) -> std::optional<RelativeAge> {
    while (nextAge < ages.size() && ages[nextAge] < cell) ++nextAge;
    const bool found = nextAge > 0 && (!anyBefore || ages[nextAge - 1] > previousFirst);
    anyBefore = true;
    previousFirst = cell;
    if (!found) return std::nullopt;
    const std::string_view value = table.substr(ages[nextAge - 1] + kAgeMarker.size(), kMaxAgeDigits + 1);
    return readMinutes(value.substr(0, value.find('"')));
  };

  std::vector<SmsData> messages;
  std::size_t next = 0;  // the front of the queue of cells
  while (next < cells.size()) {
    const auto age = ageBefore(cells[next]);
    const auto first = cellAt(next++);
    if (!first) continue;
    std::optional<std::string_view> second = std::string_view{};
    if (next < cells.size()) second = cellAt(next++);
    if (!second) continue;  // the first cell is lost with it
    messages.push_back(SmsData{page_text::removeTagsAndMarker(*first), page_text::removeTagsAndMarker(*second),
                               std::make_optional(page_text::pageCode(*second))});
    if (age) dateByAge(messages.back(), *age, readAt);
    if (messages.size() == kMaxMessages) break;
  }
  completion(std::move(messages));
}

}  // namespace tolvane
