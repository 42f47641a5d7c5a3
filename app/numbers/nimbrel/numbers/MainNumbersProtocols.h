// SPDX-FileCopyrightText: 2026 The Nimbrel developers
// SPDX-License-Identifier: Apache-2.0

#pragma once

#include <QString>
#include <QStringList>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "tolvane/NetworkManager/LoadError.h"
#include "tolvane/sources/HTMLConverter.h"
#include "tolvane/sources/TelefonData.h"

namespace nimbrel {

class TelefonCell;
struct NumberMatch;

using TelefonDataPtr = std::shared_ptr<tolvane::TelefonData>;
// (country name, calling code)
using CountryEntry = std::pair<std::string, std::string>;

class MainNumbersViewProtocol {
 public:
  virtual ~MainNumbersViewProtocol() = default;
  // Reloads the list and stops the refresh indicator.
  virtual void reloadList() = 0;
  // A cell's star was tapped.
  virtual void favoritePressed(const TelefonDataPtr& telefonData, TelefonCell* cell) = 0;
};

class MainNumbersInteractorProtocol {
 public:
  virtual ~MainNumbersInteractorProtocol() = default;
  virtual const std::vector<TelefonDataPtr>& telefonsData() const = 0;
  virtual const std::shared_ptr<tolvane::HTMLConverter>& converter() const = 0;
  virtual const std::vector<CountryEntry>& countriesList() const = 0;
  // The favourite's number as the last merge read it from the store (and as the star changes
  // it since); empty when there is none. Rows read it here, never from the store.
  virtual const std::string& favoriteNumber() const = 0;
  // True from the start of a load until every source has delivered once.
  virtual bool isLoading() const = 0;

  // What the list is searched for; empty when it is not.
  virtual const QString& searchText() const = 0;
  // While the list is searched: what matched on the number of `row` of telefonsData(); none when
  // the list is not searched.
  virtual const NumberMatch* searchMatch(std::size_t row) const = 0;
  // The search's first answer for the text typed last has not come yet.
  virtual bool isSearching() const = 0;
  // The history could not be read for the last search: only the messages loaded now were searched.
  virtual bool searchMissedHistory() const = 0;

  virtual void loadTelefons() = 0;
  // Filters the list to the numbers whose messages match `text` (off the main thread; the list
  // changes when the answer is in). An empty text shows the whole list again.
  virtual void search(const QString& text) = 0;
  // The user is about to search (the search field took the focus): the list's messages are
  // made ready for it off the main thread, so that the first keystroke is answered as fast as
  // the next ones.
  virtual void prepareSearch() {}
  virtual void refreshTelefons() = 0;
  virtual void selectCountry(int index) = 0;
  virtual void updateTelefon(const TelefonDataPtr& telefonData) = 0;
  virtual bool toggleFavorite(const TelefonDataPtr& telefonData) = 0;
};

class MainNumbersRouterProtocol {
 public:
  virtual ~MainNumbersRouterProtocol() = default;
  virtual void openMessages(const TelefonDataPtr& telefonData, tolvane::ServerType serverType,
                            const std::shared_ptr<tolvane::HTMLConverter>& converter) = 0;
};

class MainNumbersPresenterFromViewProtocol {
 public:
  virtual ~MainNumbersPresenterFromViewProtocol() = default;
  virtual MainNumbersInteractorProtocol& interactor() const = 0;
  virtual void didLoadView() = 0;
  virtual QStringList countryNames() const = 0;
  virtual void selectCountry(int index) = 0;
  virtual void refreshTelefons() = 0;
  virtual void didSelectTelefon(int index) = 0;
  virtual bool toggleFavorite(const TelefonDataPtr& telefonData) = 0;
  // The text of the search field changed.
  virtual void searchChanged(const QString& text) = 0;
  // The search field took the focus.
  virtual void searchWillStart() {}
  // Why sources failed in the load under way or the last one (a source's whole list, not a
  // number's messages), for the list to say when it has no numbers.
  virtual const std::vector<tolvane::LoadError>& loadFailures() const = 0;
};

class MainNumbersPresenterFromInteractorProtocol {
 public:
  virtual ~MainNumbersPresenterFromInteractorProtocol() = default;
  virtual void telefonsDidChange() = 0;
  // Main queue: something asked for could not be loaded, and why (the list shows what did
  // load). Comes before the update of the same load. The words on screen are the view's.
  virtual void loadDidFail(const tolvane::LoadError& error) {}
};

// The presenter's one registration key: both of its interfaces together.
class MainNumbersPresenterProtocol : public MainNumbersPresenterFromViewProtocol,
                                     public MainNumbersPresenterFromInteractorProtocol {};

}  // namespace nimbrel
