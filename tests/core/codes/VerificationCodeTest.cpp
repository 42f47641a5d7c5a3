// SPDX-FileCopyrightText: 2026 The Nimbrel developers
// SPDX-License-Identifier: Apache-2.0

#include "tolvane/codes/VerificationCode.h"

#include <string>

#include <gtest/gtest.h>

#include "CodeCases.h"

namespace tolvane {
namespace {

using testing::CodeCase;
using testing::kCodeCases;

std::string show(const std::optional<std::string>& code) { return code ? "\"" + *code + "\"" : "none"; }

class RealWorldMessages : public ::testing::TestWithParam<CodeCase> {};

TEST_P(RealWorldMessages, GiveTheCodeAPersonWouldType) {
  const CodeCase& c = GetParam();
  const auto expected = c.code ? std::optional<std::string>(c.code) : std::nullopt;
  EXPECT_EQ(show(verificationCode(std::string_view(c.text))), show(expected)) << "[" << c.language << "] " << c.text;
}

INSTANTIATE_TEST_SUITE_P(PerLanguage, RealWorldMessages, ::testing::ValuesIn(kCodeCases),
                         [](const ::testing::TestParamInfo<CodeCase>& info) {
                           return std::string(info.param.language) + "_" + std::to_string(info.index) +
                                  (info.param.code ? "_code" : "_none");
                         });

// The shapes, each with the place that makes it a code or not.
TEST(VerificationCode, ShapesAndTheirSurroundings) {
  struct Case {
    const char* text;
    const char* code;
  } cases[] = {
      {"code 1234", "1234"},
      {"code 123", nullptr},        // too short
      {"code 123456789", nullptr},  // too long: a phone or account number
      {"code 12 34 56", "123456"},  // equal groups
      {"code 12-34-567", nullptr},  // unequal hyphen groups: a phone number
      {"code: 2019", "2019"},       // a year-like code right after its keyword
      {"In 2019 we sent you a code", nullptr},
      {"code 10:45", nullptr},       // a time
      {"code 12.05.2024", nullptr},  // a date
      {"code $4500", nullptr},       // an amount
      {"code 4500 €", nullptr},
      {"code 4500%", nullptr},
      {"code +49301234", nullptr},  // a phone number
      {"code #45001", nullptr},     // a reference
      {"code ID-45001", nullptr},
      {"AB-1234-CD code", nullptr},  // part of a longer identifier
      {"code https://x.test/verify/482913", nullptr},
      {"code http://x.test/?c=482913&u=1", nullptr},
      {"code for user482913@mail.test", nullptr},
      {"code at www.x482913.test", nullptr},
      {"code x.test/482913", nullptr},
      {"code: ready", nullptr},  // a lower-case word is no code
      {"code: READY", "READY"},  // capitals right after the keyword are
      {"your code is READY now", nullptr},
      {"code 128GB", nullptr},         // a quantity
      {"promo code 482913", nullptr},  // a longer word hides "code"
      {"barcode 48291377", nullptr},
      {"order 4821, code 7713", "7713"},  // the nearest word decides
      {"code 7713, order 4821", "7713"},
      {"Код 4821", "4821"},
      {"ＣＯＤＥ：４８２１", "4821"},  // full-width forms
      {"verification\xC2\xA0"
       "code\xC2\xA0"
       "4821",
       "4821"},  // no-break spaces
      {"", nullptr},
      {"\xFF\xFE code 4821 \xC3", "4821"},  // invalid UTF-8 around it
  };
  for (const auto& c : cases) {
    const auto expected = c.code ? std::optional<std::string>(c.code) : std::nullopt;
    EXPECT_EQ(show(verificationCode(std::string_view(c.text))), show(expected)) << c.text;
  }
}

TEST(VerificationCode, SmsAndMail) {
  EXPECT_EQ(show(verificationCode(SmsData{"Quillo", "Your Quillo code is 318274"})), "\"318274\"");
  EXPECT_EQ(show(verificationCode(SmsData{"Code 9999", "See you at 8"})), "none") << "the sender is no message text";

  using Mail = EmailsData::EmailData;
  const auto at = std::chrono::system_clock::time_point{};
  // The subject alone.
  EXPECT_EQ(show(verificationCode(Mail(1, "a@b.test", at, "Your Fernway code: 661204", "Hello"))), "\"661204\"");
  // The body's text, not its markup: the digits in the link and the colour are no code.
  const char* html =
      "<table><tr><td style=\"color:#123456\"><p>Hi,</p><p>your verification code is <b>730 118</b>.</p>"
      "<a href=\"https://acme.test/confirm?token=99887766\">Confirm</a></td></tr></table>";
  EXPECT_EQ(show(verificationCode(Mail(2, "a@b.test", at, "Confirm your address", html))), "\"730118\"");
  const char* newsletter =
      "<p>Our 2025 collection is here. Order before 12/01 and save 20%. Call 0800 123 4567.</p>"
      "<img src=\"https://acme.test/i/482913.png\">";
  EXPECT_EQ(show(verificationCode(Mail(3, "a@b.test", at, "News from Acme", newsletter))), "none");
}

// Long and hostile texts end with an answer: the scanner does a bounded amount of work per
// character, whatever the text repeats.
TEST(VerificationCode, HostileTextsEnd) {
  const std::string pieces[] = {"code ", "1 ", "@", "http://", "12-", "G-", "验证码", "a", "-", ". ", "\xE2"};
  for (const auto& piece : pieces) {
    std::string text;
    while (text.size() < 400000) text += piece;
    EXPECT_EQ(show(verificationCode(text)), "none") << piece;
  }
  std::string many;
  while (many.size() < 400000) many += "order 12345 ";
  EXPECT_EQ(show(verificationCode(many + "code 7713")), "\"7713\"");
}

}  // namespace
}  // namespace tolvane
