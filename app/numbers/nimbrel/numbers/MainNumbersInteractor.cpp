// SPDX-FileCopyrightText: 2026 The Nimbrel developers
// SPDX-License-Identifier: Apache-2.0

#include "nimbrel/numbers/MainNumbersInteractor.h"

#include <algorithm>
#include <atomic>
#include <charconv>
#include <mutex>
#include <set>
#include <unordered_set>

#include "nimbrel/common/MessageCodes.h"
#include "nimbrel/common/LoadFailureReport.h"
#include "nimbrel/common/RemoteAddresses.h"
#include "nimbrel/common/SourceActivity.h"
#include "nimbrel/numbers/HistoryNumberSearch.h"
#include "tolvane/codes/ServiceName.h"
#include "nimbrel/platform/MainQueue.h"
#include "tolvane/platform/LocaleText.h"

namespace nimbrel {

using tolvane::ServerType;
using tolvane::TelefonData;

namespace {
std::string serviceOf(const tolvane::SmsData& sms) { return tolvane::serviceName(sms).value_or(std::string()); }
}  // namespace

MainNumbersInteractor::MainNumbersInteractor()
    : converter_(tolvane::HTMLConverter::create(remoteAddresses())),
      numberSearch_(std::make_shared<NumberSearch>(&serviceOf, nullptr)) {}

void MainNumbersInteractor::setHistory(std::shared_ptr<MessageHistorySearch> history) {
  numberSearch_ = std::make_shared<NumberSearch>(&serviceOf, std::move(history));
}

void MainNumbersInteractor::setMessageHistory(std::shared_ptr<tolvane::MessageHistory> history) {
  messageHistory_ = history;
  setHistory(history ? std::make_shared<HistoryNumberSearch>(std::move(history)) : nullptr);
}

void MainNumbersInteractor::loadTelefons() {
  loadedTelefonsData_.clear();
  telefonsData_.clear();
  startLoad();
}

void MainNumbersInteractor::startLoad() {
  const std::uint64_t generation = ++loadGeneration_;
  awaitedSources_.clear();
  if (serverTypeDataProvider) awaitedSources_ = serverTypeDataProvider->serverTypes;
  if (awaitedSources_.empty()) {
    // Nothing to wait for: the screen stops its spinner and says so.
    notifyPresenter();
    return;
  }
  std::weak_ptr<MainNumbersInteractor> weakSelf = weak_from_this();
  for (ServerType serverType : serverTypeDataProvider->serverTypes) {
    // Records how this request went, once its last delivery is in, for Settings and `tolvane status`.
    const tolvane::SourceLoadProbe probe(sourceStatus_, serverType);
    SourceActivity::shared().began(serverType);
    // Only an empty list delivered before the request's last delivery is left out (onlineSim's
    // first, always empty one): the source is still answering. Anything else is an answer.
    auto deliveriesLeft = std::make_shared<std::atomic<int>>(tolvane::deliveriesPerRequest(serverType));
    // Set by a failure of the source itself, which comes before the delivery of the same request.
    auto sourceFailed = std::make_shared<std::atomic<bool>>(false);
    auto report = failureReport(generation);
    converter_->requestTelefonData(
        serverType,
        [weakSelf, serverType, generation, probe, deliveriesLeft, sourceFailed](tolvane::TelefonDataList list) {
          probe.delivered(list.size());
          const bool last = --*deliveriesLeft <= 0;
          if (last) {
            platform::MainQueue::async([serverType] { SourceActivity::shared().ended(serverType); });
          }
          if (list.empty() && !last) return;
          // Here, on the completion thread: a request per number started on the main thread
          // held it for tens of milliseconds with a few thousand numbers.
          if (auto self = weakSelf.lock()) {
            self->requestMessages(serverType, std::move(list), generation, sourceFailed->load());
          }
        },
        probe.handler([sourceFailed, report](const tolvane::LoadError& error) {
          if (error.item.empty()) *sourceFailed = true;
          report(error);
        }));
  }
}

tolvane::LoadErrorHandler MainNumbersInteractor::failureReport(std::uint64_t generation) {
  std::weak_ptr<MainNumbersInteractor> weakSelf = weak_from_this();
  // Only failures of the load under way reach the presenter, not those of one a refresh replaced.
  return reportToPresenter(presenter, [weakSelf, generation] {
    auto self = weakSelf.lock();
    return self && self->loadGeneration_ == generation;
  });
}

void MainNumbersInteractor::requestMessages(ServerType serverType, std::vector<TelefonDataPtr> list,
                                            std::uint64_t generation, bool sourceFailed) {
  // A completion thread: only the generation, the converter and the records are touched here;
  // the lists are merged on the main queue.
  if (generation != loadGeneration_) return;  // a refresh replaced this load
  auto self = shared_from_this();
  std::erase(list, nullptr);
  if (list.empty()) {
    // Nothing to wait for (a source without numbers, or one that could not be reached).
    platform::MainQueue::async([self, serverType, generation, sourceFailed] {
      if (generation != self->loadGeneration_) return;
      self->sourceDelivered(serverType);
      // A source that failed keeps the numbers it showed; one that answered without numbers has none.
      if (!sourceFailed) self->dropSource(serverType);
      self->mergeTelefons({});
    });
    return;
  }
  // A source is merged once every one of its numbers has had its last delivery, so that the
  // order by message count holds for all of them: one merge and table reload per source, not
  // one per message list. A delivery after that (a source that answers again) merges again,
  // with at most one merge waiting at a time.
  struct Progress {
    std::mutex mutex;
    std::vector<int> deliveriesLeft;  // per number
    std::size_t waiting = 0;          // numbers without their last delivery
    bool mergeWaiting = false;
  };
  auto progress = std::make_shared<Progress>();
  progress->deliveriesLeft.assign(list.size(), tolvane::deliveriesPerRequest(serverType));
  progress->waiting = list.size();
  // One copy of the list shared by every number's request.
  auto shared = std::make_shared<const std::vector<TelefonDataPtr>>(std::move(list));
  for (std::size_t i = 0; i < shared->size(); ++i) {
    const TelefonDataPtr& record = (*shared)[i];
    converter_->requestSmsData(
        serverType, record->smsUrl,
        [self, serverType, record, i, shared, generation, progress](std::vector<tolvane::SmsData> messages) {
          bool last = false;
          {
            std::lock_guard lock(progress->mutex);
            int& left = progress->deliveriesLeft[i];
            // onlineSim's first delivery is always empty and not the number's messages.
            if (left > 1) {
              --left;
              return;
            }
            last = left == 1;
            left = 0;
          }
          // Completion thread: the record guards its own message list.
          MessageCodes::prime(messages);  // here, off the main thread
          NumberSearch::noteLoaded(record->number, messages, std::chrono::system_clock::now());
          record->setSmsList(std::move(messages));
          // Kept in the history on its own queue (nothing while it is switched off).
          if (self->messageHistory_) self->messageHistory_->record(tolvane::MessageHistory::entriesOf(*record));
          {
            // Counted once the messages are stored, so the merge sees every number's messages.
            std::lock_guard lock(progress->mutex);
            if (last) --progress->waiting;
            if (progress->waiting != 0 || progress->mergeWaiting) return;
            progress->mergeWaiting = true;
          }
          platform::MainQueue::async([self, serverType, shared, generation, progress] {
            {
              std::lock_guard lock(progress->mutex);
              progress->mergeWaiting = false;
            }
            if (generation != self->loadGeneration_) return;
            self->sourceDelivered(serverType);
            self->dropSource(serverType);  // the numbers it listed before give way to these
            self->mergeTelefons(*shared);
          });
        },
        failureReport(generation));
  }
}

void MainNumbersInteractor::mergeTelefons(const std::vector<TelefonDataPtr>& received) {
  ++listVersion_;  // messages came with these numbers
  // The one read of the favourite for this merge; the rows take it from here.
  const auto favourite = TelefonData::loadData();
  favoriteNumber_ = favourite ? favourite->number : std::string();

  // Same object only once; a list delivered twice is merged twice.
  std::unordered_set<const TelefonData*> seen;
  std::vector<TelefonDataPtr> merged;
  merged.reserve(loadedTelefonsData_.size() + received.size());
  for (const std::vector<TelefonDataPtr>* source :
       {static_cast<const std::vector<TelefonDataPtr>*>(&loadedTelefonsData_), &received}) {
    for (const auto& record : *source) {
      if (record && seen.insert(record.get()).second) merged.push_back(record);
    }
  }

  // Counts are read once: messages may still be arriving on other threads.
  std::vector<std::pair<std::size_t, TelefonDataPtr>> counted;
  counted.reserve(merged.size());
  for (auto& record : merged) counted.emplace_back(record->smsCount(), std::move(record));
  std::stable_sort(counted.begin(), counted.end(), [](const auto& a, const auto& b) { return a.first > b.first; });

  std::vector<TelefonDataPtr> favourites;
  std::vector<TelefonDataPtr> others;
  const bool haveFavourite = favourite && !favourite->number.empty();
  for (auto& [count, record] : counted) {
    if (haveFavourite && record->number == favourite->number) {
      favourites.push_back(std::move(record));
    } else {
      others.push_back(std::move(record));
    }
  }
  loadedTelefonsData_ = std::move(favourites);
  loadedTelefonsData_.insert(loadedTelefonsData_.end(), others.begin(), others.end());

  applyFilter();
  countriesList_ = makeCountriesList(loadedTelefonsData_, phoneNumberLibrary_);
  notifyPresenter();
  runSearch();  // while the list is searched, its new state is searched too
}

void MainNumbersInteractor::dropSource(ServerType serverType) {
  std::erase_if(loadedTelefonsData_,
                [serverType](const TelefonDataPtr& record) { return record->serverType == serverType; });
}

void MainNumbersInteractor::sourceDelivered(ServerType serverType) {
  auto found = std::find(awaitedSources_.begin(), awaitedSources_.end(), serverType);
  if (found != awaitedSources_.end()) awaitedSources_.erase(found);
}

std::vector<TelefonDataPtr> MainNumbersInteractor::countryFiltered() const {
  if (filteredByCountry.empty()) return loadedTelefonsData_;
  std::vector<TelefonDataPtr> list;
  for (const auto& record : loadedTelefonsData_) {
    if (record->country == filteredByCountry) list.push_back(record);
  }
  return list;
}

void MainNumbersInteractor::applyFilter() {
  if (searchWords_.isEmpty()) {
    telefonsData_ = countryFiltered();
    return;
  }
  // The last answer's numbers that are still listed (a source's new answer may have dropped
  // some); the search of the list as it is now follows.
  const auto listed = countryFiltered();
  const std::unordered_set<const TelefonData*> present = [&] {
    std::unordered_set<const TelefonData*> set;
    for (const auto& record : listed) set.insert(record.get());
    return set;
  }();
  std::erase_if(searchMatches_, [&](const NumberMatch& match) { return !present.contains(match.record.get()); });
  telefonsData_.clear();
  for (const auto& match : searchMatches_) telefonsData_.push_back(match.record);
}

const NumberMatch* MainNumbersInteractor::searchMatch(std::size_t row) const {
  if (searchWords_.isEmpty() || row >= searchMatches_.size()) return nullptr;
  return &searchMatches_[row];
}

void MainNumbersInteractor::search(const QString& text) {
  searchText_ = text;
  const QStringList words = NumberSearch::words(text);
  if (words == searchWords_) return;
  searchWords_ = words;
  ++searchWordsGeneration_;
  if (searchWords_.isEmpty()) {
    // The whole list again, as it was.
    ++*searchGeneration_;
    searchPending_ = false;
    searchMissedHistory_ = false;
    searchMatches_.clear();
    applyFilter();
    notifyPresenter();
    return;
  }
  runSearch();
}

void MainNumbersInteractor::prepareSearch() {
  auto engine = numberSearch_;
  auto listed = std::make_shared<const std::vector<TelefonDataPtr>>(countryFiltered());
  const std::uint64_t version = listVersion_;
  auto latest = searchGeneration_;
  const std::uint64_t generation = *searchGeneration_;
  auto task = [engine, listed, version, latest, generation] {
    // A search that came first folds what it needs itself.
    if (*latest == generation) engine->prepare(*listed, version);
  };
  if (searchRunner_) {
    searchRunner_(std::move(task));
  } else {
    searchQueue_->async(std::move(task));
  }
}

void MainNumbersInteractor::runSearch() {
  if (searchWords_.isEmpty()) return;
  const std::uint64_t generation = ++*searchGeneration_;
  const std::uint64_t wordsGeneration = searchWordsGeneration_;
  searchPending_ = true;
  auto latest = searchGeneration_;
  auto engine = numberSearch_;
  auto words = searchWords_;
  auto listed = std::make_shared<const std::vector<TelefonDataPtr>>(countryFiltered());
  std::weak_ptr<MainNumbersInteractor> weakSelf = weak_from_this();
  const std::uint64_t version = listVersion_;
  auto task = [latest, generation, wordsGeneration, engine, words, listed, version, weakSelf] {
    if (*latest != generation) return;  // typed on or loaded more since: a newer search follows
    auto result =
        std::make_shared<NumberSearchResult>(engine->find(words, *listed, std::chrono::system_clock::now(), version));
    platform::MainQueue::async([weakSelf, generation, wordsGeneration, result] {
      auto self = weakSelf.lock();
      // An answer for other words is dropped; one for these words is newer than what shows, even
      // where a search of a newer list follows.
      if (!self || self->searchWordsGeneration_ != wordsGeneration) return;
      if (*self->searchGeneration_ == generation) self->searchPending_ = false;
      self->searchMissedHistory_ = result->historyFailed;
      self->searchMatches_ = std::move(result->matches);
      self->applyFilter();
      self->notifyPresenter();
    });
  };
  if (searchRunner_) {
    searchRunner_(std::move(task));
  } else {
    searchQueue_->async(std::move(task));
  }
}

std::vector<CountryEntry> MainNumbersInteractor::makeCountriesList(const std::vector<TelefonDataPtr>& telefons,
                                                                   const tolvane::platform::PhoneNumbers& library) {
  std::set<std::string> codes;
  for (const auto& record : telefons) {
    if (record) codes.insert(record->country);
  }
  std::vector<CountryEntry> countries;
  for (const std::string& code : codes) {
    if (code.empty()) continue;
    std::uint32_t callingCode = 0;
    const auto [end, error] = std::from_chars(code.data(), code.data() + code.size(), callingCode);
    if (error != std::errc() || end != code.data() + code.size()) callingCode = 0;
    if (callingCode == 0) continue;
    const std::string region = library.mainRegion(callingCode);
    const std::string name = tolvane::platform::regionDisplayName(region);
    if (name.empty()) continue;
    countries.emplace_back(name, code);
  }
  // By name as the user's language orders names, then by the calling-code text.
  const tolvane::platform::Collation collation;
  std::sort(countries.begin(), countries.end(), [&](const CountryEntry& a, const CountryEntry& b) {
    const int order = collation.compare(a.first, b.first);
    return order != 0 ? order < 0 : a.second < b.second;
  });
  return countries;
}

void MainNumbersInteractor::selectCountry(int index) {
  const long position = static_cast<long>(index) - 1;
  if (position < 0 || position >= static_cast<long>(countriesList_.size())) {
    filteredByCountry.clear();
  } else {
    filteredByCountry = countriesList_[static_cast<std::size_t>(position)].second;
  }
  applyFilter();
  notifyPresenter();
  runSearch();
}

void MainNumbersInteractor::refreshTelefons() {
  // What is shown stays while the sources answer: each one's numbers give way to its answer, and
  // stay where it fails.
  startLoad();
}

bool MainNumbersInteractor::toggleFavorite(const TelefonDataPtr& telefonData) {
  if (!telefonData) return false;
  const auto favourite = TelefonData::loadData();
  if (!favourite || favourite->number != telefonData->number) {
    TelefonData::saveData(*telefonData);
    favoriteNumber_ = telefonData->number;
    return true;
  }
  TelefonData::saveData(TelefonData("", "", "", {}, ServerType::sim7));
  favoriteNumber_.clear();
  return false;
}

void MainNumbersInteractor::updateTelefon(const TelefonDataPtr& telefonData) {
  if (!telefonData || loadedTelefonsData_.empty()) return;
  auto found = std::find_if(loadedTelefonsData_.begin(), loadedTelefonsData_.end(),
                            [&](const TelefonDataPtr& record) { return record->number == telefonData->number; });
  if (found == loadedTelefonsData_.end()) return;
  *found = telefonData;
  ++listVersion_;
  notifyPresenter();
  runSearch();
}

void MainNumbersInteractor::notifyPresenter() {
  if (auto p = presenter.lock()) p->telefonsDidChange();
}

}  // namespace nimbrel
