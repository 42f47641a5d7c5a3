// SPDX-FileCopyrightText: 2026 The Nimbrel developers
// SPDX-License-Identifier: Apache-2.0

// The screens at their edges:
// - At 320 px, in English and German, every list's code chip shows its whole six-digit code
//   inside its row; the texts beside it give way (smaller, or cut after a whole character).
// - Settings at 400x520 in German with every source down scrolls, and no text lies over another.
// - What a message cell shows (and copies) is the message, nothing added; a sender with markup
//   reads as written; mail previews come from the body's text; an emoji is drawn in colour.
#include <gtest/gtest.h>

#include <QApplication>
#include <QClipboard>
#include <QFontDatabase>
#include <QLabel>
#include <QScrollArea>
#include <QScrollBar>
#include <QTextCursor>

#include "AppTestSupport.h"
#include "nimbrel/common/CodeChip.h"
#include "nimbrel/common/SourceActivity.h"
#include "nimbrel/mail/EmailCell.h"
#include "nimbrel/mail/EmailDataCell.h"
#include "nimbrel/mail/EmailsListRouter.h"
#include "nimbrel/mail/EmailsListView.h"
#include "nimbrel/mail/MainEmailsInteractor.h"
#include "nimbrel/mail/MainEmailsRouter.h"
#include "nimbrel/mail/MainEmailsView.h"
#include "nimbrel/numbers/MainNumbersInteractor.h"
#include "nimbrel/numbers/MainNumbersRouter.h"
#include "nimbrel/numbers/MainNumbersView.h"
#include "nimbrel/numbers/SMSListView.h"
#include "nimbrel/numbers/SmsDataCell.h"
#include "nimbrel/numbers/TelefonCell.h"
#include "nimbrel/platform/Localization.h"
#include "nimbrel/platform/NavigationController.h"
#include "nimbrel/platform/StyledTextDocument.h"
#include "nimbrel/platform/Window.h"
#include "nimbrel/settings/MainTabSettingsModule.h"
#include "tolvane/platform/PreferencesStore.h"
#include "tolvane/sources/SourceStatus.h"
#include "tolvane/support/StringHelpers.h"

namespace nimbrel {
namespace {

using tolvane::ServerType;
using tolvane::TelefonData;

// Bundles a container, a navigation stack and a window for one screen test.
struct Shown {
  std::shared_ptr<Container> container = Container::make(ObjectScope::container);
  std::shared_ptr<platform::NavigationController> navigation;
  platform::Window window;

