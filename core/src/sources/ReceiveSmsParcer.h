#pragma once

#include "tolvane/sources/ParcerProtocol.h"

namespace tolvane {

// The fixed-list source: its numbers are built in; only the message pages are scraped.
class ReceiveSmsParcer : public ParcerProtocol {
 public:
  ReceiveSmsParcer() = default;

  // Ignores `data`; always the same 24 numbers, created fresh.
  void parce(const std::string& data, TelefonDataCompletion completion) override;
  void smsParce(const std::string& data, SmsDataCompletion completion) override;
};

}  // namespace tolvane
