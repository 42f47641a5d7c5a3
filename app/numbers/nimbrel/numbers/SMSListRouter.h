// SPDX-FileCopyrightText: 2026 The Nimbrel developers
// SPDX-License-Identifier: Apache-2.0

#pragma once

#include <memory>

#include "nimbrel/numbers/SMSListProtocols.h"
#include "nimbrel/common/Container.h"

namespace nimbrel {

class SMSListRouter : public SMSListRouterProtocol {
 public:
  std::shared_ptr<Container> container;
  // Hands the refreshed number to the live numbers list, when there is one.
  void updateNumbersList(const std::shared_ptr<tolvane::TelefonData>& telefonData) override;
};

class SMSListConfigurator {
 public:
  void registerModule(const std::shared_ptr<Container>& container);
};

}  // namespace nimbrel
