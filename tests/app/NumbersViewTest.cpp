// SPDX-FileCopyrightText: 2026 The Nimbrel developers
// SPDX-License-Identifier: Apache-2.0

// The number screens on the offscreen platform: cells, stars, the country selector, flags, the
// one-time notice, and the messages screen's empty state and copy.
#include <gtest/gtest.h>

#include <QAccessible>
#include <QApplication>
#include <QScrollBar>
#include <QTest>
#include <tuple>
#include <QLabel>

#include "AppTestSupport.h"
#include "nimbrel/numbers/MainNumbersInteractor.h"
#include "nimbrel/numbers/MainNumbersPresenter.h"
#include "nimbrel/numbers/MainNumbersRouter.h"
#include "nimbrel/numbers/MainNumbersView.h"
#include "nimbrel/numbers/SMSListInteractor.h"
#include "nimbrel/numbers/SMSListRouter.h"
#include "nimbrel/numbers/SMSListView.h"
#include "nimbrel/numbers/SmsDataCell.h"
#include "nimbrel/numbers/TelefonCell.h"
#include "nimbrel/platform/AlertController.h"
#include "nimbrel/platform/Localization.h"
#include "nimbrel/platform/MainQueue.h"
#include "nimbrel/platform/NavigationController.h"
#include "nimbrel/platform/Pasteboard.h"
#include "tolvane/platform/PreferencesStore.h"
#include "nimbrel/platform/Window.h"
#include "nimbrel/common/AgeText.h"
#include "nimbrel/common/CopyNotice.h"
#include "nimbrel/common/MessageCodes.h"
#include "tolvane/codes/VerificationCode.h"
#include "nimbrel/common/TapAndCopyLabel.h"

namespace nimbrel {
namespace {

using namespace std::chrono_literals;
using tolvane::ServerType;
using tolvane::SmsData;
using tolvane::TelefonData;

void clearFavourite() { TelefonData::saveData(TelefonData("", "", "", {}, ServerType::sim7)); }
void confirmNotice(bool confirmed) {
  tolvane::platform::PreferencesStore::standard()->setBool(MainNumbersView::kAttentionKey, confirmed);
}

// The numbers module in a navigation stack inside a window, the way the tab shell shows it. Its
// delayed tasks wait for the test's `timers`.
struct NumbersScreen {
  platform::MainQueue::ManualTimers timers;
  std::shared_ptr<Container> container = Container::make(ObjectScope::container);
  std::shared_ptr<MainNumbersView> view;
  std::shared_ptr<MainNumbersInteractor> interactor;
  std::shared_ptr<platform::NavigationController> navigation;
  platform::Window window{QRect(0, 0, 390, 760)};

  explicit NumbersScreen(platform::Appearance appearance = platform::Appearance::light) {
    MainNumbersConfigurator().registerModule(container);
    view = std::dynamic_pointer_cast<MainNumbersView>(container->resolve<MainNumbersViewProtocol>());
    interactor = std::dynamic_pointer_cast<MainNumbersInteractor>(container->resolve<MainNumbersInteractorProtocol>());
    navigation = platform::NavigationController::withRoot(view);
    window.setOverrideUserInterfaceStyle(appearance);
    window.setRootViewController(navigation);
    window.makeKeyAndVisible();
    // The first load (with no sources registered) clears the lists after half a second.
    timers.advance(MainNumbersPresenter::kFirstLoadDelay);
    EXPECT_TRUE(interactor->telefonsData().empty());
  }
  ~NumbersScreen() { container->removeAll(); }

