// SPDX-FileCopyrightText: 2026 The Nimbrel developers
// SPDX-License-Identifier: Apache-2.0

#include "SmsOnlineParcer.h"

#include "PageCutting.h"

namespace tolvane {

namespace {
constexpr std::string_view kLinkMarker = "<a class=\"numbersNavigation\" href=\"";
constexpr std::string_view kAddressEnd = "\">";
constexpr RowMarkers kMarkers{
    "<div class=\"list-item\">",
    "<h3 class=\"list-item-title\">",
    "</h3>",
    "<div class=\"list-item-content break-word\">",
    "</div>",
    "class=\"list-item-time\">",
};
}  // namespace

void SmsOnlineParcer::parce(const std::string& data, TelefonDataCompletion completion) {
  const std::string region = platform::PhoneNumbers::currentRegion();
  const std::string_view page = data;
  TelefonDataList numbers;
  // Links are read front to back, so the end of each address is searched on from the last one;
  // and a number text is built only as far as a number can reach, so addresses that run on over
  // later links (an unclosed page) are not read again for every link.
  MarkerFinder addressEnds(page, kAddressEnd);
  for (std::size_t offset : occurrenceOffsets(page, kLinkMarker)) {
    const std::size_t start = offset + kLinkMarker.size();
    const std::size_t end = addressEnds.findFrom(start);
    if (end == std::string_view::npos) continue;
    const std::string_view address = page.substr(start, end - start);
    const auto number = page_text::removeAllWithin(address, listing, platform::PhoneNumbers::kMaxInputLength);
    if (!number || number->empty() || address.empty()) continue;
    const auto parsed = phoneNumberKit.parseCallingCodeFirst(*number, region);
    if (!parsed) continue;
    numbers.push_back(TelefonData::make(*number, std::to_string(parsed->countryCode), std::string(address), {},
                                        ServerType::smsOnline));
  }
  completion(std::move(numbers));
}

void SmsOnlineParcer::smsParce(const std::string& data, SmsDataCompletion completion) {
  completion(parseMessageRows(data, kMarkers));
}

}  // namespace tolvane
