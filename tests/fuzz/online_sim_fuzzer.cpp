// SPDX-FileCopyrightText: 2026 The Nimbrel developers
// SPDX-License-Identifier: Apache-2.0

// Any bytes as the number service's two answers: decoded records or a DecodingError, never a
// crash or another exception.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string_view>

#include "tolvane/NetworkManager/JsonCoding.h"
#include "scraper_fuzzers.h"
#include "tolvane/sources/OnlineSimParcer.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const std::string_view bytes(reinterpret_cast<const char*>(data), size);
  using tolvane::OnlineSimParcer;
  try {
    auto list = OnlineSimParcer::telefonData(tolvane::decodeJson<OnlineSimParcer::TelefonListResponse>(bytes));
    nimbrel::fuzz::checkNumbers(list, tolvane::ServerType::onlineSim);
  } catch (const tolvane::DecodingError&) {
  }
  try {
    (void)OnlineSimParcer::smsData(tolvane::decodeJson<OnlineSimParcer::PhoneMessagesResponse>(bytes));
  } catch (const tolvane::DecodingError&) {
  }
  return 0;
}