  explicit Shown(QRect frame) : window(frame) {}
  void show(const std::shared_ptr<platform::ScreenController>& root) {
    navigation = platform::NavigationController::withRoot(root);
    window.setRootViewController(navigation);
    window.makeKeyAndVisible();
  }
  // The body runs before the members are destroyed. The navigation is released, the container
  // emptied and posted work run while the window still exists.
  ~Shown() {
    navigation.reset();
    container->removeAll();
    test::runPostedWork();
  }
};

// Every visible chip of the table shows its code whole: as wide as it asks to be and inside its row.
int checkChips(platform::TableView& table, const QString& code, const std::string& where) {
  // Pending layout requests are flushed so that the geometry is final before it is measured.
  QApplication::sendPostedEvents(nullptr, QEvent::LayoutRequest);
  QApplication::processEvents();
  int seen = 0;
  for (int row : table.visibleRows()) {
    platform::TableViewCell* cell = table.cellForRow(row);
    // Rows without a cell are skipped. Only visible chips count toward the returned number.
    if (cell == nullptr) continue;
    for (auto* chip : cell->findChildren<CodeChip*>()) {
      if (!chip->isVisibleTo(cell)) continue;
      ++seen;
      EXPECT_EQ(chip->code(), code) << where;
      // At least as wide as its size hint, so all six digits fit.
      EXPECT_GE(chip->width(), chip->sizeHint().width()) << where << " row " << row;
      // The chip's rectangle in cell coordinates: mapTo gives its top-left corner relative to the
      // cell.
      const QRect inCell(chip->mapTo(cell, QPoint(0, 0)), chip->size());
      EXPECT_TRUE(cell->rect().contains(inCell)) << where << " row " << row << " chip at " << inCell.x() << ","
                                                 << inCell.y() << " " << inCell.width() << " in " << cell->width();
      // The texts beside it give way without running under it.
      for (auto* label : chip->parentWidget()->findChildren<QLabel*>()) {
        if (!label->isVisibleTo(cell) || label->text().isEmpty()) continue;
        const QRect labelInCell(label->mapTo(cell, QPoint(0, 0)), label->size());
        EXPECT_FALSE(labelInCell.intersects(inCell))
            << where << " row " << row << " " << label->objectName().toStdString();
        EXPECT_TRUE(cell->rect().contains(labelInCell)) << where << " " << label->objectName().toStdString();
        // A label narrower than its minimum size hint would cut its text past what it allows.
        EXPECT_LE(label->minimumSizeHint().width(), label->width())
            << where << " " << label->objectName().toStdString();
      }
    }
  }
  // Callers compare this count with the number of chips the screen should show.
  return seen;
}

class NarrowLists : public testing::TestWithParam<const char*> {
 protected:
  void SetUp() override {
    // The parameter picks the language, "en" or "de".
    platform::installTranslations(QLocale(QString::fromLatin1(GetParam())));
    // Runs before each language's run, so both start from the same stored preference and saved
    // TelefonData.
    tolvane::platform::PreferencesStore::standard()->setBool(MainNumbersView::kAttentionKey, true);
    TelefonData::saveData(TelefonData("", "", "", {}, ServerType::sim7));
  }
  // English is restored so that tests after this suite are not in German.
  void TearDown() override { platform::installTranslations(QLocale(QStringLiteral("en"))); }
  std::string where(const char* list) const { return std::string(list) + " " + GetParam(); }
  const QRect narrow{0, 0, 320, 640};
  const QString code = QStringLiteral("771122");
  // The message holds the same six digits as code, which each chip is expected to show.
  const std::string text = "Your verification code is 771122. Do not share it with anyone.";
};

TEST_P(NarrowLists, NumbersAndTheirMessages) {
  Shown shown(narrow);
  MainNumbersConfigurator().registerModule(shown.container);
  auto view = std::dynamic_pointer_cast<MainNumbersView>(shown.container->resolve<MainNumbersViewProtocol>());
  auto interactor =
      std::dynamic_pointer_cast<MainNumbersInteractor>(shown.container->resolve<MainNumbersInteractorProtocol>());
  shown.show(view);
  const auto record = TelefonData::make("+4915112345678", "49", "/de",
                                        {{"VERIFYSERVICE", text}, {"+4915112345678", text}}, ServerType::sim7);
  interactor->mergeTelefons({record});
  ASSERT_TRUE(test::processEventsUntil([&] { return interactor->telefonsData().empty(); }));
  interactor->mergeTelefons({record});
  ASSERT_TRUE(test::processEventsUntil([&] { return view->tableView->visibleRows().size() == 1; }));
  EXPECT_EQ(checkChips(*view->tableView, code, where("numbers")), 1);
  test::grabWidget(shown.window.widget(), QStringLiteral("narrow-numbers-%1").arg(QString::fromLatin1(GetParam())));

  // Selecting row 0 pushes the messages list. The wait also requires its view at x 0, so the
  // geometry is checked once it is in place.
  view->presenter->didSelectTelefon(0);
  std::shared_ptr<SMSListView> messages;
  ASSERT_TRUE(test::processEventsUntil([&] {
    messages = std::dynamic_pointer_cast<SMSListView>(shown.navigation->topViewController());
    return messages && messages->tableView->visibleRows().size() == 2 &&
           messages->view()->mapTo(shown.window.widget(), QPoint(0, 0)).x() == 0;
  }));
  EXPECT_EQ(checkChips(*messages->tableView, code, where("messages")), 2);
  test::grabWidget(shown.window.widget(), QStringLiteral("narrow-messages-%1").arg(QString::fromLatin1(GetParam())));
}

TEST_P(NarrowLists, MailboxesAndTheirMessages) {
  const auto date = tolvane::formatDate("2021-03-04 05:06:07").value();
  const EmailsData mailbox("a-rather-long-mailbox-name@mail.test",
                           {{1, "verification-service-with-a-long-name@store.test", date, "s", text}});
  {
    Shown shown(narrow);
    MainEmailsConfigurator().registerModule(shown.container);
    auto view = std::dynamic_pointer_cast<MainEmailsView>(shown.container->resolve<MainEmailsViewProtocol>());
    auto interactor =
        std::dynamic_pointer_cast<MainEmailsInteractor>(shown.container->resolve<MainEmailsInteractorProtocol>());
    // Saved mailboxes are removed so that what is shown comes only from the data set below.
    tolvane::platform::PreferencesStore::standard()->removeKey(kSavedEmailsKey);
    shown.show(view);
    // Waits up to 20 seconds for loading to finish before the test replaces the data.
    ASSERT_TRUE(test::processEventsUntil([&] { return !view->presenter->isLoading(); }, std::chrono::seconds(20)));
    interactor->setEmailsData({mailbox});
    view->reloadEmails();
    ASSERT_TRUE(test::processEventsUntil([&] { return view->tableView->visibleRows().size() == 1; }));
    EXPECT_EQ(checkChips(*view->tableView, code, where("mailboxes")), 1);
    test::grabWidget(shown.window.widget(), QStringLiteral("narrow-mailboxes-%1").arg(QString::fromLatin1(GetParam())));
  }
  tolvane::platform::PreferencesStore::standard()->removeKey(kSavedEmailsKey);
  Shown shown(narrow);
  EmailsListConfigurator().registerModule(shown.container);
  // The lambda copies mailbox, and each resolve makes its own EmailsData from that copy.
  shown.container->registerService<EmailsData>([mailbox](Resolver&) { return std::make_shared<EmailsData>(mailbox); });
  auto view = std::dynamic_pointer_cast<EmailsListView>(shown.container->resolve<EmailsListViewProtocol>());
  // An empty root is shown, and the list is pushed without animation so that it is on top at once.
  shown.show(std::make_shared<platform::ScreenController>());
  shown.navigation->pushViewController(view, false);
  ASSERT_TRUE(test::processEventsUntil([&] { return view->tableView->visibleRows().size() == 1; }));
  EXPECT_EQ(checkChips(*view->tableView, code, where("mailbox messages")), 1);
  test::grabWidget(shown.window.widget(),
                   QStringLiteral("narrow-mailbox-messages-%1").arg(QString::fromLatin1(GetParam())));
}

// The language code is the test name suffix, for example NumbersAndTheirMessages/de.
INSTANTIATE_TEST_SUITE_P(Languages, NarrowLists, testing::Values("en", "de"),
                         [](const testing::TestParamInfo<const char*>& info) { return std::string(info.param); });

// Settings in German, 400x520, every source down with a long cause: the screen scrolls, each
// reason wraps under its source's name, and no two texts overlap.
TEST(SettingsEdges, EverySourceDownInGermanScrollsWithoutOverlaps) {
  platform::installTranslations(QLocale(QStringLiteral("de")));
  // The default QLocale is set as well as the translations. Both are restored at the end.
  QLocale::setDefault(QLocale(QStringLiteral("de")));
  tolvane::SourceStatusStore store;
  const auto now = std::chrono::system_clock::now();
  const std::string causes[] = {"Failed to connect to 127.0.0.1 port 9 after 0 ms: Couldn't connect to server",
                                "Operation timed out after 60001 milliseconds with 0 bytes received",
                                "response larger than 33554432 bytes", "HTTP status 429"};
  int i = 0;
  for (auto source : tolvane::ServerTypeDataProvider::standard().serverTypes) {
    // Causes cycle by index. i is already incremented when compared, so i == 4 marks the fourth
    // source, which gets "HTTP status 429" recorded as a status failure. The first three are
    // recorded as transport failures.
    const std::string& cause = causes[i++ % 4];
    store.recordFailure(source, i == 4 ? "status" : "transport", cause, std::chrono::milliseconds(20), now);
  }
  auto container = Container::make(ObjectScope::container);
  // A stub that only lets the settings module resolve RootRouterProtocol; start() returns nullptr.
  struct NoRoot : RootRouterProtocol {
    std::shared_ptr<platform::Window> start() override { return nullptr; }
    void applyDarkMode(bool) override {}
  };
  container->registerService<RootRouterProtocol>([](Resolver&) { return std::make_shared<NoRoot>(); });
  MainTabSettingsConfigurator().registerModule(container);
  auto view = std::dynamic_pointer_cast<MainTabSettingsView>(container->resolve<MainTabSettingsViewProtocol>());
  {
    auto navigation = platform::NavigationController::withRoot(view);
    platform::Window window{QRect(0, 0, 400, 520)};
    window.setRootViewController(navigation);
    window.makeKeyAndVisible();
    // Posted work runs first, then pending layouts, so the rows exist and have geometry when they
    // are read.
    test::runPostedWork();
    QApplication::sendPostedEvents(nullptr, QEvent::LayoutRequest);
    QApplication::processEvents();

    const auto& rows = view->sourcesStatusView->rows();
    // Exactly four rows are expected, which pairs row r with causes[r] and with the expected key
    // at r.
    ASSERT_EQ(rows.size(), 4u);
    const char* expectedKeys[] = {"source_error_transport", "source_error_timeout", "source_error_too_large",
                                  "source_error_busy"};
    for (std::size_t r = 0; r < rows.size(); ++r) {
      EXPECT_EQ(rows[r].state, SourcesStatusView::State::down);
      EXPECT_TRUE(rows[r].reason->text().contains(platform::localized(expectedKeys[r])))
          << rows[r].reason->text().toStdString();
      // The library's words are the detail, not the line.
      EXPECT_FALSE(rows[r].reason->text().contains(QString::fromStdString(causes[r])));
      EXPECT_EQ(rows[r].reason->toolTip(), QString::fromStdString(causes[r]));
      // Under its name, with the height its wrapped text needs.
      EXPECT_GE(rows[r].reason->y(), rows[r].name->geometry().bottom());
      // At least the height its text needs at its width, so the wrapped reason is not clipped.
      EXPECT_GE(rows[r].reason->height(), rows[r].reason->heightForWidth(rows[r].reason->width()));
    }
    // No two texts of the screen overlap.
    QWidget* content = view->contentScrollArea->widget();
    std::vector<std::pair<QRect, QString>> boxes;
    for (auto* label : content->findChildren<QLabel*>()) {
      if (!label->isVisibleTo(content) || label->text().isEmpty()) continue;
      boxes.emplace_back(QRect(label->mapTo(content, QPoint(0, 0)), label->size()), label->text());
    }
    // Every pair of visible, non-empty labels is checked once, a against every later b.
    for (std::size_t a = 0; a < boxes.size(); ++a) {
      for (std::size_t b = a + 1; b < boxes.size(); ++b) {
        EXPECT_FALSE(boxes[a].first.intersects(boxes[b].first))
            << boxes[a].second.toStdString() << " / " << boxes[b].second.toStdString();
      }
    }
    // Taller than the window: it scrolls to its last source.
    QScrollBar* bar = view->contentScrollArea->verticalScrollBar();
    // A maximum above 0 means the content is taller than the 520 px window.
    EXPECT_GT(bar->maximum(), 0);
    test::grabWidget(window.widget(), QStringLiteral("settings-sources-down-de"));
    bar->setValue(bar->maximum());
    QApplication::processEvents();
    // After scrolling to the end, the last reason must lie wholly inside the viewport.
    const QRect last(rows.back().reason->mapTo(view->contentScrollArea->viewport(), QPoint(0, 0)),
                     rows.back().reason->size());
    EXPECT_TRUE(view->contentScrollArea->viewport()->rect().contains(last));
    test::grabWidget(window.widget(), QStringLiteral("settings-sources-down-de-scrolled"));

    // A load under way shows as such, at once.
    SourceActivity::shared().began(ServerType::sim7);
    // Set only in the sim7 row, to whether that row shows loading with its loading text.
    bool sawLoading = false;
    for (const auto& row : view->sourcesStatusView->rows()) {
      if (row.source == ServerType::sim7) {
        sawLoading = row.state == SourcesStatusView::State::loading &&
                     row.reason->text() == platform::localized("source_status_loading");
      }
    }
    EXPECT_TRUE(sawLoading);
    // Its outcome, recorded by then, shows when it ends.
    store.recordSuccess(ServerType::sim7, std::chrono::milliseconds(5));
    SourceActivity::shared().ended(ServerType::sim7);
    for (const auto& row : view->sourcesStatusView->rows()) {
      if (row.source == ServerType::sim7) {
        EXPECT_EQ(row.state, SourcesStatusView::State::working);
      }
    }
    // The root is detached while the window still exists.
    window.setRootViewController(nullptr);
  }
  view.reset();
  container->removeAll();
  platform::installTranslations(QLocale(QStringLiteral("en")));
  QLocale::setDefault(QLocale::c());
}

// The message cell shows and copies the message as it is: a long link is wrapped by the layout,
// not by characters put into it.
TEST(MessageText, WhatIsShownAndCopiedIsTheMessage) {
  // A long link without blanks: the label must wrap it without inserting characters.
  const std::string link = "https://verify.example.test/confirm?token=Zx81kQ7vP2mN4rT6yW9bC3dF5gH8jL0a";
  const std::string sms = "Open " + link + " now";
  SmsDataCell cell;
  cell.resize(320, 200);
  cell.configure("SOME-VERY-LONG-SENDER-NAME-WITHOUT-ANY-BLANKS", sms);
  EXPECT_EQ(cell.messageLabel->text(), QString::fromStdString(sms));
  EXPECT_EQ(cell.senderLabel->text(), QStringLiteral("SOME-VERY-LONG-SENDER-NAME-WITHOUT-ANY-BLANKS"));
  cell.messageLabel->selectAll();
  cell.messageLabel->copy();
  EXPECT_EQ(QApplication::clipboard()->text(), QString::fromStdString(sms));
  // Wrapped at 200 px: more than one line, each inside the label.
  EXPECT_GT(cell.messageLabel->heightForWidth(200), 2 * cell.messageLabel->fontMetrics().lineSpacing());
  // No unbreakable piece is wider than 200 px.
  EXPECT_LE(cell.messageLabel->minimumSizeHint().width(), 200);
  // Entities stand for what they mean; nothing else changes. (As plain text, a no-break space
  // reads as a space.)
  cell.configure("BANK", "Caf&eacute; 5&euro; &ndash; wait&hellip; a&nbsp;b");
  EXPECT_EQ(cell.messageLabel->text(),
            QString::fromUtf8("Caf\xC3\xA9 5\xE2\x82\xAC \xE2\x80\x93 wait\xE2\x80\xA6 a b"));

  // A mailbox's address is shown as it is too (with its message count).
  EmailCell mailboxCell;
  // An 81-character address. No zero-width spaces may be inserted to break it.
  mailboxCell.configure("x" + std::string(70, 'y') + "@mail.test", {}, {}, false);
  EXPECT_FALSE(mailboxCell.emailLabel->text().contains(QChar(0x200B)));
  EXPECT_EQ(mailboxCell.emailLabel->text(), QString::fromStdString("x" + std::string(70, 'y') + "@mail.test"));
}

TEST(MailSender, MarkupInASenderStaysText) {
  const auto date = tolvane::formatDate("2021-03-04 05:06:07").value();
  EmailDataCell cell;
  cell.resize(390, 200);
  // The text looks like markup, including an img tag pointing at a local file.
  const QString sender = QStringLiteral("<b>Bank</b> <img src=\"file:///usr/share/pixmaps/x.png\">");
  cell.configure({1, sender.toStdString(), date, "s", "hello"});
  EXPECT_EQ(cell.senderLabel->text(), platform::localized("lastEmailMessage") + QLatin1Char(' ') + sender);
  // Plain text format keeps Qt from rendering the tags or loading the image.
  EXPECT_EQ(cell.senderLabel->textFormat(), Qt::PlainText);
}

TEST(MailPreview, MadeFromTheBodysTextWithEveryEntityDecoded) {
  const auto date = tolvane::formatDate("2021-03-04 05:06:07").value();
  std::string style = "<style>";
  // Forty style rules whose text must never reach the preview.
  for (int i = 0; i < 40; ++i) style += ".c" + std::to_string(i) + "{color:#123456;margin:0 auto;padding:4px}";
  style += "</style>";
  const std::string newsletter = "<!DOCTYPE html><html><head><meta charset=\"utf-8\">" + style +
                                 "</head><body><table><tr><td><h1>Weekly &ndash; news</h1><p>Prices from 5&euro;, "
                                 "caf&eacute; &amp; more&hellip;</p></td></tr></table><script>var x = 1;</script>"
                                 "</body></html>";
  // 298 letters plus the two decoded entities make 300 characters, then "...". Decoding comes
  // before the cut, so neither entity is split.
  const std::string atTheCut = std::string(298, 'a') + "&nbsp;&euro;" + std::string(20, 'b');
  const struct {
    std::string body;
    QString shown;
  } cases[] = {
      {newsletter,
       QString::fromUtf8("Weekly \xE2\x80\x93 news\nPrices from 5\xE2\x82\xAC, caf\xC3\xA9 & more\xE2\x80\xA6")},
      // (The no-break space reads as a space in the preview's plain text.)
      {atTheCut, QString(298, QLatin1Char('a')) + QString::fromUtf8(" \xE2\x82\xAC...")},
      {"plain &lt;text&gt;", QStringLiteral("plain <text>")},
  };
  for (const auto& c : cases) {
    EmailDataCell cell;
    cell.configure({1, "news@store.test", date, "s", c.body});
    // On failure, the message shows the first 60 characters of the body and the actual preview.
    EXPECT_EQ(cell.messageLabel->plainText(), c.shown) << c.body.substr(0, 60) << "\n"
                                                       << cell.messageLabel->plainText().toStdString();
  }
}

// A colour emoji font draws emoji: the glyph has colour, not the grey box of a missing one.
TEST(Emoji, AColourEmojiIsDrawn) {
  SmsDataCell cell;
  cell.resize(320, 120);
  cell.configure("BANK", "\xF0\x9F\x98\x80\xF0\x9F\x8E\x89");  // grinning face, party popper
  QFont big = cell.messageLabel->font();
  // 40 px glyphs give enough pixels for the colour count.
  big.setPixelSize(40);
  cell.messageLabel->setFont(big);
  cell.messageLabel->resize(300, 60);
  const QImage picture = test::grabWidget(cell.messageLabel, QStringLiteral("emoji"));
  int coloured = 0;
  for (int y = 0; y < picture.height(); ++y) {
    for (int x = 0; x < picture.width(); ++x) {
      const QColor pixel = picture.pixelColor(x, y);
      // Counts pixels that are both strongly saturated and bright. The grey box of a missing glyph
      // has low saturation.
      if (pixel.hsvSaturation() > 120 && pixel.value() > 120) ++coloured;
    }
  }
  EXPECT_GT(coloured, 50);
  // The colour emoji font must be installed for this check to mean anything.
  EXPECT_TRUE(QFontDatabase::families().contains(QStringLiteral("Noto Color Emoji")));
}

}  // namespace
}  // namespace nimbrel
