// SPDX-FileCopyrightText: 2026 The Nimbrel developers
// SPDX-License-Identifier: Apache-2.0

#pragma once

#include "SimService.h"

namespace nimbrel::sim {

// The numbers-navigation receive-SMS site: a listing whose navigation links carry the numbers in
// their addresses, and one page per number listing its messages as items.
class SmsOnlineSite : public SimService {
 public:
  std::string name() const override { return "smsOnline"; }
  std::string baseUrl() const override;
  void registerRoutes(httplib::Server& server, SimContext& context) override;

  // `listing`: the listing's own URL, which the number links extend.
  static std::string listingPage(const SimContext& context, const std::string& listing);
  static std::string messagePage(const SimContext& context, const std::string& digits);
};

}  // namespace nimbrel::sim
