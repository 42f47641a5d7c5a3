// SPDX-FileCopyrightText: 2026 The Nimbrel developers
// SPDX-License-Identifier: Apache-2.0

// Number sources from the command line: parse saved pages, or load live through HTMLConverter.
#include <chrono>
#include <condition_variable>
#include <deque>
#include <functional>
#include <filesystem>
#include <fstream>
#include <iostream>
#include <iterator>
#include <mutex>
#include <optional>
#include <sstream>

#include "Commands.h"
#include "HistoryCommands.h"
#include "LoadFailures.h"
#include "MessageJson.h"
#include "tolvane/NetworkManager/JsonCoding.h"
#include "tolvane/platform/HttpSession.h"
#include "tolvane/sources/HTMLConverter.h"
#include "tolvane/sources/OnlineSimParcer.h"
#include "tolvane/sources/SourceStatus.h"

namespace tolvane::cli {

namespace {

// The API source answers at most once more after its first, empty delivery; its requests time
// out (after 60 s unless --timeout says otherwise), so a second delivery that has not come a
// little after that never will.
std::chrono::milliseconds secondDeliveryLimit() { return platform::requestTimeout() + std::chrono::seconds(5); }

// Reads a whole input, but never more than the network layer would accept as an answer: a page
// that could not have been downloaded is refused rather than read without end.
struct Input {
  std::optional<std::string> text;
  std::string problem;  // why there is no text
};

Input readAll(std::istream& in) {
  const std::size_t limit = platform::responseSizeLimit();
  std::string text;
  char buffer[64 * 1024];
  while (in.read(buffer, sizeof buffer) || in.gcount() > 0) {
    if (text.size() + static_cast<std::size_t>(in.gcount()) > limit) {
      return {std::nullopt, "is larger than the limit of " + std::to_string(limit) + " bytes"};
    }
    text.append(buffer, static_cast<std::size_t>(in.gcount()));
  }
  if (in.bad()) return {std::nullopt, "cannot be read"};
  return {std::move(text), {}};
}

Input readInput(const std::string& path) {
  if (path == "-") return readAll(std::cin);
  // A folder opens like a file but cannot be read; only regular files and pipes are input.
  std::error_code error;
  if (std::filesystem::is_directory(path, error)) return {std::nullopt, "cannot be read"};
  std::ifstream file(path, std::ios::binary);
  if (!file) return {std::nullopt, "cannot be read"};
  return readAll(file);
}

// Live answers carry each message's verification code (or null); parsed pages keep their keys.
enum class WithCode { no, yes };

nlohmann::ordered_json messagesJson(const std::vector<SmsData>& list, WithCode withCode = WithCode::no) {
  nlohmann::ordered_json out = nlohmann::ordered_json::array();
  for (const auto& sms : list) {
    out.push_back(withCode == WithCode::yes ? smsJson(sms)
                                            : nlohmann::ordered_json{{"sender", sms.sender}, {"text", sms.text}});
  }
  return out;
}

nlohmann::ordered_json numberJson(const TelefonData& data, bool withMessages) {
  nlohmann::ordered_json out = {{"number", data.number},
                                {"country", data.country},
                                {"smsUrl", data.smsUrl},
                                {"serverType", caseName(data.serverType)}};
  if (withMessages) out["smsList"] = messagesJson(data.smsList(), WithCode::yes);
  return out;
}

std::optional<ServerType> sourceNamed(const std::string& name) { return serverTypeFromCaseName(name); }

std::string sourceNames() { return "sim7, onlineSim, smsOnline, receiveSms"; }

// tolvane parse SOURCE numbers|messages [FILE]
int parse(ServerType source, bool numbers, const std::string& path) {
  const std::string inputName = path == "-" ? std::string("standard input") : path;
  const auto read = readInput(path);
  if (!read.text) return fail(inputName + " " + read.problem);
  const auto& input = read.text;

  if (source == ServerType::onlineSim) {
    // The page is the service's answer; print what its second delivery would carry.
    try {
      if (numbers) {
        auto answer = decodeJson<OnlineSimParcer::TelefonListResponse>(*input);
        nlohmann::ordered_json out = nlohmann::ordered_json::array();
        for (const auto& data : OnlineSimParcer::telefonData(answer)) out.push_back(numberJson(*data, false));
        printJson(out);
      } else {
        printJson(messagesJson(OnlineSimParcer::smsData(decodeJson<OnlineSimParcer::PhoneMessagesResponse>(*input))));
      }
    } catch (const DecodingError& error) {
      // Unreadable input, not an empty list.
      return fail(inputName + " is not an answer of onlineSim: " + error.what());
    }
    return 0;
  }

  auto parcer = HTMLConverter::makeParcer(source, serviceAddresses());
  if (numbers) {
    TelefonDataList result;
    parcer->parce(*input, [&result](TelefonDataList list) { result = std::move(list); });
    nlohmann::ordered_json out = nlohmann::ordered_json::array();
    for (const auto& data : result) out.push_back(numberJson(*data, false));
    printJson(out);
  } else {
    std::vector<SmsData> result;
    parcer->smsParce(*input, [&result](std::vector<SmsData> list) { result = std::move(list); });
    printJson(messagesJson(result));
  }
  return 0;
}

// Collects the deliveries of asynchronous requests; the last delivery of each one wins.
template <class T>
class Deliveries : public std::enable_shared_from_this<Deliveries<T>> {
 public:
  // Deliveries expected for a request of `source`: the API source delivers twice.
  static int expected(ServerType source) { return deliveriesPerRequest(source); }

