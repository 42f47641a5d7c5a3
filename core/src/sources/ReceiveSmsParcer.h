// SPDX-FileCopyrightText: 2026 The Nimbrel developers
// SPDX-License-Identifier: Apache-2.0

#pragma once

#include <string>
#include <utility>

#include "tolvane/ServiceAddresses.h"
#include "tolvane/sources/ParcerProtocol.h"

namespace tolvane {

// The fixed-list source: its numbers are built in; only the message pages are scraped.
class ReceiveSmsParcer : public ParcerProtocol {
 public:
  // `base`: the site's base URL, which the message page addresses extend.
  explicit ReceiveSmsParcer(std::string base = ServiceAddresses{}.receiveSms) : base(std::move(base)) {}

  // Ignores `data`; always the same 24 numbers, created fresh.
  void parce(const std::string& data, TelefonDataCompletion completion) override;
  void smsParce(const std::string& data, SmsDataCompletion completion) override;

 private:
  std::string base;
};

}  // namespace tolvane
