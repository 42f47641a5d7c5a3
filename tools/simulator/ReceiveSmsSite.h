// SPDX-FileCopyrightText: 2026 The Nimbrel developers
// SPDX-License-Identifier: Apache-2.0

#pragma once

#include "SimService.h"

namespace nimbrel::sim {

// The fixed-list receive-SMS site: a home page listing its numbers and one page per number
// whose messages are rows of a list.
class ReceiveSmsSite : public SimService {
 public:
  std::string name() const override { return "receiveSms"; }
  std::string baseUrl() const override;
  void registerRoutes(httplib::Server& server, SimContext& context) override;

  static std::string homePage(const SimContext& context);
  static std::string messagePage(const SimContext& context, const std::string& digits);
};

}  // namespace nimbrel::sim
