// SPDX-FileCopyrightText: 2026 The Nimbrel developers
// SPDX-License-Identifier: Apache-2.0

#pragma once

#include "tolvane/Export.h"

#include <cstdint>
#include <optional>
#include <stdexcept>
#include <string>
#include <string_view>
#include <vector>

#include <nlohmann/json.hpp>

namespace tolvane {

// A JSON answer that does not have the shape of the record asked for. The message says what is
// wrong and where, like "keyNotFound: \"mailbox\"" or "typeMismatch: expected String at \"id\"".
class TOLVANE_EXPORT DecodingError : public std::runtime_error {
 public:
  using std::runtime_error::runtime_error;
};

// Strict decoding: a required key must be present with exactly its JSON type; "whole number"
// means a JSON integer. A record type opts in with `static T decode(const nlohmann::json&)`.
template <class T>
struct JsonDecoder {
  static T decode(const nlohmann::json& json) { return T::decode(json); }
};

namespace json_detail {
[[noreturn]] TOLVANE_EXPORT void typeMismatch(const char* expected, std::string_view path, const nlohmann::json& found);
}

template <>
struct JsonDecoder<std::string> {
  static std::string decode(const nlohmann::json& json) {
    if (!json.is_string()) json_detail::typeMismatch("String", "", json);
    return json.get<std::string>();
  }
};

template <>
struct JsonDecoder<std::int64_t> {
  static std::int64_t decode(const nlohmann::json& json) {
    if (!json.is_number_integer()) json_detail::typeMismatch("Int", "", json);
    if (json.is_number_unsigned() && json.get<std::uint64_t>() > static_cast<std::uint64_t>(INT64_MAX)) {
      json_detail::typeMismatch("Int", "", json);
    }
    return json.get<std::int64_t>();
  }
};

template <>
struct JsonDecoder<bool> {
  static bool decode(const nlohmann::json& json) {
    if (!json.is_boolean()) json_detail::typeMismatch("Bool", "", json);
    return json.get<bool>();
  }
};

template <>
struct JsonDecoder<nlohmann::json> {
  static nlohmann::json decode(const nlohmann::json& json) { return json; }
};

template <class T>
struct JsonDecoder<std::vector<T>> {
  static std::vector<T> decode(const nlohmann::json& json) {
    if (!json.is_array()) json_detail::typeMismatch("Array", "", json);
    std::vector<T> out;
    out.reserve(json.size());
    for (std::size_t i = 0; i < json.size(); ++i) {
      try {
        out.push_back(JsonDecoder<T>::decode(json[i]));
      } catch (const DecodingError& e) {
        throw DecodingError(std::string(e.what()) + " in element " + std::to_string(i));
      }
    }
    return out;
  }
};

// Parses bytes and decodes them; any failure is a DecodingError.
template <class T>
T decodeJson(std::string_view bytes) {
  auto json = nlohmann::json::parse(bytes, nullptr, false);
  if (json.is_discarded()) throw DecodingError("dataCorrupted: The given data was not valid JSON.");
  return JsonDecoder<T>::decode(json);
}

// Field access for decode functions.
namespace json_fields {

TOLVANE_EXPORT const nlohmann::json& require(const nlohmann::json& object, const char* key);

template <class T>
T required(const nlohmann::json& object, const char* key) {
  const auto& value = require(object, key);
  try {
    return JsonDecoder<T>::decode(value);
  } catch (const DecodingError& e) {
    throw DecodingError(std::string(e.what()) + " at \"" + key + "\"");
  }
}

// Absent or null gives no value; any other value must have the type.
template <class T>
std::optional<T> optional(const nlohmann::json& object, const char* key) {
  if (!object.is_object()) json_detail::typeMismatch("Dictionary", "", object);
  auto it = object.find(key);
  if (it == object.end() || it->is_null()) return std::nullopt;
  try {
    return JsonDecoder<T>::decode(*it);
  } catch (const DecodingError& e) {
    throw DecodingError(std::string(e.what()) + " at \"" + key + "\"");
  }
}

}  // namespace json_fields

}  // namespace tolvane
