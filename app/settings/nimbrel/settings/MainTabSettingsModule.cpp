// SPDX-FileCopyrightText: 2026 The Nimbrel developers
// SPDX-License-Identifier: Apache-2.0

#include "nimbrel/settings/MainTabSettingsModule.h"

#include <QUrl>

#include "nimbrel/AppConfiguration.h"
#include "nimbrel/common/LiveRefresh.h"
#include "nimbrel/common/NewCodeNotification.h"
#include "nimbrel/common/SourceActivity.h"
#include "tolvane/Configuration.h"
#include "nimbrel/common/ModuleConfigurator.h"
#include "nimbrel/platform/Form.h"
#include "nimbrel/platform/Localization.h"
#include "nimbrel/platform/NavigationBar.h"
#include "nimbrel/platform/NavigationController.h"
#include "nimbrel/platform/OverlayScrollBar.h"
#include "tolvane/platform/PreferencesStore.h"
#include "nimbrel/platform/Styling.h"
#include "nimbrel/platform/UrlOpener.h"
#include "ui_MainTabSettingsView.h"

namespace nimbrel {

MainTabSettingsView::MainTabSettingsView()
    : platform::ScreenController("MainTabSettingsView"), appId(QString::fromLatin1(nimbrel::config::kStoreAppId)) {}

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
  liveRefreshButton = form.liveRefreshButton;
  sourcesLabel = form.sourcesLabel;
  sourcesStatusView = form.sourcesStatusView;
  contentScrollArea = form.contentScrollArea;
  // A thin bar over the content, as the lists have.
  platform::installOverlayScrollBar(contentScrollArea);
  // No Tab stop of its own: Tab goes to its controls, and it scrolls to the one with the focus.
  contentScrollArea->setFocusPolicy(Qt::NoFocus);
}

QString MainTabSettingsView::intervalTitle(std::int64_t seconds) {
  if (seconds <= 0) return platform::localized("live_refresh_off");
  return platform::localized("live_refresh_every").arg(seconds);
}

platform::DropDown* MainTabSettingsView::chooseLiveRefreshInterval() {
  const auto& choices = LiveRefresh::intervalChoices();
  QStringList titles;
  int selected = -1;
  const std::int64_t current = LiveRefresh::interval();
  for (std::size_t i = 0; i < choices.size(); ++i) {
    titles << intervalTitle(choices[i]);
    if (choices[i] == current) selected = static_cast<int>(i);
  }
  auto* list = new platform::DropDown(liveRefreshButton);
  list->setDataSource(titles);
  if (selected >= 0) list->selectRow(selected);
  list->setBottomOffset(QPoint(0, liveRefreshButton->height()));
  std::weak_ptr<platform::ScreenController> weakSelf = shared_from_this();
  list->setSelectionAction([weakSelf](int index, const QString& title) {
    auto screen = std::dynamic_pointer_cast<MainTabSettingsView>(weakSelf.lock());
    const auto& all = LiveRefresh::intervalChoices();
    if (!screen || index < 0 || static_cast<std::size_t>(index) >= all.size()) return;
    if (!screen->presenter) std::abort();  // the wiring always sets it
    screen->presenter->liveRefreshIntervalChanged(all[static_cast<std::size_t>(index)]);
    if (screen->liveRefreshButton) {
      screen->liveRefreshButton->setTitle(title + QStringLiteral("  \u25BE"));
      screen->liveRefreshButton->setAccessibleName(platform::localized("live_refresh_caption") + QStringLiteral(": ") +
                                                   title);
    }
  });
  list->show();
  return list;
}

