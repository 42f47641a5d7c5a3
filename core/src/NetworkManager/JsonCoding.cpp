// SPDX-FileCopyrightText: 2026 The Nimbrel developers
// SPDX-License-Identifier: Apache-2.0

#include "tolvane/NetworkManager/JsonCoding.h"

namespace tolvane {

namespace json_detail {

// Builds "typeMismatch: expected X, found Y", adding the path when it is not empty, and always
// throws DecodingError, so it never returns.
void typeMismatch(const char* expected, std::string_view path, const nlohmann::json& found) {
  std::string message = std::string("typeMismatch: expected ") + expected + ", found " + found.type_name();
  if (!path.empty()) message += " at \"" + std::string(path) + "\"";
  throw DecodingError(message);
}

}  // namespace json_detail

namespace json_fields {

// A non-object, a missing key and a null value each throw a DecodingError with its own message.
// The returned reference points into `object` and lives only as long as it does.
const nlohmann::json& require(const nlohmann::json& object, const char* key) {
  if (!object.is_object()) json_detail::typeMismatch("Dictionary", "", object);
  auto it = object.find(key);
  if (it == object.end()) throw DecodingError(std::string("keyNotFound: \"") + key + "\"");
  if (it->is_null()) throw DecodingError(std::string("valueNotFound: \"") + key + "\" is null");
  return *it;
}

}  // namespace json_fields

}  // namespace tolvane
