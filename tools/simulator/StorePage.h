// SPDX-FileCopyrightText: 2026 The Nimbrel developers
// SPDX-License-Identifier: Apache-2.0

#pragma once

#include "SimService.h"

namespace nimbrel::sim {

// The application's page in the application store, which the settings screen opens.
class StorePage : public SimService {
 public:
  std::string name() const override { return "store"; }
  std::string baseUrl() const override;
  void registerRoutes(httplib::Server& server, SimContext& context) override;
};

}  // namespace nimbrel::sim
