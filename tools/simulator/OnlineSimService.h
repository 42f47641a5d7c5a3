// SPDX-FileCopyrightText: 2026 The Nimbrel developers
// SPDX-License-Identifier: Apache-2.0

#pragma once

#include "SimService.h"

namespace nimbrel::sim {

// The number service's JSON API: getFreePhoneList and getFreeMessageList (paginated).
class OnlineSimService : public SimService {
 public:
  std::string name() const override { return "onlineSim"; }
  std::string baseUrl() const override;
  void registerRoutes(httplib::Server& server, SimContext& context) override;

  static std::string phoneList(const SimContext& context);
  // An error answer ("response" as text) when the service does not know the phone. `api`: the
  // API's base URL, which the page links extend.
  static std::string messageList(const SimContext& context, const std::string& phone, long page,
                                 const std::string& api);
};

}  // namespace nimbrel::sim
