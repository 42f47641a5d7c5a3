// SPDX-FileCopyrightText: 2026 The Nimbrel developers
// SPDX-License-Identifier: Apache-2.0

// Any bytes as a listing page and as a message page of this source: a list, never a crash.
#include <cstddef>
#include <cstdint>
#include <string>

#include "scraper_fuzzers.h"
#include "sources/SmsOnlineParcer.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const std::string page(reinterpret_cast<const char*>(data), size);
  tolvane::SmsOnlineParcer parcer;
  int calls = 0;
  parcer.parce(page, [&](tolvane::TelefonDataList list) {
    ++calls;
    nimbrel::fuzz::checkNumbers(list, tolvane::ServerType::smsOnline);
  });
  parcer.smsParce(page, [&](std::vector<tolvane::SmsData> list) {
    ++calls;
    if (list.size() > page.size()) std::abort();
  });
  if (calls != 2) std::abort();
  return 0;
}
