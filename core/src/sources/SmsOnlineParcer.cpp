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
};
}  // namespace

void SmsOnlineParcer::parce(const std::string& data, TelefonDataCompletion completion) {
  const std::string listing = rawValue(ServerType::smsOnline);
  const std::string region = platform::PhoneNumbers::currentRegion();
  const std::string_view page = data;
  TelefonDataList numbers;
  for (std::size_t offset : occurrenceOffsets(page, kLinkMarker)) {
    const std::size_t start = offset + kLinkMarker.size();
    const std::size_t end = page.find(kAddressEnd, start);
    if (end == std::string_view::npos) continue;
    const std::string address(page.substr(start, end - start));
    const std::string number = page_text::removeAll(address, listing);
    if (number.empty() || address.empty()) continue;
    const auto parsed = phoneNumberKit.parse(number, region);
    if (!parsed) continue;
    numbers.push_back(
        TelefonData::make(number, std::to_string(parsed->countryCode), address, {}, ServerType::smsOnline));
  }
  completion(std::move(numbers));
}

void SmsOnlineParcer::smsParce(const std::string& data, SmsDataCompletion completion) {
  completion(parseMessageRows(data, kMarkers));
}

}  // namespace tolvane
