// SPDX-FileCopyrightText: 2026 The Nimbrel developers
// SPDX-License-Identifier: Apache-2.0

#include "tolvane/NetworkManager/JsonCoding.h"

#include <gtest/gtest.h>

using namespace tolvane;

namespace {

struct Item {
  std::string id;
  std::int64_t count;
  std::optional<std::string> note;

  static Item decode(const nlohmann::json& json) {
    return {json_fields::required<std::string>(json, "id"), json_fields::required<std::int64_t>(json, "count"),
            json_fields::optional<std::string>(json, "note")};
  }
};

}  // namespace

TEST(JsonCoding, DecodesStrictlyAndSaysWhatIsWrong) {
  auto items = decodeJson<std::vector<Item>>(R"([{"id":"a","count":1},{"id":"b","count":2,"note":null},
                                                 {"id":"c","count":3,"note":"n"}])");
  ASSERT_EQ(items.size(), 3u);
  EXPECT_FALSE(items[1].note);
  EXPECT_EQ(items[2].note, "n");

  struct Case {
    const char* json;
    const char* message;
  };
  const Case failures[] = {
      {R"({"count":1})", "keyNotFound: \"id\""},
      {R"({"id":1,"count":1})", "typeMismatch: expected String, found number at \"id\""},
      {R"({"id":"a","count":1.5})", "typeMismatch: expected Int, found number at \"count\""},
      {R"({"id":"a","count":"1"})", "typeMismatch: expected Int, found string at \"count\""},
      {R"({"id":"a","count":1,"note":5})", "typeMismatch: expected String, found number at \"note\""},
      {R"({"id":null,"count":1})", "valueNotFound: \"id\" is null"},
      {R"([1])", "typeMismatch: expected Dictionary, found array"},
      {R"({"id":"a",)", "dataCorrupted: The given data was not valid JSON."},
      {"", "dataCorrupted: The given data was not valid JSON."},
  };
  for (const auto& c : failures) {
    try {
      decodeJson<Item>(c.json);
      ADD_FAILURE() << "decoded " << c.json;
    } catch (const DecodingError& e) {
      EXPECT_EQ(std::string(e.what()), c.message) << c.json;
    }
  }
  // One bad element fails the whole list.
  EXPECT_THROW(decodeJson<std::vector<Item>>(R"([{"id":"a","count":1},{"id":"b"}])"), DecodingError);
}
