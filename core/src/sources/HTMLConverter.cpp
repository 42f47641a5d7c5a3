#include "tolvane/sources/HTMLConverter.h"

#include "tolvane/platform/Dispatch.h"
#include "tolvane/platform/HttpSession.h"
#include "tolvane/platform/Utf8.h"
#include "tolvane/sources/OnlineSimParcer.h"
#include "ReceiveSmsParcer.h"
#include "Sim7Parcer.h"
#include "SmsOnlineParcer.h"

namespace tolvane {

HTMLConverter::HTMLConverter() : networkManager(NetworkManager::create()) {}

std::shared_ptr<HTMLConverter> HTMLConverter::create() { return std::shared_ptr<HTMLConverter>(new HTMLConverter()); }

std::shared_ptr<ParcerProtocol> HTMLConverter::makeParcer(ServerType serverType) {
  switch (serverType) {
    case ServerType::sim7: return std::make_shared<Sim7Parcer>();
    case ServerType::onlineSim: return std::make_shared<OnlineSimParcer>();
    case ServerType::smsOnline: return std::make_shared<SmsOnlineParcer>();
    case ServerType::receiveSms: return std::make_shared<ReceiveSmsParcer>();
  }
  return std::make_shared<Sim7Parcer>();
}

void HTMLConverter::requestTelefonData(ServerType serverType, TelefonDataCompletion completion) {
  networkManager->setEndpoint(rawValue(serverType));
  std::weak_ptr<HTMLConverter> weakSelf = weak_from_this();
  platform::Dispatch::global().async([weakSelf, serverType, completion = std::move(completion)] {
    if (!weakSelf.lock()) {
      completion({});
      return;
    }
    auto parcer = makeParcer(serverType);
    if (serverType == ServerType::onlineSim) {
      parcer->parce("", completion);
      return;
    }
    auto page = platform::downloadString(rawValue(serverType));
    if (!page) {
      completion({});
      return;
    }
    parcer->parce(*page, completion);
  });
}

void HTMLConverter::requestSmsData(ServerType serverType, const std::string& url, SmsDataCompletion completion) {
  std::weak_ptr<HTMLConverter> weakSelf = weak_from_this();
  platform::Dispatch::global().async([weakSelf, serverType, url, completion = std::move(completion)] {
    if (!weakSelf.lock()) {
      completion({});
      return;
    }
    switch (serverType) {
      case ServerType::sim7:
      case ServerType::smsOnline: {
        if (!platform::isValidUrl(url)) {
          completion({});
          return;
        }
        auto page = platform::downloadString(url);
        if (!page) {
          completion({});
          return;
        }
        makeParcer(serverType)->smsParce(*page, completion);
        return;
      }
      case ServerType::onlineSim:
        makeParcer(serverType)->smsParce(url, completion);
        return;
      case ServerType::receiveSms: {
        // A page that does not arrive gives an empty list, as for the other scraped sources: a
        // completion that never came would keep the whole source out of the numbers list.
        if (!platform::isValidUrl(url)) {
          completion({});
          return;
        }
        auto session = platform::HttpSession::create(platform::HttpSession::Configuration::ephemeral);
        auto task = session->dataTask(url, [completion](std::optional<std::string> body,
                                                        std::optional<platform::HttpResponse>,
                                                        std::optional<platform::HttpError>) {
          if (!body || !platform::isValidUtf8(*body)) {
            completion({});
            return;
          }
          ReceiveSmsParcer().smsParce(*body, completion);
        });
        task->resume();
        return;
      }
    }
    completion({});
  });
}

}  // namespace tolvane
