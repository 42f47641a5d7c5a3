// SPDX-FileCopyrightText: 2026 The Nimbrel developers
// SPDX-License-Identifier: Apache-2.0

#pragma once

#include "SimService.h"

namespace nimbrel::sim {

// The link-list receive-SMS site: a listing of number links with "N hours ago" indications, and
// one page per number with its messages as a two-column table.
class Sim7Site : public SimService {
 public:
  std::string name() const override { return "sim7"; }
  std::string baseUrl() const override;
  void registerRoutes(httplib::Server& server, SimContext& context) override;

  std::vector<std::pair<std::string, std::string>> addresses() const override;

  // `site`: the site address the number links start with.
  static std::string listingPage(const SimContext& context, const std::string& site);
  static std::string messagePage(const SimContext& context, const std::string& digits);
};

}  // namespace nimbrel::sim
