#include "nimbrel/numbers/MainNumbersInteractor.h"

#include <algorithm>
#include <charconv>
#include <mutex>
#include <set>
#include <unordered_set>

#include "nimbrel/common/MessageCodes.h"
#include "nimbrel/common/LoadFailureReport.h"
#include "nimbrel/common/RemoteAddresses.h"
#include "nimbrel/platform/MainQueue.h"
#include "tolvane/platform/LocaleText.h"

namespace nimbrel {

using tolvane::ServerType;
using tolvane::TelefonData;

MainNumbersInteractor::MainNumbersInteractor() : converter_(tolvane::HTMLConverter::create(remoteAddresses())) {}

void MainNumbersInteractor::loadTelefons() {
  loadedTelefonsData_.clear();
  telefonsData_.clear();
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
    converter_->requestTelefonData(
        serverType,
        [weakSelf, serverType, generation, probe](tolvane::TelefonDataList list) {
          probe.delivered(list.size());
          if (weakSelf.expired()) return;
          // Sources may answer with an empty list first and the numbers later: each delivery on its own.
          platform::MainQueue::async([weakSelf, serverType, generation, list = std::move(list)] {
            if (auto self = weakSelf.lock()) self->requestMessages(serverType, list, generation);
          });
        },
        probe.handler(failureReport(generation)));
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

void MainNumbersInteractor::requestMessages(ServerType serverType, const std::vector<TelefonDataPtr>& list,
                                            std::uint64_t generation) {
  // A source is merged once every one of its numbers has delivered its messages, so that the
  // order by message count holds for all of them; any later delivery (a source that answers twice)
  // merges again so the order follows it.
  struct Progress {
    std::mutex mutex;
    std::vector<bool> delivered;
    std::size_t waiting;
  };
  if (list.empty()) {
    // Nothing to wait for (a source without numbers, or one that could not be reached).
    sourceDelivered(serverType);
    mergeTelefons({});
    return;
  }
  auto progress = std::make_shared<Progress>();
  progress->delivered.assign(list.size(), false);
  progress->waiting = list.size();
  // One copy of the list shared by every number's request: a copy per request held the main
  // thread for a second with a few thousand numbers.
  auto shared = std::make_shared<const std::vector<TelefonDataPtr>>(list);
  for (std::size_t i = 0; i < list.size(); ++i) {
    const TelefonDataPtr& record = list[i];
    if (!record) {
      std::lock_guard lock(progress->mutex);
      progress->delivered[i] = true;
      --progress->waiting;
      continue;
    }
    auto self = shared_from_this();
    converter_->requestSmsData(
        serverType, record->smsUrl,
        [self, serverType, record, i, shared, generation, progress](std::vector<tolvane::SmsData> messages) {
          // Completion thread: the record guards its own message list.
          MessageCodes::prime(messages);  // here, off the main thread
          record->setSmsList(std::move(messages));
          {
            std::lock_guard lock(progress->mutex);
            if (!progress->delivered[i]) {
              progress->delivered[i] = true;
              --progress->waiting;
            }
            if (progress->waiting != 0) return;
          }
          platform::MainQueue::async([self, serverType, shared, generation] {
            if (generation != self->loadGeneration_) return;
            self->sourceDelivered(serverType);
            self->mergeTelefons(*shared);
          });
        },
        failureReport(generation));
  }
}

void MainNumbersInteractor::mergeTelefons(const std::vector<TelefonDataPtr>& received) {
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
}

void MainNumbersInteractor::sourceDelivered(ServerType serverType) {
  auto found = std::find(awaitedSources_.begin(), awaitedSources_.end(), serverType);
  if (found != awaitedSources_.end()) awaitedSources_.erase(found);
}

void MainNumbersInteractor::applyFilter() {
  if (filteredByCountry.empty()) {
    telefonsData_ = loadedTelefonsData_;
    return;
  }
  telefonsData_.clear();
  for (const auto& record : loadedTelefonsData_) {
    if (record->country == filteredByCountry) telefonsData_.push_back(record);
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
}

void MainNumbersInteractor::refreshTelefons() {
  loadedTelefonsData_.clear();
  telefonsData_.clear();
  notifyPresenter();
  loadTelefons();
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
  notifyPresenter();
}

void MainNumbersInteractor::notifyPresenter() {
  if (auto p = presenter.lock()) p->telefonsDidChange();
}

}  // namespace nimbrel
