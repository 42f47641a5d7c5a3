#pragma once

#include "tolvane/platform/PhoneNumbers.h"
#include "tolvane/sources/ParcerProtocol.h"

namespace tolvane {

// The link-list source: number links paired by order with "N hours ago" indications; message
// pages are a table read two cells at a time.
class Sim7Parcer : public ParcerProtocol {
 public:
  static constexpr std::size_t kMaxMessages = 16;

  Sim7Parcer() = default;

  void parce(const std::string& data, TelefonDataCompletion completion) override;
  void smsParce(const std::string& data, SmsDataCompletion completion) override;

 private:
  platform::PhoneNumbers phoneNumberKit;
};

}  // namespace tolvane
