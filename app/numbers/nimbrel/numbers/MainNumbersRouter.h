// SPDX-FileCopyrightText: 2026 The Nimbrel developers
// SPDX-License-Identifier: Apache-2.0

#pragma once

#include <memory>

#include "nimbrel/numbers/MainNumbersProtocols.h"
#include "nimbrel/common/Container.h"

namespace nimbrel {

// container must be set before openMessages, which aborts without it and registers the messages
// screen's inputs there.
class MainNumbersRouter : public MainNumbersRouterProtocol {
 public:
  std::shared_ptr<Container> container;

  void openMessages(const TelefonDataPtr& telefonData, tolvane::ServerType serverType,
                    const std::shared_ptr<tolvane::HTMLConverter>& converter) override;
};

// Registers the numbers screen's parts in a container.
class MainNumbersConfigurator {
 public:
  void registerModule(const std::shared_ptr<Container>& container);
};

}  // namespace nimbrel
