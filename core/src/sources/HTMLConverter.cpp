// SPDX-FileCopyrightText: 2026 The Nimbrel developers
// SPDX-License-Identifier: Apache-2.0

#include "tolvane/sources/HTMLConverter.h"

#include <cctype>
#include <mutex>
#include <string_view>

#include "tolvane/platform/Dispatch.h"
#include "tolvane/platform/HttpSession.h"
#include "tolvane/platform/PhoneNumbers.h"
#include "tolvane/platform/Utf8.h"
#include "tolvane/sources/OnlineSimParcer.h"
#include "ReceiveSmsParcer.h"
#include "Sim7Parcer.h"
#include "SmsOnlineParcer.h"

namespace tolvane {

HTMLConverter::HTMLConverter(ServiceAddresses addresses)
    : addresses(std::move(addresses)), networkManager(NetworkManager::create()) {}

std::shared_ptr<HTMLConverter> HTMLConverter::create(ServiceAddresses addresses) {
  return std::shared_ptr<HTMLConverter>(new HTMLConverter(std::move(addresses)));
}

std::shared_ptr<ParcerProtocol> HTMLConverter::makeParcer(ServerType serverType, const ServiceAddresses& addresses) {
  switch (serverType) {
    case ServerType::sim7:
      return std::make_shared<Sim7Parcer>(addresses.sim7Site);
    case ServerType::onlineSim:
      return std::make_shared<OnlineSimParcer>(addresses.onlineSim);
    case ServerType::smsOnline:
      return std::make_shared<SmsOnlineParcer>(addresses.smsOnline);
    case ServerType::receiveSms:
      return std::make_shared<ReceiveSmsParcer>(addresses.receiveSms);
  }
  return std::make_shared<Sim7Parcer>(addresses.sim7Site);
}

namespace {

// Hands the cause to the caller's handler, if any, before the empty delivery that ends the request.
// Whether an answer is a web page at all (it opens a document, its root or its body), whatever
// it lists: an empty page is an answer, noise is not. Looks at the whole answer once.
bool isPage(std::string_view answer) {
  constexpr std::string_view kOpenings[] = {"<!doctype html", "<html", "<body"};
  for (std::size_t at = answer.find('<'); at != std::string_view::npos; at = answer.find('<', at + 1)) {
    for (std::string_view opening : kOpenings) {
      if (answer.size() - at < opening.size()) continue;
      bool same = true;
      for (std::size_t i = 0; i < opening.size() && same; ++i) {
        same = std::tolower(static_cast<unsigned char>(answer[at + i])) == opening[i];
      }
      if (same) return true;
    }
  }
  return false;
}

template <class List>
void deliverFailure(const LoadErrorHandler& failure, const std::function<void(List)>& completion, LoadError error) {
  if (failure) failure(error);
  completion({});
}

}  // namespace

void HTMLConverter::requestTelefonData(ServerType serverType, TelefonDataCompletion completion,
                                       LoadErrorHandler failure) {
  // The scrapers read every listed number with the phone-number library, whose tables take a
  // while to build on first use: they are built while the first listings are downloaded rather
  // than after them.
  static std::once_flag phoneTables;
  std::call_once(phoneTables,
                 [] { platform::Dispatch::global().async([] { platform::PhoneNumbers().mainRegion(1); }); });
  networkManager->setEndpoint(baseUrl(serverType, addresses));
  std::weak_ptr<HTMLConverter> weakSelf = weak_from_this();
  platform::Dispatch::global().async(
      [weakSelf, serverType, addresses = addresses, completion = std::move(completion), failure = std::move(failure)] {
        if (!weakSelf.lock()) {
          completion({});
          return;
        }
        if (serverType == ServerType::onlineSim) {
          OnlineSimParcer(addresses.onlineSim).parce("", completion, failure);
          return;
        }
        ResponseFailure problem;
        auto page = downloadPage(baseUrl(serverType, addresses), problem);
        if (!page) {
          deliverFailure(failure, completion, loadError(caseName(serverType), {}, RequestError{std::move(problem)}));
          return;
        }
        auto answer = std::make_shared<const std::string>(std::move(*page));
        makeParcer(serverType, addresses)
            ->parce(*answer, [answer, serverType, completion, failure](TelefonDataList numbers) {
              if (numbers.empty() && !isPage(*answer)) {
                // Noise or another kind of answer: it says nothing about the source's numbers.
                deliverFailure(
                    failure, completion,
                    loadError(caseName(serverType), {},
                              RequestError{ResponseFailure{NetworkManagerError::responseDataIsNil,
                                                           "not a page of the site", 0, LoadErrorKind::undecodable}}));
                return;
              }
              completion(std::move(numbers));
            });
      });
}

void HTMLConverter::requestSmsData(ServerType serverType, const std::string& url, SmsDataCompletion completion,
                                   LoadErrorHandler failure) {
  std::weak_ptr<HTMLConverter> weakSelf = weak_from_this();
  platform::Dispatch::global().async([weakSelf, serverType, url, addresses = addresses,
                                      completion = std::move(completion), failure = std::move(failure)] {
    if (!weakSelf.lock()) {
      completion({});
      return;
    }
    const std::string item = "messages of " + url;
    auto fail = [&](ResponseFailure problem) {
      deliverFailure(failure, completion, loadError(caseName(serverType), item, RequestError{std::move(problem)}));
    };
    // A page that is not the site's message page (an error page, noise, another layout) says
    // nothing about the number's messages: it cannot be read, which is not "no messages".
    auto notAMessagePage = [] {
      return ResponseFailure{NetworkManagerError::responseDataIsNil, "not a message page of the site", 0,
                             LoadErrorKind::undecodable};
    };
    auto notAPage = [] {
      return ResponseFailure{NetworkManagerError::responseDataIsNil, "not a page address", 0, LoadErrorKind::transport};
    };
    switch (serverType) {
      case ServerType::sim7:
      case ServerType::smsOnline: {
        if (!platform::isValidUrl(url)) return fail(notAPage());
        ResponseFailure problem;
        auto page = downloadPage(url, problem);
        if (!page) return fail(std::move(problem));
        if (serverType == ServerType::sim7 && !Sim7Parcer::isMessagePage(*page)) return fail(notAMessagePage());
        auto answer = std::make_shared<const std::string>(std::move(*page));
        makeParcer(serverType, addresses)
            ->smsParce(*answer, [answer, completion, fail, notAMessagePage](auto messages) {
              if (messages.empty() && !isPage(*answer)) return fail(notAMessagePage());
              completion(std::move(messages));
            });
        return;
      }
      case ServerType::onlineSim:
        OnlineSimParcer(addresses.onlineSim).smsParce(url, completion, failure);
        return;
      case ServerType::receiveSms: {
        // A page that does not arrive gives an empty list, as for the other scraped sources: a
        // completion that never came would keep the whole source out of the numbers list.
        if (!platform::isValidUrl(url)) return fail(notAPage());
        auto session = platform::HttpSession::create(platform::HttpSession::Configuration::ephemeral);
        auto task = session->dataTask(url, [completion, failure, item, notAMessagePage](
                                               std::optional<std::string> body,
                                               std::optional<platform::HttpResponse> response,
                                               std::optional<platform::HttpError> httpError) {
          auto problem = responseFailure(response, httpError);
          if (!problem && body && platform::isValidUtf8(*body)) {
            std::vector<SmsData> read;
            ReceiveSmsParcer().smsParce(*body, [&read](std::vector<SmsData> messages) { read = std::move(messages); });
            if (!read.empty() || isPage(*body)) {
              completion(std::move(read));
              return;
            }
            problem = notAMessagePage();
          }
          if (!problem) {
            problem = ResponseFailure{NetworkManagerError::responseDataIsNil, "not UTF-8 text", 0,
                                      LoadErrorKind::undecodable};
          }
          deliverFailure(failure, completion,
                         loadError(caseName(ServerType::receiveSms), item, RequestError{std::move(*problem)}));
        });
        task->resume();
        return;
      }
    }
    completion({});
  });
}

}  // namespace tolvane