  std::size_t add(int expectedCount) {
    std::lock_guard lock(mutex_);
    slots_.push_back(Slot{expectedCount, 0, {}});
    return slots_.size() - 1;
  }
  std::function<void(T)> completion(std::size_t slot) {
    // Shared, so that a delivery after the wait gave up still finds the collection alive.
    return [self = this->shared_from_this(), slot](T value) {
      std::lock_guard lock(self->mutex_);
      self->slots_[slot].value = std::move(value);
      if (++self->slots_[slot].received == 1) ++self->answered_;
      if (self->onAnswer_) self->onAnswer_(self->answered_, self->slots_.size());
      self->changed_.notify_all();
    };
  }
  // Called with the number of requests answered (at least once) and of all, at every delivery.
  void onAnswer(std::function<void(std::size_t answered, std::size_t all)> hook) {
    std::lock_guard lock(mutex_);
    onAnswer_ = std::move(hook);
  }
  // Waits until every request delivered all it should, or its last chance passed.
  void wait() {
    std::unique_lock lock(mutex_);
    const auto deadline = std::chrono::steady_clock::now() + secondDeliveryLimit();
    changed_.wait(lock, [this] {
      for (const auto& slot : slots_) {
        if (slot.received == 0) return false;
      }
      return true;
    });
    changed_.wait_until(lock, deadline, [this] {
      for (const auto& slot : slots_) {
        if (slot.received < slot.expected) return false;
      }
      return true;
    });
  }
  T take(std::size_t slot) {
    std::lock_guard lock(mutex_);
    return std::move(slots_[slot].value);
  }
  // Every delivery the request should make has come.
  bool complete(std::size_t slot) {
    std::lock_guard lock(mutex_);
    return slots_[slot].received >= slots_[slot].expected;
  }

