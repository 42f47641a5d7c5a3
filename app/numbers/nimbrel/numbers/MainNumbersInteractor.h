// SPDX-FileCopyrightText: 2026 The Nimbrel developers
// SPDX-License-Identifier: Apache-2.0

#pragma once

#include <atomic>
#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "nimbrel/numbers/MainNumbersProtocols.h"
#include "nimbrel/numbers/NumberSearch.h"
#include "tolvane/history/MessageHistory.h"
#include "tolvane/platform/Dispatch.h"
#include "tolvane/platform/PhoneNumbers.h"
#include "tolvane/sources/ServerType.h"
#include "tolvane/sources/SourceStatus.h"

namespace nimbrel {

// Loads the numbers of every source with their messages, merges them into one ordered list
// (most messages first, the favourite on top), filters it by country and builds the countries
// for the filter. The lists are read and written on the main thread only; completions from
// Tolvane start the requests for a source's messages, store a number's messages
// (TelefonData::setSmsList is thread-safe) and post.
class MainNumbersInteractor : public MainNumbersInteractorProtocol,
                              public std::enable_shared_from_this<MainNumbersInteractor> {
 public:
  MainNumbersInteractor();

  std::weak_ptr<MainNumbersPresenterFromInteractorProtocol> presenter;
  std::optional<tolvane::ServerTypeDataProvider> serverTypeDataProvider;
  std::string filteredByCountry;

  const std::vector<TelefonDataPtr>& telefonsData() const override { return telefonsData_; }
  const std::shared_ptr<tolvane::HTMLConverter>& converter() const override { return converter_; }
  const std::vector<CountryEntry>& countriesList() const override { return countriesList_; }
  const std::string& favoriteNumber() const override { return favoriteNumber_; }
  bool isLoading() const override { return !awaitedSources_.empty(); }
  const std::vector<TelefonDataPtr>& loadedTelefonsData() const { return loadedTelefonsData_; }
  const QString& searchText() const override { return searchText_; }
  const NumberMatch* searchMatch(std::size_t row) const override;
  bool isSearching() const override { return searchPending_; }
  bool searchMissedHistory() const override { return searchMissedHistory_; }

  // Where the search finds the messages seen before (none: only those loaded now). Set before
  // the first search.
  void setHistory(std::shared_ptr<MessageHistorySearch> history);
  // The history that keeps the messages loaded and that the search reads. Set before the first
  // load.
  void setMessageHistory(std::shared_ptr<tolvane::MessageHistory> history);
  // Runs `task` off the main thread; tests hand in their own.
  using SearchRunner = std::function<void(std::function<void()> task)>;
  void setSearchRunner(SearchRunner runner) { searchRunner_ = std::move(runner); }

  void loadTelefons() override;
  void search(const QString& text) override;
  void prepareSearch() override;
  void refreshTelefons() override;
  void selectCountry(int index) override;
  void updateTelefon(const TelefonDataPtr& telefonData) override;
  bool toggleFavorite(const TelefonDataPtr& telefonData) override;

  // Merges one source's numbers into the list (main queue). Public so that the order rules can
  // be exercised without a network.
  void mergeTelefons(const std::vector<TelefonDataPtr>& received);

  // The countries of the given numbers: (display name in the user's locale, calling code),
  // sorted by name in the user's language and then by code; codes without a region or a name
  // are left out.
  static std::vector<CountryEntry> makeCountriesList(const std::vector<TelefonDataPtr>& telefons,
                                                     const tolvane::platform::PhoneNumbers& library);

 private:
  // Starts a request for each number's messages (any thread) and merges the source when the
  // last of them is in.
  // `sourceFailed`: the source itself reported a failure for this request.
  void requestMessages(tolvane::ServerType serverType, std::vector<TelefonDataPtr> list, std::uint64_t generation,
                       bool sourceFailed);
  // Asks every source anew; what the list holds stays until each source's answer replaces it.
  void startLoad();
  // Takes a source's numbers out of the list, before its new answer is merged.
  void dropSource(tolvane::ServerType serverType);
  void applyFilter();
  // The list by the chosen country.
  std::vector<TelefonDataPtr> countryFiltered() const;
  // Searches the list as it is now for the words typed; a search under way is dropped.
  void runSearch();
  // A source's answer is in with every one of its numbers' messages (or it has none): it no
  // longer counts as loading.
  void sourceDelivered(tolvane::ServerType serverType);
  void notifyPresenter();
  // Hands the failures of load `generation` to the presenter (main queue).
  tolvane::LoadErrorHandler failureReport(std::uint64_t generation);

  std::shared_ptr<tolvane::HTMLConverter> converter_;
  std::shared_ptr<tolvane::MessageHistory> messageHistory_;  // none: nothing is kept
  // Each source's last success and failure, for the settings' Sources and `tolvane status`.
  std::shared_ptr<tolvane::SourceStatusStore> sourceStatus_ = std::make_shared<tolvane::SourceStatusStore>();
  std::vector<TelefonDataPtr> telefonsData_;
  std::vector<TelefonDataPtr> loadedTelefonsData_;
  std::vector<CountryEntry> countriesList_;
  std::string favoriteNumber_;
  tolvane::platform::PhoneNumbers phoneNumberLibrary_;
  // Bumped by every (re)load: answers of an earlier load still store their messages in their
  // records, but are no longer merged into the new list (they would show numbers twice).
  // Written on the main thread, read by the completions that start a source's message requests.
  std::atomic<std::uint64_t> loadGeneration_{0};
  std::vector<tolvane::ServerType> awaitedSources_;  // not delivered yet in this load

  QString searchText_;
  QStringList searchWords_;
  std::vector<NumberMatch> searchMatches_;  // the last answer, newest first; rows while searching
  bool searchPending_ = false;
  bool searchMissedHistory_ = false;
  // The search touches its folded messages on one worker at a time; an answer for words typed
  // before the last ones is dropped (checked on the worker before it starts and on the main
  // thread when it comes).
  std::shared_ptr<NumberSearch> numberSearch_;
  std::shared_ptr<tolvane::platform::SerialQueue> searchQueue_ =
      std::make_shared<tolvane::platform::SerialQueue>("nimbrel.numbers.search");
  std::uint64_t searchWordsGeneration_ = 0;  // bumped by other words
  // Bumped whenever the numbers' messages may have changed (a merge, a number handed back).
  std::uint64_t listVersion_ = 0;
  std::shared_ptr<std::atomic<std::uint64_t>> searchGeneration_ = std::make_shared<std::atomic<std::uint64_t>>(0);
  SearchRunner searchRunner_;
};

}  // namespace nimbrel
