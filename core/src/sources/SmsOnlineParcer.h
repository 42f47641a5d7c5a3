// SPDX-FileCopyrightText: 2026 The Nimbrel developers
// SPDX-License-Identifier: Apache-2.0

#pragma once

#include <string>
#include <utility>

#include "tolvane/ServiceAddresses.h"
#include "tolvane/platform/PhoneNumbers.h"
#include "tolvane/sources/ParcerProtocol.h"

namespace tolvane {

// The numbers-navigation source: numbers are read from the addresses of navigation links;
// messages are list items with a title (sender) and a content (text).
class SmsOnlineParcer : public ParcerProtocol {
 public:
  // `listing`: the listing URL, which the number links extend.
  explicit SmsOnlineParcer(std::string listing = ServiceAddresses{}.smsOnline) : listing(std::move(listing)) {}

  void parce(const std::string& data, TelefonDataCompletion completion) override;
  void smsParce(const std::string& data, SmsDataCompletion completion) override;

 private:
  std::string listing;
  platform::PhoneNumbers phoneNumberKit;
};

}  // namespace tolvane
