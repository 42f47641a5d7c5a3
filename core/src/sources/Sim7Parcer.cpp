#include "Sim7Parcer.h"

#include <deque>

#include "tolvane/Configuration.h"
#include "PageCutting.h"

namespace tolvane {

namespace {
constexpr std::string_view kLinkPrefix = "<a class=\"npn nol\" href=\"";
constexpr std::string_view kLinkEnd = "</a>";
constexpr std::string_view kSeparator = "\">";
constexpr std::string_view kTimeMarker = "<span class=\"t-m-r\" data-time=";
constexpr std::string_view kTimeEnd = "</span>";

std::vector<std::string_view> split(std::string_view text, std::string_view separator) {
  std::vector<std::string_view> pieces;
  std::size_t from = 0;
  for (std::size_t at = text.find(separator); at != std::string_view::npos; at = text.find(separator, from)) {
    pieces.push_back(text.substr(from, at - from));
    from = at + separator.size();
  }
  pieces.push_back(text.substr(from));
  return pieces;
}

std::vector<std::string_view> words(std::string_view text) {
  std::vector<std::string_view> out;
  for (auto piece : split(text, " ")) {
    if (!piece.empty()) out.push_back(piece);
  }
  return out;
}
}  // namespace

void Sim7Parcer::parce(const std::string& data, TelefonDataCompletion completion) {
  const std::string_view page = data;
  const std::string linkMarker = std::string(kLinkPrefix) + config::kSim7SiteAddress + "free-phone-number";
  const std::string region = platform::PhoneNumbers::currentRegion();
  const auto links = occurrenceOffsets(page, linkMarker);
  const auto times = occurrenceOffsets(page, kTimeMarker);
  std::size_t nextTime = 0;  // the front of the queue of time indications

  TelefonDataList numbers;
  for (std::size_t link : links) {
    const std::size_t linkEnd = page.find(kLinkEnd, link);
    if (linkEnd == std::string_view::npos) continue;
    const auto pieces = split(page.substr(link, linkEnd - link), kSeparator);
    if (pieces.size() != 2) continue;
    // A link with no indication left to judge it by is left out.
    if (nextTime >= times.size()) continue;
    const std::size_t time = times[nextTime];
    const std::size_t timeEnd = page.find(kTimeEnd, time);
    if (timeEnd == std::string_view::npos) continue;
    const auto timePieces = split(page.substr(time, timeEnd - time), kSeparator);
    const auto timeWords = timePieces.size() == 2 ? words(timePieces[1]) : std::vector<std::string_view>{};
    if (timeWords.size() >= 2 && timeWords[1] == "hours") {
      const std::string smsUrl = page_text::removeAll(pieces[0], kLinkPrefix);
      const std::string number(pieces[1]);
      if (const auto parsed = phoneNumberKit.parse(number, region)) {
        numbers.push_back(
            TelefonData::make(number, std::to_string(parsed->countryCode), smsUrl, {}, ServerType::sim7));
      }
    }
    ++nextTime;
  }
  completion(std::move(numbers));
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
  std::deque<std::size_t> cells;
  for (std::size_t offset : occurrenceOffsets(table, "<td>")) cells.push_back(offset);

  std::vector<SmsData> messages;
  while (!cells.empty()) {
    const std::size_t firstEnd = table.find("</td>", cells.front());
    if (firstEnd == std::string_view::npos) {
      cells.pop_front();
      continue;
    }
    const std::string_view first = table.substr(cells.front(), firstEnd - cells.front());
    cells.pop_front();
    std::string_view second;
    if (!cells.empty()) {
      const std::size_t secondEnd = table.find("</td>", cells.front());
      if (secondEnd == std::string_view::npos) {
        cells.pop_front();
        continue;
      }
      second = table.substr(cells.front(), secondEnd - cells.front());
      cells.pop_front();
    }
    messages.push_back(SmsData{page_text::removeTagsAndMarker(first), page_text::removeTagsAndMarker(second)});
    if (messages.size() == kMaxMessages) break;
  }
  completion(std::move(messages));
}

}  // namespace tolvane
