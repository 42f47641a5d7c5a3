// SPDX-FileCopyrightText: 2026 The Nimbrel developers
// SPDX-License-Identifier: Apache-2.0

#pragma once

#include "tolvane/Export.h"

#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "tolvane/NetworkManager/LoadError.h"
#include "tolvane/NetworkManager/NetworkManager.h"
#include "tolvane/ServiceAddresses.h"
#include "tolvane/sources/ParcerProtocol.h"

namespace tolvane {

// The number service's JSON API. Each call delivers twice: an empty list at once, then the
// result on the manager's queue. A failed request hands its cause to `failure` (when given)
// just before its second, empty delivery; so does a request that cannot even be started.
class TOLVANE_EXPORT OnlineSimParcer : public ParcerProtocol {
 public:
  // The service's answers, decoded strictly: required keys must be present with their type;
  // optional ones may be absent or null but not of another type.
  struct TelefonList {
    std::optional<std::string> maxDate;
    std::string number;
    std::int64_t country = 0;
    std::string updatedAt;
    std::string dataHumans;
    std::string fullNumber;
    std::string countryText;
    static TelefonList decode(const nlohmann::json& json);
  };
  struct TelefonListResponse {
    std::string response;
    std::vector<TelefonList> numbers;
    static TelefonListResponse decode(const nlohmann::json& json);
  };
  struct MessageData {
    std::optional<std::string> text;
    std::optional<std::string> inNumber;
    std::optional<std::int64_t> myNumber;
    std::optional<std::string> createdAt;
    std::optional<std::string> dataHumans;
    static MessageData decode(const nlohmann::json& json);
  };
  struct MessagesListResponse {
    std::optional<std::int64_t> currentPage;
    std::optional<std::vector<MessageData>> data;
    std::optional<std::string> firstPageUrl;
    std::optional<std::int64_t> from;
    std::optional<std::int64_t> lastPage;
    std::optional<std::string> lastPageUrl;
    std::optional<std::string> nextPageUrl;
    std::optional<std::string> path;
    std::optional<std::int64_t> perPage;
    std::optional<std::string> prevPageUrl;
    std::optional<std::int64_t> to;
    std::optional<std::int64_t> total;
    static MessagesListResponse decode(const nlohmann::json& json);
  };
  struct PhoneMessagesResponse {
    std::optional<std::int64_t> response;
    std::optional<MessagesListResponse> messages;
    static PhoneMessagesResponse decode(const nlohmann::json& json);
  };
  struct PhoneMessageBody {
    std::int64_t page = 1;
    std::string phone;
  };

  OnlineSimParcer();
  // Against the service at `baseUrl` (ending in "/") instead of the configured one.
  explicit OnlineSimParcer(const std::string& baseUrl);

  void parce(const std::string& data, TelefonDataCompletion completion) override;
  void smsParce(const std::string& data, SmsDataCompletion completion) override;
  void parce(const std::string& data, TelefonDataCompletion completion, LoadErrorHandler failure);
  void smsParce(const std::string& data, SmsDataCompletion completion, LoadErrorHandler failure);

  // The records an answer turns into (also used by the command-line tool and fuzzing).
  static TelefonDataList telefonData(const TelefonListResponse& answer);
  static std::vector<SmsData> smsData(const PhoneMessagesResponse& answer);
  // Cleaning of message fields: tags, then the escaped marker "&lt;#&gt;".
  static std::string clean(const std::string& value);

 private:
  std::shared_ptr<NetworkManager> networkManager;
};

TOLVANE_EXPORT void to_json(nlohmann::json& json, const OnlineSimParcer::PhoneMessageBody& body);

}  // namespace tolvane
