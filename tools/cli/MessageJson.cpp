// SPDX-FileCopyrightText: 2026 The Nimbrel developers
// SPDX-License-Identifier: Apache-2.0

#include "MessageJson.h"

#include <ctime>

#include "tolvane/codes/VerificationCode.h"

namespace tolvane::cli {

namespace {

// An absent code becomes JSON null rather than being left out, so "code" is in every message's
// object.
nlohmann::ordered_json codeJson(const std::optional<std::string>& code) {
  return code ? nlohmann::ordered_json(*code) : nlohmann::ordered_json(nullptr);
}

}  // namespace

nlohmann::ordered_json smsJson(const SmsData& sms) {
  return {{"sender", sms.sender}, {"text", sms.text}, {"code", codeJson(verificationCode(sms))}};
}

nlohmann::ordered_json mailJson(const EmailsData::EmailData& mail) {
  return {{"id", mail.id},           {"sender", mail.sender},   {"date", isoDate(mail.date)},
          {"subject", mail.subject}, {"message", mail.message}, {"code", codeJson(verificationCode(mail))}};
}

std::string isoDate(std::chrono::system_clock::time_point at) {
  const std::time_t t = std::chrono::system_clock::to_time_t(at);
  std::tm local{};
  // localtime_r converts to the local time zone without using the shared buffer of std::localtime.
  localtime_r(&t, &local);
  char buffer[40];
  std::strftime(buffer, sizeof buffer, "%Y-%m-%dT%H:%M:%S%z", &local);
  std::string text = buffer;
  // %z yields "+0100"; putting ":" before its last two characters turns that into "+01:00", as ISO
  // 8601 writes it.
  if (text.size() >= 5) text.insert(text.size() - 2, ":");
  return text;
}

}  // namespace tolvane::cli
