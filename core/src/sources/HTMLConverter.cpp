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

namespace {

// Hands the cause to the caller's handler, if any, before the empty delivery that ends the request.
template <class List>
void deliverFailure(const LoadErrorHandler& failure, const std::function<void(List)>& completion, LoadError error) {
  if (failure) failure(error);
  completion({});
}

}  // namespace

void HTMLConverter::requestTelefonData(ServerType serverType, TelefonDataCompletion completion,
                                       LoadErrorHandler failure) {
  networkManager->setEndpoint(rawValue(serverType));
  std::weak_ptr<HTMLConverter> weakSelf = weak_from_this();
  platform::Dispatch::global().async([weakSelf, serverType, completion = std::move(completion),
                                      failure = std::move(failure)] {
    if (!weakSelf.lock()) {
      completion({});
      return;
    }
    if (serverType == ServerType::onlineSim) {
      OnlineSimParcer().parce("", completion, failure);
      return;
    }
    std::string cause;
    auto page = platform::downloadString(rawValue(serverType), &cause);
    if (!page) {
      deliverFailure(failure, completion, LoadError{caseName(serverType), {}, cause});
      return;
    }
    makeParcer(serverType)->parce(*page, completion);
  });
}

void HTMLConverter::requestSmsData(ServerType serverType, const std::string& url, SmsDataCompletion completion,
                                   LoadErrorHandler failure) {
  std::weak_ptr<HTMLConverter> weakSelf = weak_from_this();
  platform::Dispatch::global().async([weakSelf, serverType, url, completion = std::move(completion),
                                      failure = std::move(failure)] {
    if (!weakSelf.lock()) {
      completion({});
      return;
    }
    const LoadError error{caseName(serverType), "messages of " + url, {}};
    auto fail = [&](std::string cause) {
      auto withCause = error;
      withCause.cause = std::move(cause);
      deliverFailure(failure, completion, std::move(withCause));
    };
    switch (serverType) {
      case ServerType::sim7:
      case ServerType::smsOnline: {
        if (!platform::isValidUrl(url)) return fail("not a page address");
        std::string cause;
        auto page = platform::downloadString(url, &cause);
        if (!page) return fail(cause);
        makeParcer(serverType)->smsParce(*page, completion);
        return;
      }
      case ServerType::onlineSim:
        OnlineSimParcer().smsParce(url, completion, failure);
        return;
      case ServerType::receiveSms: {
        // A page that does not arrive gives an empty list, as for the other scraped sources: a
        // completion that never came would keep the whole source out of the numbers list.
        if (!platform::isValidUrl(url)) return fail("not a page address");
        auto session = platform::HttpSession::create(platform::HttpSession::Configuration::ephemeral);
        auto task = session->dataTask(url, [completion, failure, error](std::optional<std::string> body,
                                                                        std::optional<platform::HttpResponse> response,
                                                                        std::optional<platform::HttpError> httpError) {
          auto withCause = error;
          if (auto problem = responseFailure(response, httpError)) {
            withCause.cause = problem->cause;
          } else if (!body || !platform::isValidUtf8(*body)) {
            withCause.cause = "not UTF-8 text";
          } else {
            ReceiveSmsParcer().smsParce(*body, completion);
            return;
          }
          deliverFailure(failure, completion, std::move(withCause));
        });
        task->resume();
        return;
      }
    }
    completion({});
  });
}

}  // namespace tolvane