  TelefonCell* cell(int row) const { return qobject_cast<TelefonCell*>(view->tableView->cellForRow(row)); }
};

std::vector<TelefonDataPtr> sampleNumbers() {
  return {
      TelefonData::make(
          "+447400123456", "44", "/gb/1",
          {{"BANK", "Your code is 482913"}, {"PARCEL", "Your parcel arrives today between 10:00 and 12:00"}},
          ServerType::sim7),
      TelefonData::make("+12025550143", "1", "/us/1", {{"", "Verification 5521"}}, ServerType::onlineSim),
      TelefonData::make("+4915112345678", "49", "/de/1", {}, ServerType::smsOnline),
  };
}

TEST(TelefonCellView, LastMessageLineAndItsCaption) {
  auto cell = std::make_unique<TelefonCell>();
  ASSERT_TRUE(cell);
  const struct {
    std::vector<SmsData> messages;
    QString line;
    const char* caption;
  } cases[] = {
      {{{"ACME", "code 1"}, {"Other", "later"}}, QStringLiteral("ACME: code 1"), "lastMessage"},
      {{{"", "only text"}}, QStringLiteral("only text"), "lastMessage"},
      {{{"ACME", ""}}, QString(), "emptyEmailMessage"},
      {{}, QString(), "emptyEmailMessage"},
      {{{"<b>x</b>", "<img src=x>"}}, QStringLiteral("<b>x</b>: <img src=x>"), "lastMessage"},
  };
  for (const auto& c : cases) {
    cell->configure(TelefonData::make("+447400123456", "44", "/a", c.messages, ServerType::sim7), {}, false);
    EXPECT_EQ(cell->lastMessageLabel->text(), c.line);
    EXPECT_EQ(cell->lastMessageLabel->textFormat(), Qt::PlainText);
    EXPECT_EQ(cell->lastMessageCaptionLabel->text(), platform::localized(c.caption));
  }
  EXPECT_EQ(cell->telefonNumberLabel->text(), QStringLiteral("+44 7400 123456"));
  ASSERT_TRUE(cell->countryImageView->image());
  EXPECT_EQ(cell->countryImageView->image()->name(), QStringLiteral("GB"));

  // A number that does not parse keeps what the reused cell showed.
  cell->configure(TelefonData::make("not a number", "", "/b", {}, ServerType::sim7), {}, true);
  EXPECT_EQ(cell->telefonNumberLabel->text(), QStringLiteral("+44 7400 123456"));
  EXPECT_EQ(cell->favoriteButton->image()->name(), QStringLiteral("favoritesActive"));
  EXPECT_EQ(cell->favoriteButton->accessibleName(), platform::localized("removeFavoriteAction"));
}

TEST(TelefonCellView, FlagTableFirstMatchWins) {
  const struct {
    const char* number;
    const char* region;
  } cases[] = {
      {"+447400123456", "GB"},  // 44 also stands for GG, IM, JE further down
      {"+12025550143", "US"},
      {"+61412345678", "AU"},  // not CX or CC
      {"1972555", "IL"},       // 972 comes before 1 in the table
      {"+79161234567", "RU"},
      {"+0", ""},
      {"", ""},
  };
  for (const auto& c : cases) EXPECT_EQ(FlagImageView::flagRegion(c.number), c.region) << c.number;

  FlagImageView view;
  view.setFlag("+447400123456");
  ASSERT_TRUE(view.image());
  EXPECT_EQ(view.image()->name(), QStringLiteral("GB"));
  view.setFlag("+0");  // no match: unchanged
  EXPECT_EQ(view.image()->name(), QStringLiteral("GB"));
}

TEST(MainNumbersScreen, StarsFollowTheFavouriteAfterToggling) {
  clearFavourite();
  confirmNotice(true);
  NumbersScreen screen;
  const auto numbers = sampleNumbers();
  screen.interactor->mergeTelefons(numbers);
  ASSERT_TRUE(test::processEventsUntil([&] { return screen.cell(0) && screen.cell(1) && screen.cell(2); }));
  auto star = [&](int row) { return screen.cell(row)->favoriteButton->image()->name(); };
  const QString active = QStringLiteral("favoritesActive");
  const QString inactive = QStringLiteral("favoritesInactive");

  screen.cell(0)->starTapped();
  screen.cell(1)->starTapped();
  EXPECT_EQ(TelefonData::loadData()->number, screen.cell(1)->data->number);
  EXPECT_EQ(star(0), inactive);
  EXPECT_EQ(star(1), active);
  EXPECT_EQ(star(2), inactive);

  screen.cell(1)->starTapped();  // again: no favourite any more
  EXPECT_EQ(star(1), inactive);
  EXPECT_EQ(TelefonData::loadData()->number, "");
  clearFavourite();
}

TEST(MainNumbersScreen, DropDownEntryZeroRestoresTheTitleAndClearsTheFilter) {
  confirmNotice(true);
  NumbersScreen screen;
  screen.interactor->mergeTelefons(sampleNumbers());
  const QString allTitle =
      platform::localized("selectCountriesTitle") + QLatin1Char(' ') + platform::localized("selectCountriesButton");
  EXPECT_EQ(screen.view->selectCountriesButton->title(), allTitle);

  screen.view->openCountries();
  ASSERT_TRUE(screen.view->dropDown());
  const QStringList items = screen.view->dropDown()->dataSource();
  ASSERT_EQ(items.size(), 4);
  EXPECT_EQ(items[0], platform::localized("selectCountriesButton"));
  screen.view->dropDown()->choose(2);
  EXPECT_EQ(screen.view->selectCountriesButton->title(),
            platform::localized("selectCountriesTitle") + QLatin1Char(' ') + items[2]);
  EXPECT_EQ(screen.interactor->telefonsData().size(), 1u);
  EXPECT_EQ(screen.view->tableView->numberOfRows(), 1);

  ASSERT_TRUE(test::processEventsUntil([&] { return !screen.view->dropDown()->isVisible(); }));
  screen.view->openCountries();
  ASSERT_TRUE(screen.view->dropDown());
  screen.view->dropDown()->choose(0);
  EXPECT_EQ(screen.view->selectCountriesButton->title(), allTitle);
  EXPECT_EQ(screen.interactor->telefonsData().size(), 3u);
}

TEST(MainNumbersScreen, NoticeComesUntilConfirmedAndNeverAfter) {
  confirmNotice(false);
  for (int start = 0; start < 2; ++start) {
    NumbersScreen screen;
    auto alert = std::dynamic_pointer_cast<platform::AlertController>(screen.view->presentedViewController());
    ASSERT_TRUE(alert) << start;
    EXPECT_EQ(alert->title(), platform::localized("phone_number_attention"));
    ASSERT_EQ(alert->actions().size(), 1u);
    EXPECT_EQ(alert->actions()[0].title, platform::localized("ok_button"));
    if (start == 1) alert->triggerAction(0);
  }
  NumbersScreen afterRestart;
  EXPECT_FALSE(afterRestart.view->presentedViewController());
  EXPECT_EQ(tolvane::platform::PreferencesStore::standard()->boolForKey(MainNumbersView::kAttentionKey), true);
}

TEST(MainNumbersScreen, TappingANumberOpensItsMessages) {
  confirmNotice(true);
  NumbersScreen screen;
  screen.interactor->mergeTelefons(sampleNumbers());
  const auto record = screen.interactor->telefonsData()[2];  // no messages: opens too
  auto& presenter = *screen.view->presenter;
  presenter.didSelectTelefon(2);
  ASSERT_TRUE(test::processEventsUntil(
      [&] { return std::dynamic_pointer_cast<SMSListView>(screen.navigation->topViewController()) != nullptr; }));
  auto messages = std::dynamic_pointer_cast<SMSListView>(screen.navigation->topViewController());
  auto interactor =
      std::dynamic_pointer_cast<SMSListInteractor>(screen.container->resolve<SMSListInteractorProtocol>());
  ASSERT_TRUE(interactor);
  EXPECT_EQ(interactor->record, record);
  EXPECT_EQ(interactor->converter, screen.interactor->converter());
  EXPECT_EQ(interactor->serverType, ServerType::smsOnline);
  EXPECT_EQ(messages->phoneNumberText, QStringLiteral("+49 1511 2345678"));

  // Empty state: the caption as background, no separators.
  auto* empty = qobject_cast<QLabel*>(messages->tableView->backgroundView());
  ASSERT_TRUE(empty);
  EXPECT_EQ(empty->text(), platform::localized("emptyMessageCaption"));
  EXPECT_EQ(messages->tableView->separatorStyle(), platform::TableView::SeparatorStyle::none);

  // A refreshed record goes back to the numbers list through the container.
  record->setSmsList({{"+447400123456", "hello"}});
  interactor->presenter.lock()->messagesDidLoad();
  EXPECT_EQ(messages->tableView->numberOfRows(), 1);
  EXPECT_FALSE(messages->tableView->backgroundView());
  auto* cell = qobject_cast<SmsDataCell*>(messages->tableView->cellForRow(0));
  ASSERT_TRUE(cell);
  EXPECT_EQ(cell->senderLabel->text(), QStringLiteral("+44 7400 123456"));

  // Copy: no blanks or hyphens; the notice goes after a second.
  messages->copyNumber();
  EXPECT_EQ(platform::Pasteboard::general().string(), QStringLiteral("+4915112345678"));
  auto notice = std::dynamic_pointer_cast<platform::AlertController>(messages->presentedViewController());
  ASSERT_TRUE(notice);
  EXPECT_EQ(notice->message(), platform::localized("phoneNumberCopied"));
  EXPECT_TRUE(notice->actions().empty());
  screen.timers.advance(kCopyNoticeDuration - 0.001);
  EXPECT_EQ(messages->presentedViewController(), notice);
  screen.timers.advance(0.001);
  EXPECT_TRUE(test::processEventsUntil([&] { return !messages->presentedViewController(); }));
}

// The table gives its header back without a parent when it goes with the screen's view; a
// closed screen that showed rows must still take the header, its view and itself away.
TEST(MainNumbersScreen, AClosedScreenThatShowedRowsLeavesNoWidgetBehind) {
  confirmNotice(true);
  std::weak_ptr<void> closed;
  std::vector<QPointer<QObject>> made;
  {
    NumbersScreen screen;
    screen.interactor->mergeTelefons(sampleNumbers());
    ASSERT_EQ(screen.view->tableView->numberOfRows(), 3);
    // The table shows the header: it has taken it from the screen's view.
    ASSERT_TRUE(screen.view->sectionView);
    ASSERT_EQ(screen.view->sectionView->parentWidget(), screen.view->tableView->viewport());
    closed = screen.view;
    made = {screen.view->view(), screen.view->sectionView.data()};
  }
  EXPECT_TRUE(test::releasedWithWhatItMade(closed, made));
}

TEST(SmsDataCellView, SendersAreFormattedWhenTheyAreNumbers) {
  auto cell = std::make_unique<SmsDataCell>();
  ASSERT_TRUE(cell);
  const struct {
    const char* sender;
    QString shown;
  } cases[] = {
      {"+447400123456", QStringLiteral("+44 7400 123456")},
      {"447400123456", QStringLiteral("+44 7400 123456")},  // calling code first, no "+"
      {"ACME Bank", QStringLiteral("ACME Bank")},
      {"", QString()},
      // Short codes and other texts that are no full phone number stay as given.
      {"90210", QStringLiteral("90210")},
      {"900", QStringLiteral("900")},
      {"1234567", QStringLiteral("1234567")},
      {"+44 7700 900123", QStringLiteral("+44 7700 900123")},  // not a number in service
  };
  for (const auto& c : cases) {
    cell->configure(c.sender, "text");
    EXPECT_EQ(cell->senderLabel->text(), c.shown) << c.sender;
  }
  EXPECT_EQ(SMSListView::copiedText(QStringLiteral("+1 202-555-0143")), QStringLiteral("+12025550143"));
}

TEST(MainNumbersScreen, CodeChipsShowTheNewestCodeAndOneClickCopiesIt) {
  confirmNotice(true);
  NumbersScreen screen;
  const auto numbers = sampleNumbers();
  screen.interactor->mergeTelefons(numbers);
  test::runPostedWork();
  // The numbers list: the newest code of each number, none where no message has one.
  const auto& list = screen.interactor->telefonsData();
  for (int row = 0; row < static_cast<int>(list.size()); ++row) {
    auto* cell = screen.cell(row);
    ASSERT_TRUE(cell) << row;
    const QString expected = list[static_cast<std::size_t>(row)]->number == "+447400123456"  ? QStringLiteral("482913")
                             : list[static_cast<std::size_t>(row)]->number == "+12025550143" ? QStringLiteral("5521")
                                                                                             : QString();
    EXPECT_EQ(cell->codeChip->code(), expected) << row;
    EXPECT_EQ(cell->codeChip->isVisibleTo(cell), !expected.isEmpty()) << row;
  }

  // The messages of the first number: the chip on the message with the code, none on the other.
  int first = -1;
  for (int row = 0; row < static_cast<int>(list.size()); ++row) {
    if (list[static_cast<std::size_t>(row)]->number == "+447400123456") first = row;
  }
  ASSERT_GE(first, 0);
  screen.view->presenter->didSelectTelefon(first);
  std::shared_ptr<SMSListView> messages;
  ASSERT_TRUE(test::processEventsUntil([&] {
    messages = std::dynamic_pointer_cast<SMSListView>(screen.navigation->topViewController());
    return messages && messages->tableView && messages->tableView->cellForRow(1) != nullptr;
  }));
  auto* withCode = qobject_cast<SmsDataCell*>(messages->tableView->cellForRow(0));
  auto* without = qobject_cast<SmsDataCell*>(messages->tableView->cellForRow(1));
  ASSERT_TRUE(withCode && without);
  EXPECT_EQ(withCode->codeChip->code(), QStringLiteral("482913"));
  EXPECT_TRUE(withCode->codeChip->isVisibleTo(withCode));
  EXPECT_FALSE(without->codeChip->isVisibleTo(without));
  EXPECT_FALSE(withCode->newMark->isVisibleTo(withCode));  // there when the screen opened

  // One click: the code on the clipboard, the copy notice as for the number, gone after a second.
  platform::Pasteboard::general().setString(QStringLiteral("before"));
  withCode->codeChip->click();
  EXPECT_EQ(platform::Pasteboard::general().string(), QStringLiteral("482913"));
  auto notice = std::dynamic_pointer_cast<platform::AlertController>(messages->presentedViewController());
  ASSERT_TRUE(notice);
  EXPECT_EQ(notice->message(), platform::localized("codeCopied"));
  EXPECT_TRUE(notice->actions().empty());
  screen.timers.advance(kCopyNoticeDuration);
  EXPECT_TRUE(test::processEventsUntil([&] { return !messages->presentedViewController(); }));

  // A message that comes in on a reload is marked new and carries its code.
  list[static_cast<std::size_t>(first)]->setSmsList({{"ACME", "G-771204 is your ACME code"},
                                                     {"BANK", "Your code is 482913"},
                                                     {"PARCEL", "Your parcel arrives today between 10:00 and 12:00"}});
  messages->reloadMessages();
  auto* fresh = qobject_cast<SmsDataCell*>(messages->tableView->cellForRow(0));
  auto* old = qobject_cast<SmsDataCell*>(messages->tableView->cellForRow(1));
  ASSERT_TRUE(fresh && old);
  EXPECT_TRUE(fresh->newMark->isVisibleTo(fresh));
  EXPECT_EQ(fresh->newMark->text(), platform::localized("new_message_mark"));
  EXPECT_EQ(fresh->codeChip->code(), QStringLiteral("771204"));
  EXPECT_FALSE(old->newMark->isVisibleTo(old));
}

// A refresh that brings new messages on top, while the page's cleaning moved the old rows'
// whitespace around: only the new rows are marked, and only their code is announced.
TEST(MainNumbersScreen, ARefreshThatPushesOldMessagesDownMarksOnlyTheNewOnes) {
  confirmNotice(true);
  NumbersScreen screen;
  const auto record = TelefonData::make(
      "+447400123456", "44", "/gb/1",
      {{"BANK", " Your code is 482913"}, {"PARCEL", "Your parcel arrives today"}, {"BANK", " Your code is 482913"}},
      ServerType::sim7);
  screen.interactor->mergeTelefons({record});
  test::runPostedWork();
  screen.view->presenter->didSelectTelefon(0);
  std::shared_ptr<SMSListView> messages;
  ASSERT_TRUE(test::processEventsUntil([&] {
    messages = std::dynamic_pointer_cast<SMSListView>(screen.navigation->topViewController());
    return messages && messages->tableView && messages->tableView->cellForRow(2) != nullptr;
  }));
  for (int row = 0; row < 3; ++row) EXPECT_FALSE(messages->isNewMessage(row)) << row;

  record->setSmsList({{"ACME", "G-771204 is your ACME code"},
                      {"BANK", "Your code is 482913"},  // the same text again: a new message
                      {"BANK", "Your code is 482913 "},
                      {"PARCEL", "  Your parcel\narrives today"},
                      {" BANK", "Your code is  482913"}});
  messages->reloadMessages();
  const bool expected[] = {true, true, false, false, false};
  for (int row = 0; row < 5; ++row) EXPECT_EQ(messages->isNewMessage(row), expected[row]) << row;
  // Still so at the next refresh with the whitespace moved again.
  record->setSmsList({{"ACME", " G-771204 is your ACME code"},
                      {"BANK", " Your code is 482913"},
                      {"BANK", "Your code is 482913"},
                      {"PARCEL", "Your parcel arrives today"},
                      {"BANK", " Your code is 482913"}});
  messages->reloadMessages();
  for (int row = 0; row < 5; ++row) EXPECT_EQ(messages->isNewMessage(row), expected[row]) << row;
}

// Pictures of both screens in light and dark, each light or dark as a whole; written out when
// NIMBREL_SCREENSHOT_DIR is set.
// A source finds the code in the text as its page had it, where the record's cleaned text has
// lost the line breaks between the code and what follows: the chip shows the source's code, the
// one the command line prints.
TEST(MainNumbersScreen, CodeChipsShowTheCodeTheSourceFoundInItsPage) {
  NumbersScreen screen;
  SmsData joined{"BANK", "Your code:48212024-03-18", std::optional<std::string>("4821")};
  ASSERT_FALSE(tolvane::verificationCode(joined.text).has_value());
  ASSERT_EQ(tolvane::verificationCode(joined), std::optional<std::string>("4821"));
  screen.interactor->mergeTelefons({TelefonData::make("+447400123456", "44", "/gb/2", {joined}, ServerType::sim7)});
  test::runPostedWork();
  ASSERT_TRUE(test::processEventsUntil([&] { return screen.cell(0) != nullptr; }));
  EXPECT_EQ(screen.cell(0)->codeChip->code(), QStringLiteral("4821"));
  EXPECT_EQ(MessageCodes::of(joined), std::optional<std::string>("4821"));
}

TEST(NumberScreensPictures, LightAndDark) {
  confirmNotice(true);
  clearFavourite();
  for (auto [appearance, shade, suffix] : {std::tuple{platform::Appearance::light, test::Shade::light, "light"},
                                           std::tuple{platform::Appearance::dark, test::Shade::dark, "dark"}}) {
    NumbersScreen screen(appearance);
    const auto numbers = sampleNumbers();
    TelefonData::saveData(*numbers[1]);
    screen.interactor->mergeTelefons(numbers);
    ASSERT_TRUE(test::processEventsUntil([&] { return screen.cell(0) && screen.cell(1) && screen.cell(2); }));
    EXPECT_EQ(test::shadeOf(test::grabWidget(screen.window.widget(), QStringLiteral("numbers-") + suffix)), shade);
    screen.view->presenter->didSelectTelefon(1);
    // The picture waits until the pushed screen has come to rest with every message on a row.
    ASSERT_TRUE(test::processEventsUntil([&] {
      auto messages = std::dynamic_pointer_cast<SMSListView>(screen.navigation->topViewController());
      if (!messages || !messages->tableView) return false;
      const auto shown = messages->presenter->interactor().telefonData();
      const auto rows = messages->tableView->visibleRows();
      return shown && shown->smsCount() > 0 && rows.size() == shown->smsCount() &&
             messages->tableView->cellForRow(rows.back()) != nullptr &&
             messages->view()->mapTo(screen.window.widget(), QPoint(0, 0)).x() == 0;
    }));
    EXPECT_EQ(test::shadeOf(test::grabWidget(screen.window.widget(), QStringLiteral("messages-") + suffix)), shade);
  }
  clearFavourite();
}

// The search field at the top of the list: typing filters the rows to the numbers whose messages
// match, newest match first, each row with the service and how long ago; the rows and the search
// field as a screen reader reads them; Escape gives back the whole list where it was. Light and
// dark, English and German, with pictures.
TEST(NumbersSearchScreen, TypingFiltersTheRowsWithServiceAndAgeAndClearingRestoresTheList) {
  confirmNotice(true);
  clearFavourite();
  const auto now = std::chrono::system_clock::now();
  auto at = [&](std::string sender, std::string text, std::chrono::minutes ago) {
    SmsData sms{std::move(sender), std::move(text)};
    sms.receivedAt = now - ago;
    return sms;
  };
  struct Look {
    platform::Appearance appearance;
    test::Shade shade;
    const char* language;
  };
  for (auto [appearance, shade, language] : {Look{platform::Appearance::light, test::Shade::light, "en"},
                                             Look{platform::Appearance::dark, test::Shade::dark, "en"},
                                             Look{platform::Appearance::light, test::Shade::light, "de"},
                                             Look{platform::Appearance::dark, test::Shade::dark, "de"}}) {
    const QString suffix = QString::fromLatin1(language) + QLatin1Char('-') +
                           QLatin1String(appearance == platform::Appearance::dark ? "dark" : "light");
    SCOPED_TRACE(suffix.toStdString());
    platform::installTranslations(QLocale(QString::fromLatin1(language)));
    QLocale::setDefault(QLocale(QString::fromLatin1(language)));
    NumbersScreen screen(appearance);
    std::vector<TelefonDataPtr> numbers = {
        TelefonData::make("+447400123456", "44", "/gb/1",
                          {at("LoopChat", "Your LoopChat code is 482913", 12min), at("PARCEL", "Parcel today", 3min)},
                          ServerType::sim7),
        TelefonData::make("+12025550143", "1", "/us/1", {at("LoopChat", "LoopChat: 5521 is your code", 2min)},
                          ServerType::onlineSim),
        TelefonData::make("+4915112345678", "49", "/de/1", {at("Acme", "Willkommen bei Acme", 1min)},
                          ServerType::smsOnline),
    };
    for (int i = 0; i < 12; ++i) {
      numbers.push_back(TelefonData::make("+33612345" + std::to_string(100 + i), "33", "/fr/" + std::to_string(i),
                                          {at("Shop", "Your order " + std::to_string(i), 50min)}, ServerType::sim7));
    }
    screen.interactor->mergeTelefons(numbers);
    ASSERT_TRUE(test::processEventsUntil([&] { return screen.cell(0) != nullptr; }));
    const auto whole = screen.interactor->telefonsData();

    platform::SearchField* field = screen.view->searchField;
    ASSERT_NE(field, nullptr);
    EXPECT_EQ(field->placeholderText(), platform::localized("search_numbers_placeholder"));
    QAccessibleInterface* fieldAccess = QAccessible::queryAccessibleInterface(field);
    ASSERT_NE(fieldAccess, nullptr);
    EXPECT_EQ(fieldAccess->text(QAccessible::Name), platform::localized("search_numbers_name"));
    if (std::string(language) == "de") {
      EXPECT_EQ(fieldAccess->text(QAccessible::Name), QStringLiteral("Nummern durchsuchen"));
    }

    // Ctrl+F goes to the field from anywhere on the screen (where the window can take the focus).
    screen.view->tableView->setFocus();
    if (test::processEventsUntil([&] { return screen.view->tableView->hasFocus(); }, 1s)) {
      QTest::keyClick(screen.view->tableView, Qt::Key_F, Qt::ControlModifier);
      EXPECT_TRUE(test::processEventsUntil([&] { return field->hasFocus(); }, 1s));
    }

    // The whole list was left scrolled down.
    screen.view->tableView->verticalScrollBar()->setValue(screen.view->tableView->verticalScrollBar()->maximum());
    const int scrolled = screen.view->tableView->verticalScrollBar()->value();
    ASSERT_GT(scrolled, 0);
    QTest::keyClicks(field, QStringLiteral("loopch"));
    ASSERT_TRUE(test::processEventsUntil([&] {
      return !screen.interactor->isSearching() && screen.interactor->telefonsData().size() == 2 && screen.cell(1);
    }));
    // Newest match first: the message of 2 minutes ago before the one of 12 (not the parcel of 3).
    EXPECT_EQ(screen.interactor->telefonsData()[0]->number, "+12025550143");
    EXPECT_EQ(screen.interactor->telefonsData()[1]->number, "+447400123456");
    const QString first = platform::localized("search_match").arg(QStringLiteral("LoopChat"), ageText(2min));
    const QString second = platform::localized("search_match").arg(QStringLiteral("LoopChat"), ageText(12min));
    EXPECT_TRUE(screen.cell(0)->matchLabel->isVisibleTo(screen.cell(0)));
    EXPECT_EQ(screen.cell(0)->matchLabel->text(), first);
    EXPECT_EQ(screen.cell(1)->matchLabel->text(), second);
    if (std::string(language) == "de") {
      EXPECT_EQ(second, QStringLiteral("LoopChat \u00b7 vor 12 Min."));
    } else {
      EXPECT_EQ(second, QStringLiteral("LoopChat \u00b7 12 min ago"));
    }
    QAccessibleInterface* list = QAccessible::queryAccessibleInterface(screen.view->tableView);
    ASSERT_NE(list, nullptr);
    QStringList rows;
    for (int i = 0; i < list->childCount(); ++i) {
      if (list->child(i) != nullptr && list->child(i)->role() == QAccessible::ListItem)
        rows << list->child(i)->text(QAccessible::Name);
    }
    ASSERT_EQ(rows.size(), 2);
    EXPECT_TRUE(rows[0].endsWith(first)) << rows[0].toStdString();
    EXPECT_TRUE(test::processEventsUntil([&] { return screen.view->tableView->visibleRows().size() == 2; }));
    EXPECT_EQ(test::shadeOf(test::grabWidget(screen.window.widget(), QStringLiteral("numbers-search-") + suffix)),
              shade);

    // Nothing matches: the list says so.
    QTest::keyClicks(field, QStringLiteral("zzz"));
    ASSERT_TRUE(test::processEventsUntil(
        [&] { return !screen.interactor->isSearching() && screen.interactor->telefonsData().empty(); }));
    if (std::string(language) == "en" && appearance == platform::Appearance::light) {
      test::grabWidget(screen.window.widget(), QStringLiteral("numbers-search-none-") + suffix);
    }

    // Escape empties the field: the whole list, in its order, where it was left.
    QTest::keyClick(field, Qt::Key_Escape);
    EXPECT_TRUE(field->text().isEmpty());
    EXPECT_EQ(screen.interactor->telefonsData(), whole);
    test::runPostedWork();
    EXPECT_EQ(screen.view->tableView->verticalScrollBar()->value(), scrolled);
    ASSERT_TRUE(test::processEventsUntil([&] { return screen.cell(screen.view->tableView->visibleRows().front()); }));
    EXPECT_FALSE(screen.cell(screen.view->tableView->visibleRows().front())
                     ->matchLabel->isVisibleTo(screen.cell(screen.view->tableView->visibleRows().front())));
  }
  platform::installTranslations(QLocale(QStringLiteral("en")));
  QLocale::setDefault(QLocale::c());
}

// A message that came in while a number's messages were open: at the top, marked new, with its
// code; pictures in light and dark.
TEST(NumberScreensPictures, ANewMessageMarkedInLightAndDark) {
  confirmNotice(true);
  clearFavourite();
  for (auto [appearance, shade, suffix] : {std::tuple{platform::Appearance::light, test::Shade::light, "light"},
                                           std::tuple{platform::Appearance::dark, test::Shade::dark, "dark"}}) {
    NumbersScreen screen(appearance);
    const auto numbers = sampleNumbers();
    screen.interactor->mergeTelefons(numbers);
    ASSERT_TRUE(test::processEventsUntil([&] { return screen.cell(0) && screen.cell(1) && screen.cell(2); }));
    int row = -1;
    const auto& list = screen.interactor->telefonsData();
    for (std::size_t i = 0; i < list.size(); ++i) {
      if (list[i]->number == "+447400123456") row = static_cast<int>(i);
    }
    ASSERT_GE(row, 0);
    screen.view->presenter->didSelectTelefon(row);
    std::shared_ptr<SMSListView> messages;
    ASSERT_TRUE(test::processEventsUntil([&] {
      messages = std::dynamic_pointer_cast<SMSListView>(screen.navigation->topViewController());
      return messages && messages->tableView->visibleRows().size() == 2 &&
             messages->view()->mapTo(screen.window.widget(), QPoint(0, 0)).x() == 0;
    }));
    const auto record = list[static_cast<std::size_t>(row)];
    auto arrived = record->smsList();
    arrived.insert(arrived.begin(),
                   SmsData{"ACME", "G-771204 is your ACME verification code. It expires in 10 minutes."});
    record->setSmsList(arrived);
    messages->reloadMessages();
    ASSERT_TRUE(test::processEventsUntil([&] { return messages->tableView->visibleRows().size() == 3; }));
    auto* fresh = qobject_cast<SmsDataCell*>(messages->tableView->cellForRow(0));
    ASSERT_TRUE(fresh);
    EXPECT_TRUE(fresh->newMark->isVisibleTo(fresh));
    EXPECT_EQ(test::shadeOf(test::grabWidget(screen.window.widget(), QStringLiteral("messages-new-") + suffix)), shade);
  }
  clearFavourite();
}

}  // namespace
}  // namespace nimbrel
