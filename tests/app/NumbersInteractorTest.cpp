// SPDX-FileCopyrightText: 2026 The Nimbrel developers
// SPDX-License-Identifier: Apache-2.0

// The numbers list's logic: merge order, favourite, country filter, countries list, review
// counter and the hand-back from the messages screen.
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "AppTestSupport.h"
#include "nimbrel/numbers/MainNumbersInteractor.h"
#include "nimbrel/numbers/MainNumbersPresenter.h"
#include "nimbrel/numbers/StoreReview.h"
#include "support/ScopedLocale.h"
#include "tolvane/platform/LocaleText.h"
#include "tolvane/platform/PreferencesStore.h"

namespace nimbrel {
namespace {

using tolvane::ServerType;
using tolvane::SmsData;
using tolvane::TelefonData;

// Counts each telefonsDidChange notification, so the tests can check how many merges or updates
// reached the presenter.
class RecordingPresenter : public MainNumbersPresenterFromInteractorProtocol {
 public:
  void telefonsDidChange() override { ++changes; }
  int changes = 0;
};

// Builds a record holding `messages` copies of one message. The merge tests order numbers by that
// count, and the SMS path is derived from the digits.
TelefonDataPtr number(const std::string& digits, const std::string& country, std::size_t messages,
                      ServerType type = ServerType::sim7) {
  std::vector<SmsData> list(messages, SmsData{"Sender", "code 1234"});
  return TelefonData::make(digits, country, "/sms/" + digits, std::move(list), type);
}

std::vector<std::string> numbersOf(const std::vector<TelefonDataPtr>& list) {
  std::vector<std::string> out;
  for (const auto& r : list) out.push_back(r->number);
  return out;
}

// Saves a blank record as the favourite, so no test starts or ends with a favourite left by
// another test.
void clearFavourite() { TelefonData::saveData(TelefonData("", "", "", {}, ServerType::sim7)); }

class NumbersInteractorTest : public ::testing::Test {
 protected:
  // Clears the favourite before the interactor exists, then attaches the recording presenter so
  // every later merge is counted from zero.
  void SetUp() override {
    clearFavourite();
    interactor = std::make_shared<MainNumbersInteractor>();
    presenter = std::make_shared<RecordingPresenter>();
    interactor->presenter = presenter;
  }
  void TearDown() override { clearFavourite(); }
  std::shared_ptr<MainNumbersInteractor> interactor;
  std::shared_ptr<RecordingPresenter> presenter;
};

TEST_F(NumbersInteractorTest, MergeOrdersByMessagesWithTheFavouriteFirst) {
  const auto a = number("+447400000001", "44", 2);
  const auto b = number("+12025550101", "1", 5);
  const auto empty1 = number("+79160000001", "7", 0);
  const auto c = number("+447400000002", "44", 2);
  // The favourite's number offered by a second source too.
  const auto favouriteHere = number("+491500000001", "49", 1, ServerType::smsOnline);
  const auto favouriteThere = number("+491500000001", "49", 3, ServerType::onlineSim);

  // Without a favourite: most messages first, numbers without messages last, ties stable.
  interactor->mergeTelefons({a, empty1, b});
  interactor->mergeTelefons({c});
  EXPECT_EQ(numbersOf(interactor->telefonsData()),
            (std::vector<std::string>{"+12025550101", "+447400000001", "+447400000002", "+79160000001"}));
  // One notification per merge call, whatever the number of records merged.
  EXPECT_EQ(presenter->changes, 2);

  // With a favourite offered by two sources: both on top, in message-count order.
  TelefonData::saveData(*favouriteHere);
  // The favourite is saved from the smsOnline record, yet the onlineSim record with the same
  // number also goes on top. It goes first because it has 3 messages against 1, and both rank
  // above b despite b's 5.
  interactor->mergeTelefons({favouriteHere, favouriteThere});
  const auto& list = interactor->telefonsData();
  ASSERT_EQ(list.size(), 6u);
  EXPECT_EQ(list[0], favouriteThere);
  EXPECT_EQ(list[1], favouriteHere);
  EXPECT_EQ(list[2], b);
  EXPECT_EQ(list[5], empty1);
}

TEST_F(NumbersInteractorTest, AListMergedTwiceStaysSingleAndShowsTheLatestMessages) {
  const auto a = number("+447400000001", "44", 0);
  const auto b = number("+447400000002", "44", 1);
  interactor->mergeTelefons({a, b});
  // The record is shared, so new messages reach the list without the record being added again.
  // Merging the same pointers again leaves two entries.
  a->setSmsList({{"x", "1"}, {"y", "2"}});  // a second delivery of the messages
  interactor->mergeTelefons({a, b});
  EXPECT_EQ(interactor->telefonsData(), (std::vector<TelefonDataPtr>{a, b}));
  // Equal fields from another load are another record.
  interactor->mergeTelefons({number("+447400000001", "44", 0)});
  EXPECT_EQ(interactor->telefonsData().size(), 3u);
}

TEST_F(NumbersInteractorTest, ToggleFavouriteSavesOrClearsAndLeavesTheOrderAlone) {
  const auto a = number("+447400000001", "44", 3);
  const auto b = number("+447400000002", "44", 1);
  interactor->mergeTelefons({a, b});
  // Returns true when the number becomes the favourite and false when the favourite is cleared.
  EXPECT_TRUE(interactor->toggleFavorite(b));
  EXPECT_EQ(TelefonData::loadData()->number, b->number);
  EXPECT_EQ(interactor->telefonsData().front(), a);  // unchanged until the next merge
  // Even an empty merge re-sorts, which lifts the new favourite b above a despite its fewer
  // messages.
  interactor->mergeTelefons({});
  EXPECT_EQ(interactor->telefonsData().front(), b);
  EXPECT_FALSE(interactor->toggleFavorite(b));
  EXPECT_EQ(TelefonData::loadData()->number, "");
}

TEST_F(NumbersInteractorTest, CountryFilterSelectionAndItsSurvivalAcrossARefresh) {
  const auto gb = number("+447400000001", "44", 1);
  const auto us = number("+12025550101", "1", 2);
  // The code is not numeric, so the countries list has just two entries while the loaded list
  // keeps all three numbers.
  const auto odd = number("+9990001", "abc", 4);  // not a calling code: listed, never a country
  interactor->mergeTelefons({gb, us, odd});

  const auto& countries = interactor->countriesList();
  ASSERT_EQ(countries.size(), 2u);
  // The drop-down index is the countries list index plus one. So gb is entry 1 if its country
  // sorts first, otherwise entry 2.
  const int gbEntry = countries[0].second == "44" ? 1 : 2;  // entry 0 of the drop-down is "all"

  interactor->selectCountry(gbEntry);
  EXPECT_EQ(interactor->filteredByCountry, "44");
  EXPECT_EQ(interactor->telefonsData(), (std::vector<TelefonDataPtr>{gb}));

  // A refresh keeps the filter and, until the sources answer, what is shown; the next merge is
  // filtered again.
  interactor->refreshTelefons();
  EXPECT_EQ(interactor->telefonsData(), (std::vector<TelefonDataPtr>{gb}));
  const auto gb2 = number("+447400000009", "44", 0);
  // The new US number has 9 messages but is filtered out. gb (1 message) precedes gb2 (0), and
  // five records are now loaded.
  interactor->mergeTelefons({number("+12025550199", "1", 9), gb2});
  EXPECT_EQ(interactor->telefonsData(), (std::vector<TelefonDataPtr>{gb, gb2}));

  // Entry 0 ("all") and the out-of-range indices 99 and -3 each clear the filter and show all five
  // loaded records.
  for (int clearing : {0, 99, -3}) {
    interactor->selectCountry(gbEntry);
    interactor->selectCountry(clearing);
    EXPECT_EQ(interactor->filteredByCountry, "") << clearing;
    EXPECT_EQ(interactor->telefonsData().size(), 5u) << clearing;
  }
}

TEST_F(NumbersInteractorTest, CountriesListSortsByNameThenCodeAndSkipsWhatHasNoName) {
  tolvane::platform::PhoneNumbers library;
  const std::vector<TelefonDataPtr> numbers = {
      number("a", "7", 0),  number("b", "44", 0),  number("c", "1", 0),  number("d", "1", 0), number("e", "", 0),
      number("f", "x1", 0), number("g", "999", 0), number("h", "01", 0), number("i", "0", 0),
  };
  // Of the codes 7, 44, 1, 1, "", x1, 999, 01, 0, four remain. The two "1" records collapse into
  // one entry, and codes without a region name are dropped.
  const auto countries = MainNumbersInteractor::makeCountriesList(numbers, library);
  std::vector<std::string> codes;
  for (const auto& [name, code] : countries) codes.push_back(code);
  // "1" and "01" name the same region: ordered by their texts.
  ASSERT_EQ(codes.size(), 4u);
  // The pairs ascend by name and then by code, so "01" and "1", sharing one region name, fall
  // adjacent with "01" first.
  for (std::size_t i = 1; i < countries.size(); ++i) EXPECT_LE(countries[i - 1], countries[i]);
  EXPECT_EQ(std::count(codes.begin(), codes.end(), "01"), 1);
  EXPECT_EQ(std::count(codes.begin(), codes.end(), "1"), 1);
  EXPECT_EQ(std::count(codes.begin(), codes.end(), "44"), 1);
  EXPECT_EQ(std::count(codes.begin(), codes.end(), "7"), 1);
  const auto us = std::find(codes.begin(), codes.end(), "01");
  ASSERT_NE(us + 1, codes.end());
  EXPECT_EQ(*(us + 1), "1");
  // An unknown region yields an empty display name, while a known one does not.
  EXPECT_EQ(tolvane::platform::regionDisplayName("ZZ"), "");
  EXPECT_FALSE(tolvane::platform::regionDisplayName("GB").empty());
}

// Names sort as the user's language sorts them, not by code unit.
TEST_F(NumbersInteractorTest, CountriesListFollowsTheLanguagesCollation) {
  tolvane::platform::PhoneNumbers library;
  const std::vector<TelefonDataPtr> numbers = {number("a", "44", 0), number("b", "43", 0),  number("c", "49", 0),
                                               number("d", "46", 0), number("e", "420", 0), number("f", "41", 0)};
  const struct {
    const char* locale;
    std::vector<std::string> names;
  } cases[] = {
      {"de_DE",
       {"Deutschland", "\xC3\x96sterreich", "Schweden", "Schweiz", "Tschechien", "Vereinigtes K\xC3\xB6nigreich"}},
      // Swedish sorts Ö after Z; its "Tjeckien" comes before "Tyskland".
      {"sv_SE", {"Schweiz", "Storbritannien", "Sverige", "Tjeckien", "Tyskland", "\xC3\x96sterrike"}},
  };
  for (const auto& c : cases) {
    // The locale holds only for this case's iteration, so the names are built under each language
    // in turn.
    test::ScopedLocale locale(c.locale);
    std::vector<std::string> names;
    for (const auto& [name, code] : MainNumbersInteractor::makeCountriesList(numbers, library)) names.push_back(name);
    EXPECT_EQ(names, c.names) << c.locale;
  }
}

TEST_F(NumbersInteractorTest, UpdateTelefonReplacesTheFirstRecordWithThatNumber) {
  const auto a = number("+447400000001", "44", 1);
  const auto b = number("+447400000002", "44", 0);
  // With nothing loaded there is no record to replace, and no notification is sent.
  interactor->updateTelefon(a);  // empty list: nothing
  EXPECT_EQ(presenter->changes, 0);
  interactor->mergeTelefons({a, b});
  const auto refreshed = number("+447400000002", "44", 0);
  interactor->updateTelefon(refreshed);
  // Checks the loaded list, not the shown one: the record at b's position is now the new object.
  EXPECT_EQ(interactor->loadedTelefonsData()[1], refreshed);
  // One notification from the merge and one from the replacement.
  EXPECT_EQ(presenter->changes, 2);
  interactor->updateTelefon(number("+10000000000", "1", 0));  // unknown number: nothing
  EXPECT_EQ(presenter->changes, 2);
}

TEST(NumbersReviewCounter, RequestsOnTheFirstStartAndEveryFifthAfterIt) {
  // The key is removed first so that the counter starts as on a first launch.
  auto store = tolvane::platform::PreferencesStore::standard();
  store->removeKey(MainNumbersPresenter::kRequestReviewKey);
  const struct {
    bool requested;
    std::int64_t stored;
  } expected[] = {{true, 1}, {false, 2}, {false, 3}, {false, 4}, {false, 0}, {true, 1}};
  for (const auto& step : expected) {
    // The change in the request count shows whether this single run asked for a review.
    const int before = StoreReview::requestCount();
    MainNumbersPresenter::runReviewCounter();
    EXPECT_EQ(StoreReview::requestCount() - before, step.requested ? 1 : 0);
    EXPECT_EQ(store->integerForKey(MainNumbersPresenter::kRequestReviewKey), step.stored);
  }
}

}  // namespace
}  // namespace nimbrel
