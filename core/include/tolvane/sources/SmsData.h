#pragma once

#include <string>

namespace tolvane {

// One received SMS, as its source shows it.
struct SmsData {
  std::string sender;
  std::string text;
};

}  // namespace tolvane
