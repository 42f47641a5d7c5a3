// SPDX-FileCopyrightText: 2026 The Nimbrel developers
// SPDX-License-Identifier: Apache-2.0

// tolvane services [SOURCE...] | history [--service NAME] [--since DURATION] [--code-only], and
// what the loading commands leave in the history.
#include "HistoryCommands.h"

#include <algorithm>
#include <charconv>
#include <chrono>
#include <map>
#include <optional>
#include <set>

#include "Commands.h"
#include "MessageJson.h"
#include "tolvane/codes/ServiceName.h"
#include "tolvane/sources/MessageIdentity.h"

namespace tolvane::cli {

namespace {

using json = nlohmann::ordered_json;
using TimePoint = HistoryEntry::TimePoint;

// "90s", "30m", "2h", "7d", "1w", "1h30m"; a bare number is seconds. No value for anything else.
std::optional<std::chrono::seconds> parseDuration(const std::string& text) {
  if (text.empty() || text.size() > 32) return std::nullopt;
  std::chrono::seconds total{0};
  std::size_t at = 0;
  while (at < text.size()) {
    long long amount = 0;
    const auto [end, error] = std::from_chars(text.data() + at, text.data() + text.size(), amount);
    if (error != std::errc() || end == text.data() + at || amount < 0) return std::nullopt;
    at = static_cast<std::size_t>(end - text.data());
    long long unit = 1;
    if (at < text.size()) {
      switch (text[at++]) {
        case 's':
          unit = 1;
          break;
        case 'm':
          unit = 60;
          break;
        case 'h':
          unit = 3600;
          break;
        case 'd':
          unit = 86400;
          break;
        case 'w':
          unit = 7 * 86400;
          break;
        default:
          return std::nullopt;
      }
    } else if (total.count() > 0) {
      return std::nullopt;  // "1h30": the unit of the last part is missing
    }
    // Ten years at most: enough to mean "all of it", far from overflowing.
    if (amount > 10LL * 366 * 86400 / unit) return std::nullopt;
    total += std::chrono::seconds(amount * unit);
  }
  if (total > std::chrono::seconds(10LL * 366 * 86400)) return std::nullopt;
  return total;
}

// The history as the tool uses it: the user's own.
std::shared_ptr<MessageHistory> history() { return MessageHistory::shared(); }

json optionalJson(const std::optional<std::string>& text) { return text ? json(*text) : json(nullptr); }

json entryJson(const HistoryEntry& entry) {
  return {{"firstSeen", isoDate(entry.firstSeen)},
          {"source", entry.source},
          {"number", entry.contact},
          {"sender", entry.sender},
          {"text", entry.text},
          {"code", optionalJson(entry.code)},
          {"service", optionalJson(entry.service)}};
}

// When the history first saw each message of the given numbers: (source, page, identity) to time.
// Empty when the history is off or cannot be read.
std::map<std::tuple<std::string, std::string, std::string>, TimePoint> firstSeenTimes(
    const std::vector<std::shared_ptr<TelefonData>>& numbers) {
  std::map<std::tuple<std::string, std::string, std::string>, TimePoint> times;
  if (numbers.empty()) return times;
  HistoryQuery query;
  for (const auto& number : numbers) query.contacts.push_back(number->number);
  query.limit = HistoryLimits::kDefaultMessages * 10;
  const auto answer = history()->search(query);
  for (const auto& entry : answer.entries) times[{entry.source, entry.page, entry.identity}] = entry.firstSeen;
  return times;
}

// One loaded message with its service, and when it was first seen (if the history knows).
struct Sighting {
  std::string service;
  std::string key;
  std::optional<TimePoint> seen;
};

// The services named by each number's messages now, the latest first within a number.
std::vector<std::vector<Sighting>> sightings(const std::vector<std::shared_ptr<TelefonData>>& numbers) {
  const auto times = firstSeenTimes(numbers);
  std::vector<std::vector<Sighting>> out;
  for (const auto& number : numbers) {
    std::vector<Sighting> seen;
    for (const auto& entry : MessageHistory::entriesOf(*number)) {
      if (!entry.service) continue;
      Sighting s{*entry.service, serviceKey(*entry.service), std::nullopt};
      if (auto it = times.find({entry.source, entry.page, entry.identity}); it != times.end()) s.seen = it->second;
      seen.push_back(std::move(s));
    }
    out.push_back(std::move(seen));
  }
  return out;
}

json timeJson(const std::optional<TimePoint>& at) { return at ? json(isoDate(*at)) : json(nullptr); }

// tolvane services [SOURCE...]
int servicesCommand(std::vector<ServerType> sources) {
  LoadFailures failures;
  const auto numbers = loadNumbers(std::move(sources), failures);
  struct Service {
    std::string name;
    std::set<std::size_t> numbers;
    std::optional<TimePoint> lastSeen;
    std::size_t order;  // first met, for services the history has no time for
  };
  std::map<std::string, Service> services;
  const auto seen = sightings(numbers);
  for (std::size_t n = 0; n < seen.size(); ++n) {
    for (const auto& s : seen[n]) {
      auto [it, added] = services.try_emplace(s.key, Service{s.service, {}, std::nullopt, services.size()});
      it->second.numbers.insert(n);
      if (s.seen && (!it->second.lastSeen || *s.seen > *it->second.lastSeen)) {
        it->second.lastSeen = s.seen;
        it->second.name = s.service;  // the name as last written
      }
    }
  }
  std::vector<const Service*> ordered;
  for (const auto& [key, service] : services) ordered.push_back(&service);
  // Most recently seen first; then those the history does not know, as met.
  std::sort(ordered.begin(), ordered.end(), [](const Service* a, const Service* b) {
    if (a->lastSeen != b->lastSeen) return a->lastSeen > b->lastSeen;
    return a->order < b->order;
  });
  json out = json::array();
  for (const Service* service : ordered) {
    out.push_back(
        {{"service", service->name}, {"numbers", service->numbers.size()}, {"lastSeen", timeJson(service->lastSeen)}});
  }
  printJson(out);
  return failures.report();
}

// tolvane history [--service NAME] [--since DURATION] [--code-only]
int historyCommand(const std::string& service, const std::string& since, bool codeOnly) {
  HistoryQuery query;
  if (!service.empty()) query.service = service;
  if (!since.empty()) query.since = std::chrono::system_clock::now() - *parseDuration(since);  // checked by the parser
  query.codeOnly = codeOnly;
  query.limit = static_cast<std::size_t>(std::max<std::int64_t>(history()->limits().messages, 1));
  const auto answer = history()->search(query);
  if (!answer.ok()) {
    report(*answer.error);
    return 1;
  }
  json out = json::array();
  for (const auto& entry : answer.entries) out.push_back(entryJson(entry));
  printJson(out);
  return 0;
}

}  // namespace

void recordInHistory(const std::vector<HistoryEntry>& entries) {
  if (entries.empty()) return;
  auto shared = history();
  // A history that is off stores nothing and says nothing; one that fails has said why.
  shared->recordNow(entries);
}

json numbersWithService(const std::vector<std::shared_ptr<TelefonData>>& numbers, const std::string& service,
                        const std::function<json(const TelefonData&)>& numberJson) {
  const std::string key = serviceKey(service);
  const auto seen = sightings(numbers);
  struct Match {
    std::size_t number;
    std::string name;
    std::optional<TimePoint> lastSeen;
    std::size_t position;  // of the newest naming message in the number's list (newest first)
  };
  std::vector<Match> matches;
  for (std::size_t n = 0; n < seen.size(); ++n) {
    std::optional<Match> match;
    for (std::size_t i = 0; i < seen[n].size(); ++i) {
      const auto& s = seen[n][i];
      if (s.key != key) continue;
      if (!match) match = Match{n, s.service, s.seen, i};
      if (s.seen && (!match->lastSeen || *s.seen > *match->lastSeen)) match->lastSeen = s.seen;
    }
    if (match) matches.push_back(*match);
  }
  // Most recently seen first; where the history has no time, the message nearer the top of its
  // list is the more recent.
  std::stable_sort(matches.begin(), matches.end(), [](const Match& a, const Match& b) {
    if (a.lastSeen != b.lastSeen) return a.lastSeen > b.lastSeen;
    return a.position < b.position;
  });
  json out = json::array();
  for (const auto& match : matches) {
    json number = numberJson(*numbers[match.number]);
    number["service"] = match.name;
    number["lastSeen"] = timeJson(match.lastSeen);
    out.push_back(std::move(number));
  }
  return out;
}

void addHistoryCommands(Command app, int& status) {
  struct Arguments {
    std::vector<std::string> sources;
    std::string service;
    std::string since;
    bool codeOnly = false;
  };
  auto args = std::make_shared<Arguments>();

  auto services = app.subcommand(
      "services",
      "the services that the sources' numbers have messages from now: each with how many numbers received it "
      "and when the history saw it last (null when it does not know)");
  services.option("SOURCE", args->sources, "the sources to load (all four when none is named)").check(sourceName());
  addRequestTimeoutOption(services);
  services.callback([&status, args] {
    std::vector<ServerType> sources;
    for (const auto& name : args->sources) sources.push_back(*serverTypeFromCaseName(name));
    status = servicesCommand(std::move(sources));
  });

  auto read =
      app.subcommand("history",
                     "the messages kept in the history, newest first (firstSeen, source, number, sender, text, code, "
                     "service)");
  read.option("--service", args->service, "only messages of this service (case and spacing do not count)")
      .typeName("NAME");
  read.option("--since", args->since, "only messages first seen this long ago or later: 90s, 30m, 2h, 7d, 1h30m")
      .typeName("DURATION")
      .check([](const std::string& text) -> std::string {
        return parseDuration(text) ? "" : "'" + text + "' is not a duration (such as 90s, 30m, 2h, 7d or 1h30m)";
      });
  read.flag("--code-only", args->codeOnly, "only messages with a code");
  read.callback([&status, args] { status = historyCommand(args->service, args->since, args->codeOnly); });
}

}  // namespace tolvane::cli
