// SPDX-FileCopyrightText: 2026 The Nimbrel developers
// SPDX-License-Identifier: Apache-2.0

#include "ReceiveSmsParcer.h"

#include "PageCutting.h"
#include "tolvane/sources/ReceiveSmsNumbers.h"

namespace tolvane {

namespace {
// Field order follows RowMarkers: row, senderLabel, senderEnd, textLabel, textEnd, then the
// timeLabel looked for in the skipped row.
constexpr RowMarkers kMarkers{
    "<ul class=\"body_sms_row \"",
    "<em class=\"hidden_desktop abc\">From</em>",
    "</li>",
    "<li role=\"listitem\" class=\"content_sms\"><span>",
    "</span></li>",
    "class=\"time_sms\">",
};
}  // namespace

// Each number's message page address is `base` followed by "sms/" and the number's digits.
void ReceiveSmsParcer::parce(const std::string&, TelefonDataCompletion completion) {
  TelefonDataList numbers;
  numbers.reserve(kReceiveSmsNumbers.size());
  for (const auto& entry : kReceiveSmsNumbers) {
    const std::string digits(entry.digits);
    numbers.push_back(
        TelefonData::make(digits, std::string(entry.country), base + "sms/" + digits, {}, ServerType::receiveSms));
  }
  completion(std::move(numbers));
}

void ReceiveSmsParcer::smsParce(const std::string& data, SmsDataCompletion completion) {
  // readAt takes its default, the clock at the time of this call.
  completion(parseMessageRows(data, kMarkers));
}

}  // namespace tolvane
