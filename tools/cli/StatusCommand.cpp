// SPDX-FileCopyrightText: 2026 The Nimbrel developers
// SPDX-License-Identifier: Apache-2.0

// tolvane status [SOURCE...]: loads each source's numbers now (or, with --recorded, only reads
// what earlier loads kept) and prints how every source fares; exit 1 when a source is down.
#include <chrono>
#include <atomic>
#include <functional>
#include <mutex>

#include <nlohmann/json.hpp>

#include "Commands.h"
#include "MessageJson.h"
#include "OneLoad.h"
#include "tolvane/platform/HttpSession.h"
#include "tolvane/sources/HTMLConverter.h"
#include "tolvane/sources/SourceStatus.h"

namespace tolvane::cli {

namespace {

using json = nlohmann::ordered_json;

// A whole load gives up a little after the requests' own time-out and the service's second
// delivery.
std::chrono::milliseconds loadLimit() { return platform::requestTimeout() + std::chrono::seconds(10); }

// A missing time becomes JSON null rather than an absent key, so every entry carries the same
// keys.
json timeJson(const std::optional<SourceStatus::TimePoint>& at) { return at ? json(isoDate(*at)) : json(nullptr); }

// Down outranks any recorded success, and a source that is not down and has never succeeded is
// "unknown" rather than "up".
const char* stateName(const SourceStatus& status) {
  if (status.isDown()) return "down";
  return status.lastSuccess ? "up" : "unknown";
}

// One object per source with its keys in this fixed order, since the JSON type is ordered;
// lastError and durationMs are null when nothing was recorded for them.
json statusJson(const SourceStatus& status) {
  return {{"source", caseName(status.source)},
          {"status", stateName(status)},
          {"lastSuccess", timeJson(status.lastSuccess)},
          {"lastError", status.lastErrorAt ? json{{"at", isoDate(*status.lastErrorAt)},
                                                  {"kind", status.lastErrorKind},
                                                  {"message", status.lastError}}
                                           : json(nullptr)},
          {"durationMs", status.lastDuration ? json(status.lastDuration->count()) : json(nullptr)}};
}

using Show = std::function<void(const std::string&)>;

std::string answeredText(std::size_t answered, std::size_t all) {
  return std::to_string(answered) + " of " + std::to_string(all) + " sources answered";
}

// `deliver`, counting the request's first answer into `answered` for the progress line.
template <class T>
std::function<void(T)> counting(std::function<void(T)> deliver, std::shared_ptr<std::atomic<std::size_t>> answered,
                                std::size_t all, Show show) {
  // The once_flag is shared by every copy of the returned function, so a completion called several
  // times for one request moves the count on only once; `answered` is shared by all sources,
  // giving lines such as "2 of 4 sources answered".
  return [deliver = std::move(deliver), answered, all, show, first = std::make_shared<std::once_flag>()](T value) {
    // Incrementing the shared atomic gives each first answer its own number even when answers come
    // in from different threads.
    std::call_once(*first, [&] { show(answeredText(++*answered, all)); });
    deliver(std::move(value));
  };
}

// With load false nothing is requested, and only what the store already holds is reported.
int statusCommand(const std::vector<ServerType>& sources, bool load) {
  auto store = std::make_shared<SourceStatusStore>();
  if (load) {
    // Every source at once; each probe records its source's outcome.
    auto converter = HTMLConverter::create(serviceAddresses());
    Progress progress(answeredText(0, sources.size()));
    std::vector<std::pair<std::shared_ptr<OneLoad<TelefonDataList>>, SourceLoadProbe>> loads;
    // One deadline for all sources, fixed before the first request, so waiting on each source in
    // turn below never stretches the whole load past loadLimit.
    const auto deadline = Clock::now() + loadLimit();
    const auto answered = std::make_shared<std::atomic<std::size_t>>(0);
    for (auto source : sources) {
      auto load = std::make_shared<OneLoad<TelefonDataList>>(deliveriesPerRequest(source));
      SourceLoadProbe probe(store, source);
      // Every request is sent before any is waited on, so the sources load side by side.
      converter->requestTelefonData(
          source, counting<TelefonDataList>(load->completion(), answered, sources.size(), progress.updater()),
          probe.handler(load->failure()));
      loads.emplace_back(std::move(load), std::move(probe));
    }
    for (auto& [load, probe] : loads) {
      // Each finish waits no later than the shared deadline; the value kept is the number of
      // entries the list delivered.
      const auto result = load->finish<std::size_t>(deadline, [](const TelefonDataList& list) { return list.size(); });
      // A success, or a failure that has a cause, counts as finished, and a failure passes 0
      // entries; neither of the two means the deadline passed, which the probe records as a
      // time-out.
      if (result.ok || result.cause) {
        probe.finished(result.ok ? result.value : 0);
      } else {
        probe.timedOut();
      }
    }
  }
  json out = json::array();
  int exitStatus = 0;
  // Entries follow the order of `sources`, and every source is printed even after one is found
  // down.
  for (auto source : sources) {
    const SourceStatus status = store->status(source);
    if (status.isDown()) {
      // One down source is enough for exit status 1; each down source is also reported apart from
      // the JSON.
      exitStatus = 1;
      report(caseName(source) + " is down (" + status.lastErrorKind + "): " + status.lastError);
    }
    out.push_back(statusJson(status));
  }
  printJson(out);
  return exitStatus;
}

}  // namespace

void addStatusCommand(Command app, int& status) {
  struct Arguments {
    std::vector<std::string> names;
    bool recorded = false;
  };
  // Held by shared pointer so the parsed values stay alive for the callback, which runs after
  // parsing and after this function has returned.
  auto args = std::make_shared<Arguments>();
  auto command = app.subcommand("status",
                                "load each source's numbers now and print how every source fares: last "
                                "success, last error and its kind, duration; exit 1 when a source is down");
  command.option("SOURCE", args->names, "the sources to check (all four when none is named)").check(sourceName());
  command.flag("--recorded", args->recorded,
               "load nothing: print what the last loads (of this tool or the application) recorded");
  addRequestTimeoutOption(command);
  command.callback([&status, args] {
    std::vector<ServerType> sources;
    // Each name has already passed the sourceName() check at parsing, so the lookup result is
    // dereferenced directly.
    for (const auto& name : args->names) sources.push_back(*serverTypeFromCaseName(name));
    // When no source is named, the standard list is used.
    if (sources.empty()) sources = ServerTypeDataProvider::standard().serverTypes;
    // --recorded switches loading off.
    status = statusCommand(sources, !args->recorded);
  });
}

}  // namespace tolvane::cli
