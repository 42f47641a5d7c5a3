// SPDX-FileCopyrightText: 2026 The Nimbrel developers
// SPDX-License-Identifier: Apache-2.0

#pragma once

#include <memory>

#include "nimbrel/mail/MainEmailsProtocols.h"
#include "nimbrel/common/Container.h"

namespace nimbrel {

class MainEmailsRouter : public MainEmailsRouterProtocol {
 public:
  std::shared_ptr<Container> container;

  // Pushes a fresh messages screen for the mailbox on the mailboxes tab's navigation stack.
  void openMailbox(const EmailsData& record) override;
};

class MainEmailsConfigurator {
 public:
  void registerModule(const std::shared_ptr<Container>& container);
};

}  // namespace nimbrel
