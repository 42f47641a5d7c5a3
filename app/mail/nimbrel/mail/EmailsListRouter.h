// SPDX-FileCopyrightText: 2026 The Nimbrel developers
// SPDX-License-Identifier: Apache-2.0

#pragma once

#include <memory>

#include "nimbrel/mail/EmailsListProtocols.h"
#include "nimbrel/common/Container.h"

namespace nimbrel {

class EmailsListRouter : public EmailsListRouterProtocol {
 public:
  std::shared_ptr<Container> container;

  // Presents a fresh reader for the message over the messages screen.
  void openMessage(const EmailsData::EmailData& message) override;
};

class EmailsListConfigurator {
 public:
  void registerModule(const std::shared_ptr<Container>& container);
};

}  // namespace nimbrel
