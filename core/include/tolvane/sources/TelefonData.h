// SPDX-FileCopyrightText: 2026 The Nimbrel developers
// SPDX-License-Identifier: Apache-2.0

#pragma once

#include "tolvane/Export.h"

#include <memory>
#include <mutex>
#include <string>
#include <vector>

#include "tolvane/sources/ServerType.h"
#include "tolvane/sources/SmsData.h"

namespace tolvane {

// One public phone number of a source. Shared by reference between the numbers list, its cells
// and the messages screen. The message list is written from completion threads while screens
// read it, so it is only reached through smsList()/setSmsList(), which copy under a lock.
class TOLVANE_EXPORT TelefonData {
 public:
  static constexpr const char* kSuite = "group.quarrow.nimbrel";
  static constexpr const char* kNumberKey = "kTelefonDataNumber";
  static constexpr const char* kCountryKey = "kTelefonDataCountry";
  static constexpr const char* kSmsUrlKey = "kTelefonDataSmsUrl";
  static constexpr const char* kServerTypeKey = "kTelefonDataServerType";

  TelefonData(std::string number, std::string country, std::string smsUrl, std::vector<SmsData> smsList,
              ServerType serverType);

  static std::shared_ptr<TelefonData> make(std::string number, std::string country, std::string smsUrl,
                                           std::vector<SmsData> smsList, ServerType serverType) {
    return std::make_shared<TelefonData>(std::move(number), std::move(country), std::move(smsUrl), std::move(smsList),
                                         serverType);
  }

  // The one saved (favourite) number, in the app-group preferences suite.
  static void saveData(const TelefonData& data);
  static std::shared_ptr<TelefonData> loadData();

  std::string number;
  std::string country;
  std::string smsUrl;
  ServerType serverType;

  std::vector<SmsData> smsList() const;
  void setSmsList(std::vector<SmsData> list);
  std::size_t smsCount() const;

 private:
  mutable std::mutex smsMutex_;
  std::vector<SmsData> smsList_;
};

}  // namespace tolvane
