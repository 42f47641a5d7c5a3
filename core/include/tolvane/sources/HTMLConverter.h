// SPDX-FileCopyrightText: 2026 The Nimbrel developers
// SPDX-License-Identifier: Apache-2.0

#pragma once

#include "tolvane/Export.h"

#include <memory>
#include <string>

#include "tolvane/NetworkManager/LoadError.h"
#include "tolvane/NetworkManager/NetworkManager.h"
#include "tolvane/ServiceAddresses.h"
#include "tolvane/sources/ParcerProtocol.h"
#include "tolvane/sources/ServerType.h"

namespace tolvane {

// The one entry point for numbers and messages of any source. Returns at once; the work runs on
// the shared background queue (the receiveSms message pages on an ephemeral session's queue),
// and completions are called there, never on the caller's thread. Every failure ends in an
// empty list; `failure`, when given, first hands over its cause (a transport error, a status
// outside 2xx, an undecodable answer), once, on the same thread. onlineSim delivers twice (an
// empty list, then the result).
class TOLVANE_EXPORT HTMLConverter : public std::enable_shared_from_this<HTMLConverter> {
 public:
  // Asks the sources at `addresses` (the compiled-in ones unless given).
  static std::shared_ptr<HTMLConverter> create(ServiceAddresses addresses = {});

  void requestTelefonData(ServerType serverType, TelefonDataCompletion completion, LoadErrorHandler failure = nullptr);
  void requestSmsData(ServerType serverType, const std::string& url, SmsDataCompletion completion,
                      LoadErrorHandler failure = nullptr);

  // A fresh source implementation for a server type, for the source at `addresses`.
  static std::shared_ptr<ParcerProtocol> makeParcer(ServerType serverType, const ServiceAddresses& addresses = {});

  const NetworkManager& networkManagerForTesting() const { return *networkManager; }

 private:
  explicit HTMLConverter(ServiceAddresses addresses);
  const ServiceAddresses addresses;
  std::shared_ptr<NetworkManager> networkManager;
};

}  // namespace tolvane
