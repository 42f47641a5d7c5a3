// SPDX-FileCopyrightText: 2026 The Nimbrel developers
// SPDX-License-Identifier: Apache-2.0

#include "nimbrel/numbers/MainNumbersPresenter.h"

#include <cstdlib>

#include "nimbrel/numbers/StoreReview.h"
#include "nimbrel/platform/MainQueue.h"
#include "tolvane/platform/PreferencesStore.h"

namespace nimbrel {

// Returns the interactor the wiring set and aborts the process when it was never set, so
// interactorRef must be assigned before any presenter call that reaches the interactor.
MainNumbersInteractorProtocol& MainNumbersPresenter::interactor() const {
  if (!interactorRef) std::abort();  // the wiring always sets it
  return *interactorRef;
}

// The first load is posted kFirstLoadDelay (0.5 s) after the view loads. Because the block holds
// only a weak pointer, a presenter released within that time skips the load and is not kept alive
// by the queue.
void MainNumbersPresenter::didLoadView() {
  std::weak_ptr<MainNumbersPresenter> weakSelf = weak_from_this();
  platform::MainQueue::asyncAfter(kFirstLoadDelay, [weakSelf] {
    if (auto self = weakSelf.lock()) self->interactor().loadTelefons();
  });
  runReviewCounter();
}

// Asks for a review only when the stored counter is 0; a missing key reads as 0, so the very first
// start asks.
void MainNumbersPresenter::runReviewCounter() {
  auto store = tolvane::platform::PreferencesStore::standard();
  const std::int64_t value = store->integerForKey(kRequestReviewKey).value_or(0);
  if (value == 0) StoreReview::requestReview();
  // Stores the next count and wraps at 5 back to 0. The counter runs 0 (review), 1, 2, 3, 4, then
  // 0 (review) again, so after the first start a review is asked on every fifth one.
  store->setInteger(kRequestReviewKey, value + 1 < 5 ? value + 1 : 0);
}

QStringList MainNumbersPresenter::countryNames() const {
  QStringList names;
  for (const auto& [name, code] : interactor().countriesList()) names << QString::fromStdString(name);
  return names;
}

void MainNumbersPresenter::selectCountry(int index) { interactor().selectCountry(index); }

// Failures of the earlier load are cleared before the new load starts, so the list reports only
// sources that fail this time.
void MainNumbersPresenter::refreshTelefons() {
  loadFailures_.clear();
  interactor().refreshTelefons();
}

// Errors that name an item are dropped. loadFailures() keeps only those with an empty item, which
// the list shows as a whole source failing.
void MainNumbersPresenter::loadDidFail(const tolvane::LoadError& error) {
  if (error.item.empty()) loadFailures_.push_back(error);
}

void MainNumbersPresenter::didSelectTelefon(int index) {
  const auto& list = interactor().telefonsData();
  // Rows come from telefonsData(), so an index outside it means the view and the list disagree,
  // and the process aborts.
  if (index < 0 || static_cast<std::size_t>(index) >= list.size()) std::abort();  // rows come from this list
  // A copy of the shared pointer is taken, so the record outlives any change to the list while the
  // messages screen opens.
  const TelefonDataPtr record = list[static_cast<std::size_t>(index)];
  if (!router) std::abort();
  router->openMessages(record, record->serverType, interactor().converter());
}

bool MainNumbersPresenter::toggleFavorite(const TelefonDataPtr& telefonData) {
  return interactor().toggleFavorite(telefonData);
}

void MainNumbersPresenter::searchChanged(const QString& text) { interactor().search(text); }

void MainNumbersPresenter::searchWillStart() { interactor().prepareSearch(); }

void MainNumbersPresenter::telefonsDidChange() {
  // Does nothing once the view is gone, since it is held only weakly.
  if (auto v = view.lock()) v->reloadList();
}

}  // namespace nimbrel
