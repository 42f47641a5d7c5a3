// SPDX-FileCopyrightText: 2026 The Nimbrel developers
// SPDX-License-Identifier: Apache-2.0

// The number service client: strict decoding of its answers and what they turn into.
#include <gtest/gtest.h>

#include "tolvane/NetworkManager/JsonCoding.h"
#include "tolvane/sources/OnlineSimParcer.h"
#include "tolvane/support/StringHelpers.h"

namespace tolvane {
namespace {

using P = OnlineSimParcer;

// Decodes the JSON as a number list and converts it with telefonData inside one try block, so a
// DecodingError from either step gives nullopt; the cases below read an empty optional as "does
// not decode".
std::optional<TelefonDataList> numbersFrom(const std::string& json) {
  try {
    return P::telefonData(decodeJson<P::TelefonListResponse>(json));
  } catch (const DecodingError&) {
    return std::nullopt;
  }
}

// Does the same for a message list: a DecodingError from decoding or from smsData becomes nullopt
// rather than a partial list.
std::optional<std::vector<SmsData>> messagesFrom(const std::string& json) {
  try {
    return P::smsData(decodeJson<P::PhoneMessagesResponse>(json));
  } catch (const DecodingError&) {
    return std::nullopt;
  }
}

// `extra` is spliced in just before the closing brace, so it must begin with a comma. `country` is
// inserted as raw JSON: the default 7 is a number, while "\"7\"" makes it a string and "7.5" a
// float, which is how the cases build bad entries.
std::string entry(const std::string& extra = "", const std::string& country = "7") {
  return R"({"number":"9161234567","country":)" + country +
         R"(,"updated_at":"t","data_humans":"1 minute ago","full_number":"+79161234567","country_text":"Russia")" +
         extra + "}";
}

TEST(OnlineSimParcer, NumberListDecodingIsStrict) {
  struct Case {
    const char* name;
    std::string json;
    // Any negative count means numbersFrom must return nullopt; only -1 is used.
    int count;  // -1: does not decode
  };
  // Here "response" must be the string "1" (a number fails), and "maxdate" may be missing, null or
  // text but not a number. The country must be an integer from 1 to 999: 0, -5, 1000 and 7.5 fail,
  // 380 passes. Every failing entry makes the whole list fail, not just its own entry.
  const Case cases[] = {
      {"plain", R"({"response":"1","numbers":[)" + entry() + "]}", 1},
      {"maxdate null", R"({"response":"1","numbers":[)" + entry(R"(,"maxdate":null)") + "]}", 1},
      {"maxdate text", R"({"response":"1","numbers":[)" + entry(R"(,"maxdate":"x")") + "]}", 1},
      {"maxdate of another type", R"({"response":"1","numbers":[)" + entry(R"(,"maxdate":5)") + "]}", -1},
      {"empty list", R"({"response":"1","numbers":[]})", 0},
      {"response as number", R"({"response":1,"numbers":[]})", -1},
      {"one bad entry fails all", R"({"response":"1","numbers":[)" + entry() + "," + entry("", "\"7\"") + "]}", -1},
      {"country as float", R"({"response":"1","numbers":[)" + entry("", "7.5") + "]}", -1},
      {"missing country_text",
       R"({"response":"1","numbers":[{"number":"1","country":7,"updated_at":"t","data_humans":"d","full_number":"+7"}]})",
       -1},
      {"empty number",
       R"({"response":"1","numbers":[{"number":"","country":7,"updated_at":"t","data_humans":"d","full_number":"+7916","country_text":"R"}]})",
       -1},
      {"empty full number",
       R"({"response":"1","numbers":[{"number":"916","country":7,"updated_at":"t","data_humans":"d","full_number":"","country_text":"R"}]})",
       -1},
      {"negative country", R"({"response":"1","numbers":[)" + entry("", "-5") + "]}", -1},
      {"country zero", R"({"response":"1","numbers":[)" + entry("", "0") + "]}", -1},
      {"country beyond calling codes", R"({"response":"1","numbers":[)" + entry("", "1000") + "]}", -1},
      {"three-digit country", R"({"response":"1","numbers":[)" + entry("", "380") + "]}", 1},
      {"an unusable entry fails all", R"({"response":"1","numbers":[)" + entry() + "," + entry("", "-5") + "]}", -1},
      {"not an object", "[]", -1},
      {"not JSON", "<html>", -1},
      {"truncated", R"({"response":"1","numbers":[)", -1},
  };
  for (const auto& c : cases) {
    const auto numbers = numbersFrom(c.json);
    // A case that must not decode has nothing further to check.
    if (c.count < 0) {
      EXPECT_FALSE(numbers) << c.name;
      continue;
    }
    ASSERT_TRUE(numbers) << c.name;
    EXPECT_EQ(static_cast<int>(numbers->size()), c.count) << c.name;
  }
  // Safe to dereference because the "plain" case above already asserted that the same JSON
  // decodes.
  const auto one = *numbersFrom(R"({"response":"1","numbers":[)" + entry() + "]}");
  // The record's number is full_number with its "+", its country is the integer country as text,
  // and smsUrl holds the bare "number" field.
  EXPECT_EQ(one[0]->number, "+79161234567");
  EXPECT_EQ(one[0]->country, "7");
  EXPECT_EQ(one[0]->smsUrl, "9161234567");
  EXPECT_EQ(one[0]->serverType, ServerType::onlineSim);
}

TEST(OnlineSimParcer, MessageListDecodingAndCleaning) {
  struct Case {
    const char* name;
    std::string json;
    std::vector<std::pair<std::string, std::string>> expected;
    // Defaults to true, so only the cases that set it false expect the whole answer to fail
    // decoding.
    bool decodes = true;
  };
  // Unlike the number list, "response" here must be a number or null, and a string fails. Tags and
  // the "&lt;#&gt;" marker are removed but other entities stay: "<b>Word</b> &lt;#&gt; 12" gives
  // "Word  12", with the spaces on both sides of the marker kept. An entry missing its sender or
  // its text is dropped without failing the list. A wrongly typed optional or paging field fails
  // the whole answer.
  const Case cases[] = {
      {"cleaned",
       R"({"response":1,"messages":{"data":[{"text":"<b>Word</b> &lt;#&gt; 12","in_number":"<span>Bank</span>"}]}})",
       {{"Bank", "Word  12"}}},
      {"entries without sender or text are skipped",
       R"({"messages":{"data":[{"text":"a","in_number":null},{"text":"b"},{"in_number":"c"},{"text":"d","in_number":"e"}]}})",
       {{"e", "d"}}},
      {"no messages", R"({"response":1})", {}},
      {"no data", R"({"response":1,"messages":{"current_page":1}})", {}},
      {"all null", R"({"response":null,"messages":{"data":null,"next_page_url":null}})", {}},
      {"response as text", R"({"response":"1","messages":{"data":[]}})", {}, false},
      {"bad optional field", R"({"messages":{"data":[{"text":"a","in_number":"b","my_number":"12"}]}})", {}, false},
      {"bad paging field", R"({"messages":{"total":"3","data":[]}})", {}, false},
      {"entities stay", R"({"messages":{"data":[{"text":" a &amp; b ","in_number":"x"}]}})", {{"x", " a &amp; b "}}},
  };
  for (const auto& c : cases) {
    const auto messages = messagesFrom(c.json);
    // A mismatch in whether the answer decoded stops the case before its messages are compared.
    ASSERT_EQ(messages.has_value(), c.decodes) << c.name;
    if (!messages) continue;
    ASSERT_EQ(messages->size(), c.expected.size()) << c.name;
    for (std::size_t i = 0; i < messages->size(); ++i) {
      EXPECT_EQ((*messages)[i].sender, c.expected[i].first) << c.name;
      EXPECT_EQ((*messages)[i].text, c.expected[i].second) << c.name;
    }
  }
}

TEST(OnlineSimParcer, AMessageCarriesTheTimeTheServiceGivesIt) {
  const auto messages =
      messagesFrom(R"({"messages":{"data":[{"text":"a","in_number":"x","created_at":"2024-05-17 23:59:11"},)"
                   R"({"text":"b","in_number":"x","created_at":"just now"},{"text":"c","in_number":"x"}]}})");
  ASSERT_TRUE(messages);
  ASSERT_EQ(messages->size(), 3u);
  // The expected time is whatever formatDate gives for the same text. The next line makes sure
  // that this is an actual time, so the comparison is not two empty values.
  EXPECT_EQ((*messages)[0].receivedAt, formatDate("2024-05-17 23:59:11"));
  EXPECT_TRUE((*messages)[0].receivedAt);
  EXPECT_FALSE((*messages)[1].receivedAt);  // a time that does not read is none, not now
  // A message without created_at has no time either.
  EXPECT_FALSE((*messages)[2].receivedAt);
}

}  // namespace
}  // namespace tolvane
