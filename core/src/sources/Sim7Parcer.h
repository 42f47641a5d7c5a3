// SPDX-FileCopyrightText: 2026 The Nimbrel developers
// SPDX-License-Identifier: Apache-2.0

#pragma once

#include <string>
#include <string_view>
#include <utility>

#include "tolvane/ServiceAddresses.h"
#include "tolvane/platform/PhoneNumbers.h"
#include "tolvane/sources/ParcerProtocol.h"

namespace tolvane {

// The link-list source: number links paired by order with "N hours ago" indications; message
// pages are a table read two cells at a time.
class Sim7Parcer : public ParcerProtocol {
 public:
  static constexpr std::size_t kMaxMessages = 16;

  // `siteAddress`: the site address the number links start with.
  explicit Sim7Parcer(std::string siteAddress = ServiceAddresses{}.sim7Site) : siteAddress(std::move(siteAddress)) {}

  void parce(const std::string& data, TelefonDataCompletion completion) override;
  void smsParce(const std::string& data, SmsDataCompletion completion) override;
  // Whether a message page is one of this site's, with its table of messages (which may be empty).
  static bool isMessagePage(std::string_view page);

 private:
  std::string siteAddress;
  platform::PhoneNumbers phoneNumberKit;
};

}  // namespace tolvane
