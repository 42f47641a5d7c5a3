// SPDX-FileCopyrightText: 2026 The Nimbrel developers
// SPDX-License-Identifier: Apache-2.0

#pragma once

#include "tolvane/Export.h"

#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "tolvane/sources/SmsData.h"
#include "tolvane/sources/TelefonData.h"

namespace tolvane {

using TelefonDataList = std::vector<std::shared_ptr<TelefonData>>;
using TelefonDataCompletion = std::function<void(TelefonDataList)>;
using SmsDataCompletion = std::function<void(std::vector<SmsData>)>;

// A number source. Implementations are reference objects created fresh for each request.
class TOLVANE_EXPORT ParcerProtocol {
 public:
  virtual ~ParcerProtocol() = default;

  // `data` is the source's listing page (or text the source ignores).
  virtual void parce(const std::string& data, TelefonDataCompletion completion) = 0;
  // `data` is one number's message page (or, for the API source, the number's smsUrl).
  virtual void smsParce(const std::string& data, SmsDataCompletion completion) = 0;
};

}  // namespace tolvane