 private:
  struct Slot {
    int expected;
    int received;
    T value;
  };
  std::mutex mutex_;
  std::condition_variable changed_;
  std::deque<Slot> slots_;
  std::size_t answered_ = 0;
  std::function<void(std::size_t, std::size_t)> onAnswer_;
};

}  // namespace

std::vector<std::shared_ptr<TelefonData>> loadNumbers(std::vector<ServerType> sources, LoadFailures& failures) {
  if (sources.empty()) sources = ServerTypeDataProvider::standard().serverTypes;
  // Each number's messages go into the history as they come, while the others are still loading
  // (the history writes what came meanwhile together). A delivery after the wait gave up on it is
  // dropped.
  struct Recording {
    std::mutex mutex;
    bool open = true;
  };
  const auto history = MessageHistory::shared();
  auto recording = std::make_shared<Recording>();

  auto converter = HTMLConverter::create(serviceAddresses());
  const std::string sourcesAsked = std::to_string(sources.size());
  Progress progress("0 of " + sourcesAsked + " sources answered");
  const auto show = progress.updater();
  // Each source's outcome is kept for `tolvane status` and the application's Sources.
  auto statusStore = std::make_shared<SourceStatusStore>();
  auto lists = std::make_shared<Deliveries<TelefonDataList>>();
  lists->onAnswer([show, sourcesAsked](std::size_t answered, std::size_t) {
    show(std::to_string(answered) + " of " + sourcesAsked + " sources answered");
  });
  std::vector<std::size_t> listSlots;
  std::vector<SourceLoadProbe> probes;
  for (auto source : sources) {
    listSlots.push_back(lists->add(Deliveries<TelefonDataList>::expected(source)));
    probes.emplace_back(statusStore, source);
    converter->requestTelefonData(source, lists->completion(listSlots.back()),
                                  probes.back().handler(failures.handler()));
  }
  lists->wait();

  std::vector<TelefonDataList> found;
  auto messages = std::make_shared<Deliveries<std::vector<SmsData>>>();
  messages->onAnswer([show, sourcesAsked](std::size_t answered, std::size_t all) {
    show(sourcesAsked + " sources answered, " + std::to_string(answered) + " of " + std::to_string(all) +
         " numbers with messages");
  });
  std::vector<std::pair<std::shared_ptr<TelefonData>, std::size_t>> pending;
  for (std::size_t i = 0; i < sources.size(); ++i) {
    const bool complete = lists->complete(listSlots[i]);
    found.push_back(lists->take(listSlots[i]));
    if (complete) {
      probes[i].finished(found.back().size());
    } else {
      probes[i].timedOut();
    }
    for (const auto& data : found.back()) {
      const std::size_t slot = messages->add(Deliveries<std::vector<SmsData>>::expected(data->serverType));
      pending.emplace_back(data, slot);
      auto deliver = [history, recording, data, delivered = messages->completion(slot)](std::vector<SmsData> list) {
        if (!list.empty()) {
          auto entries =
              MessageHistory::entriesOf(TelefonData(data->number, data->country, data->smsUrl, list, data->serverType));
          std::lock_guard lock(recording->mutex);
          if (recording->open) history->record(std::move(entries));
        }
        delivered(std::move(list));
      };
      converter->requestSmsData(data->serverType, data->smsUrl, std::move(deliver), failures.handler());
    }
  }
  messages->wait();
  {
    std::lock_guard lock(recording->mutex);
    recording->open = false;
  }
  history->flush();
  for (auto& [data, slot] : pending) data->setSmsList(messages->take(slot));

  std::vector<std::shared_ptr<TelefonData>> numbers;
  for (const auto& list : found) numbers.insert(numbers.end(), list.begin(), list.end());
  return numbers;
}

namespace {

// tolvane numbers [SOURCE...] [--service NAME]
int numbersCommand(std::vector<ServerType> sources, const std::string& service) {
  LoadFailures failures;
  const auto numbers = loadNumbers(std::move(sources), failures);
  // What could be read is printed; what could not is named on standard error and fails the run.
  nlohmann::ordered_json out = nlohmann::ordered_json::array();
  if (!service.empty()) {
    out = numbersWithService(numbers, service, [](const TelefonData& data) { return numberJson(data, true); });
  } else {
    for (const auto& data : numbers) out.push_back(numberJson(*data, true));
  }
  printJson(out);
  return failures.report();
}

// tolvane messages SOURCE SMSURL
int messagesCommand(ServerType source, const std::string& smsUrl) {
  checkNumberPage(source, smsUrl);
  auto converter = HTMLConverter::create(serviceAddresses());
  auto messages = std::make_shared<Deliveries<std::vector<SmsData>>>();
  const std::size_t slot = messages->add(Deliveries<std::vector<SmsData>>::expected(source));
  LoadFailures failures;
  converter->requestSmsData(source, smsUrl, messages->completion(slot), failures.handler());
  messages->wait();
  const auto list = messages->take(slot);
  // The number is not named here: the history files the messages under the one it knows for the page.
  recordInHistory(MessageHistory::entriesOf(TelefonData("", "", smsUrl, list, source)));
  printJson(messagesJson(list, WithCode::yes));
  return failures.report();
}

}  // namespace

void checkNumberPage(ServerType source, const std::string& smsUrl) {
  const auto& addresses = serviceAddresses();
  // The source whose address starts the URL, the longest address first (one may lie inside another).
  std::optional<ServerType> owner;
  std::size_t longest = 0;
  for (auto candidate : kAllServerTypes) {
    for (const auto& field : ServiceAddresses::fields()) {
      const std::string name = field.name;
      if (name == caseName(candidate) || (candidate == ServerType::sim7 && name == "sim7Site")) {
        const std::string& base = addresses.*field.member;
        if (base.size() > longest && smsUrl.rfind(base, 0) == 0) {
          owner = candidate;
          longest = base.size();
        }
      }
    }
  }
  if (owner && *owner != source) {
    throw WrongUsage{"SMSURL: '" + smsUrl + "' is a number of " + caseName(*owner) + ", not of " + caseName(source)};
  }
}

Check sourceName() {
  return [](const std::string& name) -> std::string {
    return sourceNamed(name) ? "" : "unknown source '" + name + "' (one of " + sourceNames() + ")";
  };
}

void addNumberCommands(Command app, int& status) {
  // The parsed arguments live as long as the parser's callbacks that read them.
  struct Arguments {
    std::string source;
    std::string kind;
    std::string file = "-";
    std::vector<std::string> sources;
    std::string smsUrl;
    std::string service;
  };
  auto args = std::make_shared<Arguments>();

  auto parseCmd = app.subcommand("parse", "parse a saved page or answer of a source");
  parseCmd.option("SOURCE", args->source, "sim7, onlineSim, smsOnline or receiveSms").required().check(sourceName());
  parseCmd.option("KIND", args->kind, "numbers (the listing) or messages (one number's page)")
      .required()
      .check([](const std::string& kind) -> std::string {
        return kind == "numbers" || kind == "messages" ? "" : "expected 'numbers' or 'messages', not '" + kind + "'";
      });
  parseCmd.option("FILE", args->file, "the saved page; standard input when - or absent");
  parseCmd.callback(
      [&status, args] { status = parse(*sourceNamed(args->source), args->kind == "numbers", args->file); });

  auto numbersCmd = app.subcommand("numbers", "load the sources' numbers, each with its messages");
  numbersCmd.option("SOURCE", args->sources, "the sources to load (all four when none is named)").check(sourceName());
  numbersCmd
      .option("--service", args->service,
              "only the numbers whose messages name this service (case and spacing do not count), most recently "
              "seen first")
      .typeName("NAME");
  addRequestTimeoutOption(numbersCmd);
  numbersCmd.callback([&status, args] {
    std::vector<ServerType> sources;
    for (const auto& name : args->sources) sources.push_back(*sourceNamed(name));
    status = numbersCommand(std::move(sources), args->service);
  });

  auto messagesCmd = app.subcommand("messages", "load one number's messages");
  messagesCmd.option("SOURCE", args->source, "the number's source").required().check(sourceName());
  messagesCmd.option("SMSURL", args->smsUrl, "the number's smsUrl, as 'numbers' prints it").required();
  addRequestTimeoutOption(messagesCmd);
  messagesCmd.callback([&status, args] { status = messagesCommand(*sourceNamed(args->source), args->smsUrl); });
}

}  // namespace tolvane::cli
