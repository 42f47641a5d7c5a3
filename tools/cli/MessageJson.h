// SPDX-FileCopyrightText: 2026 The Nimbrel developers
// SPDX-License-Identifier: Apache-2.0

#pragma once

#include <chrono>
#include <string>

#include <nlohmann/json.hpp>

#include "tolvane/mail/EmailsData.h"
#include "tolvane/sources/SmsData.h"

// The JSON of one received message as the live commands print it, with its verification code
// (or null) under "code".
namespace tolvane::cli {

nlohmann::ordered_json smsJson(const SmsData& sms);
// id, sender, date (ISO 8601, local time), subject, message (the body as served), code.
nlohmann::ordered_json mailJson(const EmailsData::EmailData& mail);

// ISO 8601 in the local time zone, e.g. 2021-03-04T05:06:07+01:00.
std::string isoDate(std::chrono::system_clock::time_point at);

}  // namespace tolvane::cli
