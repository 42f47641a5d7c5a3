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

// Each class of message that used to go wrong, one table each.
TEST(VerificationCode, EveryClassOfMessage) {
  for (const auto& codeClass : testing::kCodeClasses) {
    for (const CodeCase& c : codeClass.cases) {
      const auto expected = c.code ? std::optional<std::string>(c.code) : std::nullopt;
      EXPECT_EQ(show(verificationCode(std::string_view(c.text))), show(expected))
          << codeClass.name << ": [" << c.language << "] " << c.text;
    }
  }
}

// The text of a record whose lines the cleaning joined: a digit run glued to the word after it
// never gives a code with letters; where the word after it starts a new sentence, the digits
// are the code.
TEST(VerificationCode, GluedLinesNeverGiveLetters) {
  for (const CodeCase& c : testing::kGluedLineCases) {
    std::string glued;
    for (const char ch : std::string_view(c.text)) {
      if (ch != '\n' && ch != '\r') glued += ch;
    }
    const auto code = verificationCode(glued);
    if (code) {
      EXPECT_EQ(code->find_first_not_of("0123456789"), std::string::npos) << glued << " -> " << *code;
    }
    if (c.code && glued.find(std::string(c.code) + "Valid") != std::string::npos) {
      EXPECT_EQ(show(code), show(std::string(c.code))) << glued;
    }
  }
  EXPECT_EQ(show(verificationCode("Code: 139268Действителен 5 минут")), "\"139268\"");
  EXPECT_EQ(show(verificationCode("Code: 5913valid for 5 minutes")), "\"5913\"");
  EXPECT_EQ(show(verificationCode("code 7Hq4Zr")), "\"7Hq4Zr\"");  // letters and digits mixed: a code
}

// Only a bounded prefix of a text is read: a code past it is not found, one before it is.
TEST(VerificationCode, OnlyABoundedPrefixIsRead) {
  std::string text = "Your code is 482913. ";
  while (text.size() < 3 * kCodeTextBytes) text += "Thanks for using our service. ";
  EXPECT_EQ(show(verificationCode(text)), "\"482913\"");
  EXPECT_EQ(show(verificationCode(text + " code 7731")), "\"482913\"");
  std::string late(kCodeTextBytes, ' ');
  EXPECT_EQ(show(verificationCode(late + "code 7731")), "none");
  // A cut never splits a number into a shorter one.
  std::string edge(kCodeTextBytes - 10, 'a');
  edge += " code 123456789012";  // cut after "1234" without the step back to the space
  EXPECT_EQ(show(verificationCode(edge)), "none");
}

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
  const std::string pieces[] = {"code ", "1 ", "@",  "http://",  "12-",         "G-",   "验证码",
                                "a",     "-",  ". ", "\xE2",     "1234'ab ",    "AB1-", "5913Valid",
                                "Min. ", "% ", "۵",  "Q8W-2ZT-", "\xE2\x80\x8C"};
  for (const auto& piece : pieces) {
    std::string text;
    while (text.size() < 400000) text += piece;
    EXPECT_EQ(show(verificationCode(text)), "none") << piece;
  }
  // Many other numbers before the code, as far as the search reads.
  std::string many;
  while (many.size() + 32 < kCodeTextBytes) many += "order 12345 ";
  EXPECT_EQ(show(verificationCode(many + "code 7713")), "\"7713\"");
}

}  // namespace
}  // namespace tolvane
