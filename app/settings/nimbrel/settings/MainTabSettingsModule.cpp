// SPDX-FileCopyrightText: 2026 The Nimbrel developers
// SPDX-License-Identifier: Apache-2.0

#include "nimbrel/settings/MainTabSettingsModule.h"

#include <QLocale>
#include <QUrl>
#include <algorithm>

#include "nimbrel/AppConfiguration.h"
#include "nimbrel/common/CopyNotice.h"
#include "nimbrel/common/LiveRefresh.h"
#include "nimbrel/common/NewCodeNotification.h"
#include "nimbrel/common/SourceActivity.h"
#include "tolvane/Configuration.h"
#include "nimbrel/common/ModuleConfigurator.h"
#include "nimbrel/platform/Form.h"
#include "nimbrel/platform/Localization.h"
#include "nimbrel/platform/MainQueue.h"
#include "nimbrel/platform/NavigationBar.h"
#include "nimbrel/platform/NavigationController.h"
#include "nimbrel/platform/OverlayScrollBar.h"
#include "tolvane/platform/PreferencesStore.h"
#include "nimbrel/platform/Styling.h"
#include "nimbrel/platform/UrlOpener.h"
#include "ui_MainTabSettingsView.h"

namespace nimbrel {

// appId is read once from the configuration, and storePageUrl builds the store link from it.
MainTabSettingsView::MainTabSettingsView()
    : platform::ScreenController("MainTabSettingsView"), appId(QString::fromLatin1(nimbrel::config::kStoreAppId)) {}

// The form struct holds only pointers to widgets that belong to the view, so it can go out of
// scope once the fields have copied them.
void MainTabSettingsView::loadView() {
  Ui::MainTabSettingsView form;
  setView(platform::viewFromForm(form));
  captionCoverView = form.captionCoverView;
  captionLabel = form.captionLabel;
  darkThemeLabel = form.darkThemeLabel;
  themeSwitcher = form.themeSwitcher;
  rateLabel = form.rateLabel;
  ratingStars = form.ratingStars;
  copyCodesLabel = form.copyCodesLabel;
  copyCodesSwitcher = form.copyCodesSwitcher;
  liveRefreshLabel = form.liveRefreshLabel;
  historyLabel = form.historyLabel;
  historyOnLabel = form.historyOnLabel;
  historySwitcher = form.historySwitcher;
  historyDaysLabel = form.historyDaysLabel;
  historyDaysButton = form.historyDaysButton;
  historyMessagesLabel = form.historyMessagesLabel;
  historyMessagesButton = form.historyMessagesButton;
  historyProblemLabel = form.historyProblemLabel;
  clearHistoryButton = form.clearHistoryButton;
  liveRefreshButton = form.liveRefreshButton;
  sourcesLabel = form.sourcesLabel;
  sourcesStatusView = form.sourcesStatusView;
  contentScrollArea = form.contentScrollArea;
  // A thin bar over the content, as the lists have.
  platform::installOverlayScrollBar(contentScrollArea);
  // No Tab stop of its own: Tab goes to its controls, and it scrolls to the one with the focus.
  contentScrollArea->setFocusPolicy(Qt::NoFocus);
}

// Zero or a negative count means live refresh is off. A count of 30 fills the "every" text with
// 30.
QString MainTabSettingsView::intervalTitle(std::int64_t seconds) {
  if (seconds <= 0) return platform::localized("live_refresh_off");
  return platform::localized("live_refresh_every").arg(seconds);
}

// A null button, such as a QPointer whose widget is gone, is ignored. The title gets a small
// down-pointing marker so it reads as a choice.
void MainTabSettingsView::showChoice(platform::Button* button, const QString& caption, const QString& title) {
  if (button == nullptr) return;
  button->setTitle(title + QStringLiteral("  \u25BE"));
  // Named by what it sets and what it is set to, as the label beside it and its title say.
  button->setAccessibleName(caption + QStringLiteral(": ") + title);
}

// The list is a child of the button and opens below it. The selection action holds the screen
// weakly, so a choice made after the screen is gone does nothing. An index outside the titles is
// refused. The caller's callback runs first, then the button shows the chosen title.
platform::DropDown* MainTabSettingsView::openChoices(platform::Button* button, const QString& caption,
                                                     const QStringList& titles, int selected,
                                                     std::function<void(MainTabSettingsView&, int)> chosen) {
  auto* list = new platform::DropDown(button);
  list->setDataSource(titles);
  if (selected >= 0) list->selectRow(selected);
  list->setBottomOffset(QPoint(0, button->height()));
  std::weak_ptr<platform::ScreenController> weakSelf = shared_from_this();
  QPointer<platform::Button> shown = button;
  const auto count = titles.size();
  list->setSelectionAction(
      [weakSelf, shown, caption, count, chosen = std::move(chosen)](int index, const QString& title) {
        auto screen = std::dynamic_pointer_cast<MainTabSettingsView>(weakSelf.lock());
        if (!screen || index < 0 || index >= count) return;
        if (!screen->presenter) std::abort();  // the wiring always sets it
        chosen(*screen, index);
        showChoice(shown, caption, title);
      });
  list->show();
  return list;
}

// The current interval is preselected only when it is one of the choices. The callback looks the
// choices up again by index, which relies on the list being the same one the titles were built
// from.
platform::DropDown* MainTabSettingsView::chooseLiveRefreshInterval() {
  const auto& choices = LiveRefresh::intervalChoices();
  QStringList titles;
  for (auto seconds : choices) titles << intervalTitle(seconds);
  const auto at = std::find(choices.begin(), choices.end(), LiveRefresh::interval());
  return openChoices(
      liveRefreshButton, platform::localized("live_refresh_caption"), titles,
      at == choices.end() ? -1 : static_cast<int>(at - choices.begin()), [](MainTabSettingsView& screen, int index) {
        screen.presenter->liveRefreshIntervalChanged(LiveRefresh::intervalChoices()[static_cast<std::size_t>(index)]);
      });
}

// 1 has its own text. Other counts are formatted for the locale, so 365 stays "365" while 1000000
// messages becomes "1,000,000" in English.
QString MainTabSettingsView::historyDaysTitle(std::int64_t days) {
  if (days == 1) return platform::localized("history_one_day");
  return platform::localized("history_days_value").arg(QLocale().toString(qlonglong(days)));
}

QString MainTabSettingsView::historyMessagesTitle(std::int64_t messages) {
  return platform::localized("history_messages_value").arg(QLocale().toString(qlonglong(messages)));
}

const std::vector<std::int64_t>& MainTabSettingsView::historyDayChoices() {
  // The order here is the order of the menu.
  static const std::vector<std::int64_t> choices = {1, 7, 30, 90, 365};
  return choices;
}

const std::vector<std::int64_t>& MainTabSettingsView::historyMessageChoices() {
  static const std::vector<std::int64_t> choices = {1000, 10000, 100000, 1000000};
  return choices;
}

namespace {
// The choices as titles, and which of them is the current value (-1: none of them).
std::pair<QStringList, int> choiceTitles(const std::vector<std::int64_t>& choices, std::int64_t current,
                                         QString (*title)(std::int64_t)) {
  QStringList titles;
  int selected = -1;
  for (std::size_t i = 0; i < choices.size(); ++i) {
    titles << title(choices[i]);
    // A current value missing from the list, such as 14 days, leaves -1, so no row is preselected.
    if (choices[i] == current) selected = static_cast<int>(i);
  }
  return {titles, selected};
}
}  // namespace

// The callback reads the limits again when the choice is made and replaces only the days, so a
// message limit changed meanwhile is kept.
platform::DropDown* MainTabSettingsView::chooseHistoryDays() {
  if (!presenter) std::abort();  // the wiring always sets it
  const auto [titles, selected] =
      choiceTitles(historyDayChoices(), presenter->historyLimits().days, &MainTabSettingsView::historyDaysTitle);
  return openChoices(historyDaysButton, platform::localized("history_days_caption"), titles, selected,
                     [](MainTabSettingsView& screen, int index) {
                       auto limits = screen.presenter->historyLimits();
                       limits.days = historyDayChoices()[static_cast<std::size_t>(index)];
                       screen.presenter->historyLimitsChanged(limits);
                     });
}

platform::DropDown* MainTabSettingsView::chooseHistoryMessages() {
  if (!presenter) std::abort();  // the wiring always sets it
  const auto [titles, selected] = choiceTitles(historyMessageChoices(), presenter->historyLimits().messages,
                                               &MainTabSettingsView::historyMessagesTitle);
  return openChoices(historyMessagesButton, platform::localized("history_messages_caption"), titles, selected,
                     [](MainTabSettingsView& screen, int index) {
                       auto limits = screen.presenter->historyLimits();
                       limits.messages = historyMessageChoices()[static_cast<std::size_t>(index)];
                       screen.presenter->historyLimitsChanged(limits);
                     });
}

// Cancel has no handler. The destructive action clears through the presenter. Its completion also
// holds the screen weakly, shows a success or failure notice at the clear button, and refreshes
// the history section, whose problem text may have changed.
std::shared_ptr<platform::AlertController> MainTabSettingsView::confirmClearHistory() {
  auto alert = platform::AlertController::make(platform::localized("history_clear_title"),
                                               platform::localized("history_clear_message"),
                                               platform::AlertController::Style::alert);
  std::weak_ptr<platform::ScreenController> weakSelf = shared_from_this();
  alert->addAction({platform::localized("cancel_action"), platform::AlertAction::Style::cancel, nullptr});
  alert->addAction({platform::localized("history_clear"), platform::AlertAction::Style::destructive, [weakSelf] {
                      auto screen = std::dynamic_pointer_cast<MainTabSettingsView>(weakSelf.lock());
                      if (!screen) return;
                      if (!screen->presenter) std::abort();  // the wiring always sets it
                      screen->presenter->clearHistory([weakSelf](bool cleared) {
                        auto shown = std::dynamic_pointer_cast<MainTabSettingsView>(weakSelf.lock());
                        if (!shown) return;
                        showCopyNotice(*shown, shown->clearHistoryButton,
                                       platform::localized(cleared ? "history_cleared" : "history_clear_failed"));
                        shown->showHistory();
                      });
                    }});
  present(alert, true);
  return alert;
}

// Does nothing before the view is loaded or the presenter is set. The problem label is shown only
// when there is a problem text.
void MainTabSettingsView::showHistory() {
  if (!presenter || !historySwitcher) return;
  historySwitcher->setOn(presenter->historyEnabled());
  const auto limits = presenter->historyLimits();
  showChoice(historyDaysButton, platform::localized("history_days_caption"), historyDaysTitle(limits.days));
  showChoice(historyMessagesButton, platform::localized("history_messages_caption"),
             historyMessagesTitle(limits.messages));
  const QString problem = presenter->historyProblem();
  historyProblemLabel->setText(problem);
  historyProblemLabel->setVisible(!problem.isEmpty());
}

// The dark-mode switch starts from the stored preference and is off when nothing is stored. Every
// handler below uses a widget of the view as its context and holds the screen only weakly, so none
// of them keeps the screen alive or runs after its widgets are gone.
void MainTabSettingsView::viewDidLoad() {
  setAccessibilityIdentifier(QStringLiteral("MainTabSettingsView"));
  currentThemeProvider()->addObserver(*this);
  themeSwitcher->setOn(tolvane::platform::PreferencesStore::standard()->boolForKey(kAppDarkModeKey).value_or(false));
  captionLabel->setText(platform::localized("settings_caption"));
  darkThemeLabel->setText(platform::localized("dark_theme_caption"));
  rateLabel->setText(platform::localized("rate_app_caption"));
  liveRefreshLabel->setText(platform::localized("live_refresh_caption"));
  showChoice(liveRefreshButton, platform::localized("live_refresh_caption"), intervalTitle(LiveRefresh::interval()));
  themeSwitcher->setAccessibleName(platform::localized("dark_theme_caption"));
  copyCodesLabel->setText(platform::localized("copy_new_codes_caption"));
  copyCodesSwitcher->setOn(NewCodeCopying::automatic());
  copyCodesSwitcher->setAccessibleName(platform::localized("copy_new_codes_caption"));
  sourcesLabel->setText(platform::localized("sources_caption"));
  showSources();
  historyLabel->setText(platform::localized("history_caption"));
  historyOnLabel->setText(platform::localized("history_enabled_caption"));
  historySwitcher->setAccessibleName(platform::localized("history_enabled_caption"));
  historyDaysLabel->setText(platform::localized("history_days_caption"));
  historyMessagesLabel->setText(platform::localized("history_messages_caption"));
  clearHistoryButton->setTitle(platform::localized("history_clear"));
  clearHistoryButton->setAccessibleName(platform::localized("history_clear"));
  showHistory();

  std::weak_ptr<platform::ScreenController> weakSelf = shared_from_this();
  // Skipped while the view is hidden, so source activity on another tab costs nothing.
  // viewWillAppear rereads the sources on return.
  const auto reread = [weakSelf] {
    auto screen = std::dynamic_pointer_cast<MainTabSettingsView>(weakSelf.lock());
    if (screen && screen->view()->isVisible()) screen->showSources();
  };
  QObject::connect(&SourceActivity::shared(), &SourceActivity::changed, view(), reread);
  // Created stopped. viewWillAppear starts it and viewWillDisappear stops it, so the sources are
  // reread every kSourcesRereadMs only while the screen is shown.
  sourcesTimer_ = new QTimer(view());
  sourcesTimer_->setInterval(kSourcesRereadMs);
  QObject::connect(sourcesTimer_, &QTimer::timeout, view(), reread);
  // Only a flip by the user reaches onThemeChanged; setOn above does not.
  QObject::connect(themeSwitcher, &QAbstractButton::clicked, themeSwitcher, [weakSelf] {
    if (auto screen = std::dynamic_pointer_cast<MainTabSettingsView>(weakSelf.lock())) screen->onThemeChanged();
  });
  QObject::connect(copyCodesSwitcher, &QAbstractButton::clicked, copyCodesSwitcher, [weakSelf] {
    auto screen = std::dynamic_pointer_cast<MainTabSettingsView>(weakSelf.lock());
    if (!screen) return;
    if (!screen->presenter) std::abort();  // the wiring always sets it
    screen->presenter->copyNewCodesChanged(screen->copyCodesSwitcher->isOn());
  });
  QObject::connect(historySwitcher, &QAbstractButton::clicked, historySwitcher, [weakSelf] {
    auto screen = std::dynamic_pointer_cast<MainTabSettingsView>(weakSelf.lock());
    if (!screen) return;
    if (!screen->presenter) std::abort();  // the wiring always sets it
    screen->presenter->historyEnabledChanged(screen->historySwitcher->isOn());
  });
  QObject::connect(historyDaysButton, &QAbstractButton::clicked, historyDaysButton, [weakSelf] {
    if (auto screen = std::dynamic_pointer_cast<MainTabSettingsView>(weakSelf.lock())) screen->chooseHistoryDays();
  });
  QObject::connect(historyMessagesButton, &QAbstractButton::clicked, historyMessagesButton, [weakSelf] {
    if (auto screen = std::dynamic_pointer_cast<MainTabSettingsView>(weakSelf.lock())) screen->chooseHistoryMessages();
  });
  QObject::connect(clearHistoryButton, &QAbstractButton::clicked, clearHistoryButton, [weakSelf] {
    if (auto screen = std::dynamic_pointer_cast<MainTabSettingsView>(weakSelf.lock())) screen->confirmClearHistory();
  });
  QObject::connect(liveRefreshButton, &QAbstractButton::clicked, liveRefreshButton, [weakSelf] {
    if (auto screen = std::dynamic_pointer_cast<MainTabSettingsView>(weakSelf.lock()))
      screen->chooseLiveRefreshInterval();
  });
  // Any rating leads to the store page.
  ratingStars->setDidTouchHandler([weakSelf](double) {
    if (auto screen = std::dynamic_pointer_cast<MainTabSettingsView>(weakSelf.lock())) screen->openStorePage();
  });
}

// The navigation bar is hidden on this screen. The sources are read at once, and the timer then
// keeps them current.
void MainTabSettingsView::viewWillAppear(bool) {
  if (auto navigation = navigationController()) {
    navigation->setNavigationBarHidden(true);
    navigation->navigationBar()->setPrefersLargeTitles(false);
  }
  showSources();
  if (sourcesTimer_) sourcesTimer_->start();
}

void MainTabSettingsView::viewWillDisappear(bool) {
  if (sourcesTimer_) sourcesTimer_->stop();
}

// One status is taken per server type, in the provider's order. The loading list holds the subset
// whose sources are busy now.
void MainTabSettingsView::showSources() {
  if (!sourcesStatusView) return;
  std::vector<tolvane::SourceStatus> statuses;
  std::vector<tolvane::ServerType> loading;
  const tolvane::SourceStatusStore store;
  for (auto source : tolvane::ServerTypeDataProvider::standard().serverTypes) {
    statuses.push_back(store.status(source));
    if (SourceActivity::shared().isLoading(source)) loading.push_back(source);
  }
  sourcesStatusView->setStatuses(statuses, loading);
}

void MainTabSettingsView::onThemeChanged() {
  if (!presenter) std::abort();  // the wiring always sets it
  // By the time the click handler calls this, the switch already shows the user's new choice.
  presenter->darkModeChanged(themeSwitcher->isOn());
}

QUrl MainTabSettingsView::storePageUrl() const {
  return QUrl(QString::fromLatin1(nimbrel::config::kStoreLinkPrefix) + appId);
}

// Whether the link opened is not checked.
void MainTabSettingsView::openStorePage() { platform::UrlOpener::open(storePageUrl()); }

void MainTabSettingsView::apply(const Theme& theme) {
  platform::setBackgroundColor(view(), theme.backgroundColor);
  if (contentScrollArea) {
    platform::setBackgroundColor(contentScrollArea, theme.backgroundColor);
    platform::setBackgroundColor(contentScrollArea->widget(), theme.backgroundColor);
  }
  // The caption text always takes the light theme's background colour, whichever theme is applied,
  // over a cover coloured by the theme. Every widget is checked first because the fields are empty
  // until the view loads.
  if (captionLabel) platform::setTextColor(captionLabel, lightTheme().backgroundColor);
  if (captionCoverView) platform::setBackgroundColor(captionCoverView, theme.mainNumberCaption);
  if (darkThemeLabel) platform::setTextColor(darkThemeLabel, theme.fontColor);
  if (rateLabel) platform::setTextColor(rateLabel, theme.fontColor);
  if (themeSwitcher) themeSwitcher->setTintColor(theme.cellBackgroundColor);
  if (liveRefreshLabel) platform::setTextColor(liveRefreshLabel, theme.fontColor);
  if (copyCodesLabel) platform::setTextColor(copyCodesLabel, theme.fontColor);
  if (copyCodesSwitcher) copyCodesSwitcher->setTintColor(theme.cellBackgroundColor);
  for (QLabel* label :
       {historyLabel.data(), historyOnLabel.data(), historyDaysLabel.data(), historyMessagesLabel.data()}) {
    if (label) platform::setTextColor(label, theme.fontColor);
  }
  if (historyProblemLabel) platform::setTextColor(historyProblemLabel, theme.fontLightColor);
  if (historySwitcher) historySwitcher->setTintColor(theme.cellBackgroundColor);
  for (platform::Button* button : {historyDaysButton.data(), historyMessagesButton.data(), clearHistoryButton.data()}) {
    if (button) button->setTitleColor(theme.fontColor, platform::Button::State::normal);
  }
  if (sourcesLabel) platform::setTextColor(sourcesLabel, theme.fontColor);
  if (liveRefreshButton) liveRefreshButton->setTitleColor(theme.fontColor, platform::Button::State::normal);
}

// The choice is stored first, under the key viewDidLoad reads, so it holds on the next launch.
// Then the root router restyles the app, if one was resolved.
void MainTabSettingsPresenter::darkModeChanged(bool isDark) {
  tolvane::platform::PreferencesStore::standard()->setBool(kAppDarkModeKey, isDark);
  if (rootRouter) rootRouter->applyDarkMode(isDark);
}

void MainTabSettingsPresenter::liveRefreshIntervalChanged(std::int64_t seconds) { LiveRefresh::setInterval(seconds); }

void MainTabSettingsPresenter::copyNewCodesChanged(bool on) { NewCodeCopying::setAutomatic(on); }

// With no history the answers are off, default limits, and no problem text, which keeps the
// problem label hidden.
bool MainTabSettingsPresenter::historyEnabled() const { return history && history->isEnabled(); }

void MainTabSettingsPresenter::historyEnabledChanged(bool on) {
  if (history) history->setEnabled(on);
}

tolvane::HistoryLimits MainTabSettingsPresenter::historyLimits() const {
  return history ? history->limits() : tolvane::HistoryLimits{};
}

void MainTabSettingsPresenter::historyLimitsChanged(const tolvane::HistoryLimits& limits) {
  if (history) history->setLimits(limits);
}

QString MainTabSettingsPresenter::historyProblem() const {
  if (!history) return {};
  const auto problem = history->problem();
  return problem ? QString::fromStdString(*problem) : QString();
}

// With no history, done is called at once with false. Otherwise clear's result is passed to done
// on the main queue, whatever thread clear reports from.
void MainTabSettingsPresenter::clearHistory(std::function<void(bool cleared)> done) {
  if (!history) {
    if (done) done(false);
    return;
  }
  history->clear([done = std::move(done)](bool cleared) {
    platform::MainQueue::async([done, cleared] {
      if (done) done(cleared);
    });
  });
}

namespace {

struct MainTabSettingsModule {
  using View = MainTabSettingsView;
  using ViewProtocol = MainTabSettingsViewProtocol;
  using Router = MainTabSettingsRouter;
  using RouterProtocol = MainTabSettingsRouterProtocol;
  using Presenter = MainTabSettingsPresenter;
  using PresenterProtocol = MainTabSettingsPresenterProtocol;
  using PresenterFromInteractorProtocol = MainTabSettingsPresenterFromInteractorProtocol;
  using Interactor = MainTabSettingsInteractor;
  using InteractorProtocol = MainTabSettingsInteractorProtocol;

  // The presenter's router and history come from the container. When the container holds no
  // MessageHistory, the shared one is used.
  static std::shared_ptr<Presenter> makePresenter(Resolver& r) {
    auto presenter = std::make_shared<Presenter>();
    presenter->rootRouter = r.resolve<RootRouterProtocol>();
    // The user's history unless a test registered another.
    presenter->history = r.resolve<tolvane::MessageHistory>();
    if (!presenter->history) presenter->history = tolvane::MessageHistory::shared();
    return presenter;
  }
};

}  // namespace

// The module's types and makePresenter are handed to the generic registration, which wires view,
// presenter, interactor and router together.
void MainTabSettingsConfigurator::registerModule(const std::shared_ptr<Container>& container) {
  nimbrel::registerModule<MainTabSettingsModule>(container);
}

}  // namespace nimbrel
