// SPDX-FileCopyrightText: 2026 The Nimbrel developers
// SPDX-License-Identifier: Apache-2.0

#pragma once

// The mail service's request bodies and answers. Private to the mail client (and its tests).

#include <cstdint>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "tolvane/NetworkManager/JsonCoding.h"

namespace tolvane::mail_detail {

struct RandomEmailsBody {
  std::string action = "genRandomMailbox";
  std::int64_t count = 5;
};

struct GetMessageBody {
  std::string action = "getMessages";
  std::string login;
  std::string domain;
};

struct ReadMessageBody {
  std::int64_t id = 0;
  std::string action = "readMessage";
  std::string login;
  std::string domain;
};

inline void to_json(nlohmann::json& j, const RandomEmailsBody& b) { j = {{"action", b.action}, {"count", b.count}}; }
inline void to_json(nlohmann::json& j, const GetMessageBody& b) {
  j = {{"action", b.action}, {"login", b.login}, {"domain", b.domain}};
}
inline void to_json(nlohmann::json& j, const ReadMessageBody& b) {
  j = {{"id", b.id}, {"action", b.action}, {"login", b.login}, {"domain", b.domain}};
}

// One entry of a mailbox listing. Every field is required.
struct MessageResponse {
  std::int64_t id = 0;
  std::string from;
  std::string subject;
  std::string date;

  static MessageResponse decode(const nlohmann::json& json) {
    using json_fields::required;
    return {required<std::int64_t>(json, "id"), required<std::string>(json, "from"),
            required<std::string>(json, "subject"), required<std::string>(json, "date")};
  }
};

// One full message. Every field is required, the unused ones too.
struct ReadMessageResponse {
  struct Attachment {
    std::string filename;
    std::string contentType;
    std::int64_t size = 0;

    static Attachment decode(const nlohmann::json& json) {
      using json_fields::required;
      return {required<std::string>(json, "filename"), required<std::string>(json, "contentType"),
              required<std::int64_t>(json, "size")};
    }
  };

  std::int64_t id = 0;
  std::string from;
  std::string subject;
  std::string date;
  std::vector<Attachment> attachments;
  std::string body;
  std::string textBody;
  std::string htmlBody;
  // The service answers a message it cannot give with a JSON string saying why ("Message not
  // found") instead of the message.
  std::optional<std::string> refusal;

  static ReadMessageResponse decode(const nlohmann::json& json) {
    using json_fields::required;
    if (json.is_string()) {
      ReadMessageResponse out;
      out.refusal = json.get<std::string>();
      return out;
    }
    return {required<std::int64_t>(json, "id"),
            required<std::string>(json, "from"),
            required<std::string>(json, "subject"),
            required<std::string>(json, "date"),
            required<std::vector<Attachment>>(json, "attachments"),
            required<std::string>(json, "body"),
            required<std::string>(json, "textBody"),
            required<std::string>(json, "htmlBody"),
            std::nullopt};
  }
};

}  // namespace tolvane::mail_detail
