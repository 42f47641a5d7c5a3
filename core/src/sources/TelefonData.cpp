// SPDX-FileCopyrightText: 2026 The Nimbrel developers
// SPDX-License-Identifier: Apache-2.0

#include "tolvane/sources/TelefonData.h"

#include "tolvane/platform/PreferencesStore.h"

namespace tolvane {

// The SMS list starts as given; later reads and writes of it go through smsMutex_.
TelefonData::TelefonData(std::string number, std::string country, std::string smsUrl, std::vector<SmsData> smsList,
                         ServerType serverType)
    : number(std::move(number)),
      country(std::move(country)),
      smsUrl(std::move(smsUrl)),
      serverType(serverType),
      smsList_(std::move(smsList)) {}

// Returns a copy made under the lock, so the caller's list is a snapshot that a later setSmsList
// does not change.
std::vector<SmsData> TelefonData::smsList() const {
  std::lock_guard lock(smsMutex_);
  return smsList_;
}

void TelefonData::setSmsList(std::vector<SmsData> list) {
  std::lock_guard lock(smsMutex_);
  smsList_ = std::move(list);
}

std::size_t TelefonData::smsCount() const {
  std::lock_guard lock(smsMutex_);
  return smsList_.size();
}

// Only number, country, SMS address and server type are written; the SMS list is not saved, and
// loadData starts it empty.
void TelefonData::saveData(const TelefonData& data) {
  // One transaction: a crash can never leave a new number beside the old source.
  platform::PreferencesStore::shared(kSuite)->setStrings({{kNumberKey, data.number},
                                                          {kCountryKey, data.country},
                                                          {kSmsUrlKey, data.smsUrl},
                                                          {kServerTypeKey, rawValue(data.serverType)}});
}

// Any missing key reads as an empty string, and a missing or unrecognised server type falls back
// to sim7, so a load always yields an object even when nothing was ever saved.
std::shared_ptr<TelefonData> TelefonData::loadData() {
  const auto store = platform::PreferencesStore::shared(kSuite);
  auto text = [&](const char* key) { return store->stringForKey(key).value_or(""); };
  const auto serverType = serverTypeFromRawValue(text(kServerTypeKey)).value_or(ServerType::sim7);
  return make(text(kNumberKey), text(kCountryKey), text(kSmsUrlKey), {}, serverType);
}

}  // namespace tolvane
