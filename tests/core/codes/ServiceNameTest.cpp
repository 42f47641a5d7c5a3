// SPDX-FileCopyrightText: 2026 The Nimbrel developers
// SPDX-License-Identifier: Apache-2.0

#include "tolvane/codes/ServiceName.h"

#include <gtest/gtest.h>

#include <chrono>
#include <cstdio>
#include <string>

#include "ServiceCases.h"

namespace {

using tolvane::serviceKey;
using tolvane::serviceName;

std::string shown(const std::optional<std::string>& name) { return name ? "\"" + *name + "\"" : "none"; }

// The scored set: at least 95 % named right, and a name never made up where the message gives
// none (a wrong name files a code under a service the user never used).
TEST(ServiceName, NamesTheServiceOfTheScoredMessagesInEveryLanguage) {
  int right = 0, total = 0, madeUp = 0;
  std::string wrong;
  for (const auto& c : tolvane::testing::kServiceCases) {
    const auto found = serviceName(c.sender, c.text);
    ++total;
    const bool ok = c.service ? found == std::optional<std::string>(c.service) : !found;
    if (ok) {
      ++right;
      continue;
    }
    if (!c.service) ++madeUp;
    wrong += std::string("  [") + c.language + "] " + c.sender + " | " + c.text + " -> " + shown(found) +
             " (expected " + (c.service ? c.service : "none") + ")\n";
  }
  std::printf("service naming: %d of %d right\n%s", right, total, wrong.c_str());
  EXPECT_EQ(madeUp, 0) << wrong;
  EXPECT_GE(right * 100, total * 95) << right << " of " << total << " right:\n" << wrong;
}

// A mail: its sender's display name, else its subject, else its body, else its domain.
TEST(ServiceName, AMailIsNamedByItsSenderSubjectBodyOrDomain) {
  struct Case {
    const char* sender;
    const char* subject;
    const char* body;
    const char* service;
  };
  const Case cases[] = {
      {"LoopChat <noreply@loopchat.example>", "Your code", "482913", "LoopChat"},
      {"\"Fernway Team\" <hello@fernway.example>", "Welcome", "Hi", "Fernway"},
      {"noreply@mail.example", "Your Quillo verification code", "Use 482913", "Quillo"},
      {"noreply@mail.example", "Verify your address", "<p>Your <b>Orbitly</b> code is 5106</p>", "Orbitly"},
      {"no-reply@accounts.zentrio.example", "Verify your email", "Click the link below.", "zentrio"},
      {"service@brambleby.co.uk", "Hello", "Welcome aboard.", "brambleby"},
      {"Support <support@mail.example>", "Your code", "482913", nullptr},
      {"LoopChat Security <security@loopchat.example>", "Sign-in", "Code 4410", "LoopChat"},
      {"noreply@localhost", "Your code", "482913", nullptr},
  };
  for (const auto& c : cases) {
    const tolvane::EmailsData::EmailData mail(1, c.sender, std::chrono::system_clock::now(), c.subject, c.body);
    const auto found = serviceName(mail);
    if (c.service) {
      EXPECT_EQ(found, std::optional<std::string>(c.service)) << c.sender << " | " << c.subject;
    } else {
      EXPECT_FALSE(found) << c.sender << " -> " << *found;
    }
  }
}

// Names of one service group under one key, whatever the case and spacing; other services do not.
TEST(ServiceName, TheKeyGroupsOneServiceWhateverItsCaseAndSpacing) {
  for (const char* name : {"LoopChat", "Loop Chat", "LOOPCHAT", "loop-chat", "Loop.Chat", " loop_chat "}) {
    EXPECT_EQ(serviceKey(name), "loopchat") << name;
  }
  EXPECT_EQ(serviceKey("Straße"), serviceKey("STRASSE"));
  EXPECT_EQ(serviceKey("Ωmega"), serviceKey("ωMEGA"));
  EXPECT_NE(serviceKey("LoopChat"), serviceKey("LoopChats"));
  EXPECT_EQ(serviceKey(""), "");
}

// Whatever the input, the answer comes in time linear in what is read, and a name stays short.
TEST(ServiceName, LongAndHostileTextsGiveABoundedAnswer) {
  const std::string brackets(200000, '[');
  const std::string colons = std::string(100000, 'A') + ":" + std::string(100000, '1');
  std::string words;
  for (int i = 0; i < 20000; ++i) words += "Code Quillo ";
  const std::string notUtf8 = "Your \xff\xfe LoopChat code is 4829";
  for (const auto& text : {brackets, colons, words, notUtf8}) {
    const auto found = serviceName("", text);
    if (found) EXPECT_LE(found->size(), 80u);
  }
  EXPECT_EQ(serviceName("", words), std::optional<std::string>("Quillo"));
  EXPECT_EQ(serviceName(std::string(5000, 'x'), ""), std::nullopt);
}

}  // namespace