void MainTabSettingsView::viewDidLoad() {
  setAccessibilityIdentifier(QStringLiteral("MainTabSettingsView"));
  currentThemeProvider()->addObserver(*this);
  themeSwitcher->setOn(tolvane::platform::PreferencesStore::standard()->boolForKey(kAppDarkModeKey).value_or(false));
  captionLabel->setText(platform::localized("settings_caption"));
  darkThemeLabel->setText(platform::localized("dark_theme_caption"));
  rateLabel->setText(platform::localized("rate_app_caption"));
  liveRefreshLabel->setText(platform::localized("live_refresh_caption"));
  liveRefreshButton->setTitle(intervalTitle(LiveRefresh::interval()) + QStringLiteral("  \u25BE"));
  // Named by what it sets and what it is set to, as the label beside it and its title say.
  liveRefreshButton->setAccessibleName(platform::localized("live_refresh_caption") + QStringLiteral(": ") +
                                       intervalTitle(LiveRefresh::interval()));
  themeSwitcher->setAccessibleName(platform::localized("dark_theme_caption"));
  copyCodesLabel->setText(platform::localized("copy_new_codes_caption"));
  copyCodesSwitcher->setOn(NewCodeCopying::automatic());
  copyCodesSwitcher->setAccessibleName(platform::localized("copy_new_codes_caption"));
  sourcesLabel->setText(platform::localized("sources_caption"));
  showSources();

  std::weak_ptr<platform::ScreenController> weakSelf = shared_from_this();
  const auto reread = [weakSelf] {
    auto screen = std::dynamic_pointer_cast<MainTabSettingsView>(weakSelf.lock());
    if (screen && screen->view()->isVisible()) screen->showSources();
  };
  QObject::connect(&SourceActivity::shared(), &SourceActivity::changed, view(), reread);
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
  QObject::connect(liveRefreshButton, &QAbstractButton::clicked, liveRefreshButton, [weakSelf] {
    if (auto screen = std::dynamic_pointer_cast<MainTabSettingsView>(weakSelf.lock()))
      screen->chooseLiveRefreshInterval();
  });
  // Any rating leads to the store page.
  ratingStars->setDidTouchHandler([weakSelf](double) {
    if (auto screen = std::dynamic_pointer_cast<MainTabSettingsView>(weakSelf.lock())) screen->openStorePage();
  });
}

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
  presenter->darkModeChanged(themeSwitcher->isOn());
}

QUrl MainTabSettingsView::storePageUrl() const {
  return QUrl(QString::fromLatin1(nimbrel::config::kStoreLinkPrefix) + appId);
}

void MainTabSettingsView::openStorePage() { platform::UrlOpener::open(storePageUrl()); }

void MainTabSettingsView::apply(const Theme& theme) {
  platform::setBackgroundColor(view(), theme.backgroundColor);
  if (contentScrollArea) {
    platform::setBackgroundColor(contentScrollArea, theme.backgroundColor);
    platform::setBackgroundColor(contentScrollArea->widget(), theme.backgroundColor);
  }
  if (captionLabel) platform::setTextColor(captionLabel, lightTheme().backgroundColor);
  if (captionCoverView) platform::setBackgroundColor(captionCoverView, theme.mainNumberCaption);
  if (darkThemeLabel) platform::setTextColor(darkThemeLabel, theme.fontColor);
  if (rateLabel) platform::setTextColor(rateLabel, theme.fontColor);
  if (themeSwitcher) themeSwitcher->setTintColor(theme.cellBackgroundColor);
  if (liveRefreshLabel) platform::setTextColor(liveRefreshLabel, theme.fontColor);
  if (copyCodesLabel) platform::setTextColor(copyCodesLabel, theme.fontColor);
  if (copyCodesSwitcher) copyCodesSwitcher->setTintColor(theme.cellBackgroundColor);
  if (sourcesLabel) platform::setTextColor(sourcesLabel, theme.fontColor);
  if (liveRefreshButton) liveRefreshButton->setTitleColor(theme.fontColor, platform::Button::State::normal);
}

void MainTabSettingsPresenter::darkModeChanged(bool isDark) {
  tolvane::platform::PreferencesStore::standard()->setBool(kAppDarkModeKey, isDark);
  if (rootRouter) rootRouter->applyDarkMode(isDark);
}

void MainTabSettingsPresenter::liveRefreshIntervalChanged(std::int64_t seconds) { LiveRefresh::setInterval(seconds); }

void MainTabSettingsPresenter::copyNewCodesChanged(bool on) { NewCodeCopying::setAutomatic(on); }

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

  static std::shared_ptr<Presenter> makePresenter(Resolver& r) {
    auto presenter = std::make_shared<Presenter>();
    presenter->rootRouter = r.resolve<RootRouterProtocol>();
    return presenter;
  }
};

}  // namespace

void MainTabSettingsConfigurator::registerModule(const std::shared_ptr<Container>& container) {
  nimbrel::registerModule<MainTabSettingsModule>(container);
}

}  // namespace nimbrel
