// SPDX-FileCopyrightText: 2026 The Nimbrel developers
// SPDX-License-Identifier: Apache-2.0

#include "tolvane/sources/OnlineSimParcer.h"

#include "PageCutting.h"
#include "tolvane/support/StringHelpers.h"

namespace tolvane {

using json_fields::optional;
using json_fields::required;

OnlineSimParcer::TelefonList OnlineSimParcer::TelefonList::decode(const nlohmann::json& json) {
  TelefonList out;
  out.maxDate = optional<std::string>(json, "maxdate");
  out.number = required<std::string>(json, "number");
  out.country = required<std::int64_t>(json, "country");
  out.updatedAt = required<std::string>(json, "updated_at");
  out.dataHumans = required<std::string>(json, "data_humans");
  out.fullNumber = required<std::string>(json, "full_number");
  out.countryText = required<std::string>(json, "country_text");
  // A number the user cannot be shown or asked for messages is no number: it fails like any
  // entry that does not decode.
  if (out.number.empty()) throw DecodingError("dataCorrupted: empty number at \"number\"");
  if (out.fullNumber.empty()) throw DecodingError("dataCorrupted: empty number at \"full_number\"");
  // Calling codes have one to three digits, so 0, a negative value or 1000 is refused; telefonData
  // later turns an accepted code such as 44 into the text "44".
  if (out.country < 1 || out.country > 999) {
    throw DecodingError("dataCorrupted: no country calling code at \"country\"");
  }
  return out;
}

OnlineSimParcer::TelefonListResponse OnlineSimParcer::TelefonListResponse::decode(const nlohmann::json& json) {
  TelefonListResponse out;
  out.response = required<std::string>(json, "response");
  // Each element of "numbers" goes through TelefonList::decode, so its empty-number and country
  // checks apply to every listed entry.
  out.numbers = required<std::vector<TelefonList>>(json, "numbers");
  return out;
}

// Every field is optional here; smsData later drops any message that lacks its text or its sender.
OnlineSimParcer::MessageData OnlineSimParcer::MessageData::decode(const nlohmann::json& json) {
  MessageData out;
  out.text = optional<std::string>(json, "text");
  out.inNumber = optional<std::string>(json, "in_number");
  out.myNumber = optional<std::int64_t>(json, "my_number");
  out.createdAt = optional<std::string>(json, "created_at");
  out.dataHumans = optional<std::string>(json, "data_humans");
  return out;
}

OnlineSimParcer::MessagesListResponse OnlineSimParcer::MessagesListResponse::decode(const nlohmann::json& json) {
  MessagesListResponse out;
  out.currentPage = optional<std::int64_t>(json, "current_page");
  // When "data" is absent, smsData yields an empty list rather than a failure.
  out.data = optional<std::vector<MessageData>>(json, "data");
  out.firstPageUrl = optional<std::string>(json, "first_page_url");
  out.from = optional<std::int64_t>(json, "from");
  out.lastPage = optional<std::int64_t>(json, "last_page");
  out.lastPageUrl = optional<std::string>(json, "last_page_url");
  out.nextPageUrl = optional<std::string>(json, "next_page_url");
  out.path = optional<std::string>(json, "path");
  out.perPage = optional<std::int64_t>(json, "per_page");
  out.prevPageUrl = optional<std::string>(json, "prev_page_url");
  out.to = optional<std::int64_t>(json, "to");
  out.total = optional<std::int64_t>(json, "total");
  return out;
}

OnlineSimParcer::PhoneMessagesResponse OnlineSimParcer::PhoneMessagesResponse::decode(const nlohmann::json& json) {
  PhoneMessagesResponse out;
  out.response = optional<std::int64_t>(json, "response");
  out.messages = optional<MessagesListResponse>(json, "messages");
  return out;
}

void to_json(nlohmann::json& json, const OnlineSimParcer::PhoneMessageBody& body) {
  // The message request body is {"page": <page>, "phone": <phone>}.
  json = nlohmann::json{{"page", body.page}, {"phone", body.phone}};
}

// Uses the raw value of ServerType::onlineSim as the endpoint.
OnlineSimParcer::OnlineSimParcer() : OnlineSimParcer(rawValue(ServerType::onlineSim)) {}

OnlineSimParcer::OnlineSimParcer(const std::string& baseUrl) : networkManager(NetworkManager::create()) {
  networkManager->setEndpoint(baseUrl);
}

std::string OnlineSimParcer::clean(const std::string& value) { return page_text::removeTagsAndMarker(value); }

// Fills each TelefonData from the full number, the country code as decimal text and the short
// number; the fourth argument stays empty.
TelefonDataList OnlineSimParcer::telefonData(const TelefonListResponse& answer) {
  TelefonDataList out;
  out.reserve(answer.numbers.size());
  for (const auto& entry : answer.numbers) {
    out.push_back(
        TelefonData::make(entry.fullNumber, std::to_string(entry.country), entry.number, {}, ServerType::onlineSim));
  }
  return out;
}

std::vector<SmsData> OnlineSimParcer::smsData(const PhoneMessagesResponse& answer) {
  std::vector<SmsData> out;
  if (!answer.messages || !answer.messages->data) return out;
  for (const auto& message : *answer.messages->data) {
    if (!message.text || !message.inNumber) continue;
    // The page code is read from the raw text before clean strips its tags and marker, so markup
    // around the code is still seen by pageCode.
    SmsData sms{clean(*message.inNumber), clean(*message.text), std::make_optional(page_text::pageCode(*message.text))};
    // The service's "yyyy-MM-dd HH:mm:ss", read like the mail service's dates.
    if (message.createdAt) sms.receivedAt = formatDate(*message.createdAt);
    out.push_back(std::move(sms));
  }
  return out;
}

namespace {

// Every failure is reported under the onlineSim source name; the number list passes an empty item,
// a message request passes "messages of <phone>".
LoadError failureOf(const std::string& item, const std::optional<RequestError>& error) {
  return loadError(caseName(ServerType::onlineSim), item, error);
}

// Starts a created task after the empty first delivery, which is made before the task starts so
// that a fast answer can never arrive first and be replaced by it. A task that cannot start
// still delivers its second, empty list with the cause, so nobody waits for it.
template <class T, class List>
void start(const RequestTask<T>& task, const std::function<void(List)>& completion, const LoadErrorHandler& failure,
           const std::string& item) {
  // The caller therefore always gets two deliveries: this empty one first, then either the task's
  // result or, when the task cannot run, a second empty list.
  completion({});
  if (task.run()) return;
  // This cause is built directly, not via loadError, because no RequestError exists for a task
  // that never ran.
  if (failure) failure(LoadError{caseName(ServerType::onlineSim), item, "the request cannot be formed"});
  completion({});
}

}  // namespace

void OnlineSimParcer::parce(const std::string& data, TelefonDataCompletion completion) {
  parce(data, std::move(completion), nullptr);
}

void OnlineSimParcer::smsParce(const std::string& data, SmsDataCompletion completion) {
  smsParce(data, std::move(completion), nullptr);
}

void OnlineSimParcer::parce(const std::string&, TelefonDataCompletion completion, LoadErrorHandler failure) {
  // The data argument is unused: the free list is fetched by the endpoint name alone.
  Request request(Request::RestType::get, "getFreePhoneList", std::nullopt);
  auto task = networkManager->createTask<TelefonListResponse>(
      request, [completion, failure](std::optional<TelefonListResponse> answer, std::optional<RequestError> error) {
        // The failure handler hears of the cause only when no answer decoded; the completion runs
        // either way, so a waiting caller is always released.
        if (!answer && failure) failure(failureOf({}, error));
        completion(answer ? telefonData(*answer) : TelefonDataList{});
      });
  start(task, completion, failure, {});
}

void OnlineSimParcer::smsParce(const std::string& data, SmsDataCompletion completion, LoadErrorHandler failure) {
  BodyRequest<PhoneMessageBody> request(Request::RestType::get, "getFreeMessageList", std::nullopt,
                                        PhoneMessageBody{1, data});
  const std::string item = "messages of " + data;
  auto task = networkManager->createTask<PhoneMessagesResponse>(
      request,
      [completion, failure, item](std::optional<PhoneMessagesResponse> answer, std::optional<RequestError> error) {
        if (!answer && failure) failure(failureOf(item, error));
        // An empty list means either a failed request or a number with no usable messages; only
        // the failure handler tells these apart.
        completion(answer ? smsData(*answer) : std::vector<SmsData>{});
      });
  start(task, completion, failure, item);
}

}  // namespace tolvane
