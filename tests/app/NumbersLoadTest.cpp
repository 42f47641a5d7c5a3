// SPDX-FileCopyrightText: 2026 The Nimbrel developers
// SPDX-License-Identifier: Apache-2.0

// The numbers list loading every source from nimbrel-sim on loopback.
#include <gtest/gtest.h>

#include <algorithm>
#include <map>
#include <set>

#include "AppTestSupport.h"
#include "nimbrel/numbers/MainNumbersInteractor.h"
#include "support/SimProcess.h"
#include "tolvane/sources/SourceStatus.h"

namespace nimbrel {
namespace {

using namespace std::chrono_literals;
using tolvane::ServerType;

class CountingPresenter : public MainNumbersPresenterFromInteractorProtocol {
 public:
  void telefonsDidChange() override { ++changes; }
  void loadDidFail(const tolvane::LoadError& error) override { failures.push_back(error); }
  int changes = 0;
  std::vector<tolvane::LoadError> failures;
};

std::shared_ptr<MainNumbersInteractor> makeInteractor(const std::shared_ptr<CountingPresenter>& presenter) {
  auto interactor = std::make_shared<MainNumbersInteractor>();
  interactor->presenter = presenter;
  interactor->serverTypeDataProvider = tolvane::ServerTypeDataProvider::standard();
  return interactor;
}

std::set<ServerType> sourcesOf(const std::vector<TelefonDataPtr>& list) {
  std::set<ServerType> out;
  for (const auto& r : list) out.insert(r->serverType);
  return out;
}

TEST(NumbersLoad, MergesEverySourceWithEachRecordOnce) {
  test::SimProcess sim({"--seed", "4"});
  test::ScopedRemoteAddresses servedBySim(sim.addresses());
  tolvane::TelefonData::saveData(tolvane::TelefonData("", "", "", {}, ServerType::sim7));
  auto presenter = std::make_shared<CountingPresenter>();
  auto interactor = makeInteractor(presenter);
  interactor->loadTelefons();
  // The load ends once every source's numbers have their messages: nothing arrives later.
  ASSERT_TRUE(test::processEventsUntil([&] { return !interactor->isLoading(); }, 30s));
  EXPECT_EQ(sourcesOf(interactor->telefonsData()).size(), 4u);

  const auto& list = interactor->loadedTelefonsData();
  std::set<const tolvane::TelefonData*> seen;
  for (const auto& r : list) EXPECT_TRUE(seen.insert(r.get()).second);
  EXPECT_GE(presenter->changes, 4);
  EXPECT_FALSE(interactor->countriesList().empty());

  // Each source is recorded as working, for Settings and `tolvane status`; onlineSim by its
  // second delivery (its first, empty one would read as a source without numbers).
  const tolvane::SourceStatusStore store;
  for (auto source : tolvane::ServerTypeDataProvider::standard().serverTypes) {
    const auto status = store.status(source);
    EXPECT_FALSE(status.isDown()) << tolvane::caseName(source) << ": " << status.lastErrorKind;
    EXPECT_TRUE(status.lastSuccess) << tolvane::caseName(source);
  }
}

// A few hundred numbers: each source is merged, and the list updated, once, when the last of its
// numbers has its messages (onlineSim's first, empty deliveries are not its answers), and the
// load ends only then, so the list is in its final order when the spinner stops.
TEST(NumbersLoad, EachSourceUpdatesTheListOnceWithEveryMessageIn) {
  test::SimProcess sim({"--seed", "4", "--numbers-per-source", "60"});
  test::ScopedRemoteAddresses servedBySim(sim.addresses());
  tolvane::TelefonData::saveData(tolvane::TelefonData("", "", "", {}, ServerType::sim7));
  auto presenter = std::make_shared<CountingPresenter>();
  auto interactor = makeInteractor(presenter);
  interactor->loadTelefons();
  ASSERT_TRUE(test::processEventsUntil([&] { return !interactor->isLoading(); }, 60s));

  const auto& list = interactor->telefonsData();
  EXPECT_EQ(presenter->changes, 4);
  EXPECT_TRUE(presenter->failures.empty());
  std::map<ServerType, std::size_t> numbers;
  std::map<ServerType, std::size_t> messages;
  for (const auto& r : list) {
    ++numbers[r->serverType];
    messages[r->serverType] += r->smsCount();
  }
  for (auto source : {ServerType::sim7, ServerType::onlineSim, ServerType::smsOnline}) {
    EXPECT_GE(numbers[source], 30u) << tolvane::caseName(source);
    EXPECT_GT(messages[source], 0u) << tolvane::caseName(source);
  }
  EXPECT_TRUE(std::is_sorted(list.begin(), list.end(), [](const TelefonDataPtr& a, const TelefonDataPtr& b) {
    return a->smsCount() > b->smsCount();
  }));
}

TEST(NumbersLoad, ARefreshWhileALoadIsAnsweringShowsEachNumberOnce) {
  test::SimProcess sim({"--seed", "4", "--latency-ms", "150"});
  test::ScopedRemoteAddresses servedBySim(sim.addresses());
  auto presenter = std::make_shared<CountingPresenter>();
  auto interactor = makeInteractor(presenter);
  interactor->loadTelefons();
  // Some answers of the first load are in before the refresh replaces it.
  ASSERT_TRUE(test::processEventsUntil([&] { return !interactor->telefonsData().empty(); }, 30s));
  interactor->refreshTelefons();
  ASSERT_TRUE(test::processEventsUntil([&] { return sourcesOf(interactor->telefonsData()).size() == 4; }, 60s));
  ASSERT_TRUE(test::processEventsUntilQuiet(60s));  // the first load's late answers

  std::map<std::pair<ServerType, std::string>, int> occurrences;
  for (const auto& r : interactor->loadedTelefonsData()) ++occurrences[{r->serverType, r->number}];
  for (const auto& [key, count] : occurrences) EXPECT_EQ(count, 1) << key.second;
}

TEST(NumbersLoad, DeadSourcesLeaveAnEmptyListAndNothingRunning) {
  test::SimProcess sim({"--fault", "refuse"});
  test::ScopedRemoteAddresses servedBySim(sim.addresses());
  auto presenter = std::make_shared<CountingPresenter>();
  auto interactor = makeInteractor(presenter);
  interactor->loadTelefons();
  EXPECT_TRUE(interactor->isLoading());
  // Every source answers (with its failure) and the load ends: no spinner left turning.
  ASSERT_TRUE(test::processEventsUntil([&] { return !interactor->isLoading(); }, 30s));
  EXPECT_TRUE(interactor->telefonsData().empty());
  EXPECT_TRUE(interactor->countriesList().empty());
  ASSERT_FALSE(presenter->failures.empty());
  for (const auto& failure : presenter->failures) EXPECT_EQ(failure.kind, tolvane::LoadErrorKind::transport);
  const tolvane::SourceStatusStore store;
  for (auto source : tolvane::ServerTypeDataProvider::standard().serverTypes) {
    const auto status = store.status(source);
    EXPECT_TRUE(status.isDown()) << tolvane::caseName(source);
    EXPECT_EQ(status.lastErrorKind, "transport") << tolvane::caseName(source);
  }
  // Nothing still running delivers later: a refresh starts a load of its own.
  const auto failures = presenter->failures.size();
  interactor->refreshTelefons();
  EXPECT_TRUE(interactor->isLoading());
  ASSERT_TRUE(test::processEventsUntil([&] { return !interactor->isLoading(); }, 30s));
  EXPECT_GT(presenter->failures.size(), failures);
}

}  // namespace
}  // namespace nimbrel
