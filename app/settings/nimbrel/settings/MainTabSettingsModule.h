// SPDX-FileCopyrightText: 2026 The Nimbrel developers
// SPDX-License-Identifier: Apache-2.0

#pragma once

#include <QLabel>
#include <QPointer>
#include <QScrollArea>
#include <QTimer>
#include <memory>

#include "nimbrel/platform/AlertController.h"
#include "nimbrel/platform/Button.h"
#include "nimbrel/platform/DropDown.h"
#include "nimbrel/platform/ScreenController.h"
#include "nimbrel/platform/StarRatingView.h"
#include "nimbrel/platform/Switch.h"
#include "nimbrel/common/Container.h"
#include "nimbrel/common/RootRouterProtocol.h"
#include "nimbrel/common/Theme.h"
#include "nimbrel/settings/SourcesStatusView.h"
#include "tolvane/history/MessageHistory.h"

namespace nimbrel {

// The settings tab: the dark-theme switch and the rating that leads to the store page.
class MainTabSettingsViewProtocol {
 public:
  virtual ~MainTabSettingsViewProtocol() = default;
};

class MainTabSettingsPresenterFromViewProtocol {
 public:
  virtual ~MainTabSettingsPresenterFromViewProtocol() = default;
  // Stores the switch state, then switches the application's theme.
  virtual void darkModeChanged(bool isDark) = 0;
  // Stores how often open lists refresh by themselves (seconds, 0: off).
  virtual void liveRefreshIntervalChanged(std::int64_t seconds) = 0;
  // Stores whether new codes go to the clipboard as they arrive.
  virtual void copyNewCodesChanged(bool on) = 0;
  // The history of the messages loaded: whether it keeps them, how many and how long.
  virtual bool historyEnabled() const = 0;
  virtual void historyEnabledChanged(bool on) = 0;
  virtual tolvane::HistoryLimits historyLimits() const = 0;
  virtual void historyLimitsChanged(const tolvane::HistoryLimits& limits) = 0;
  // What went wrong with the history's file last, in words; empty while all is well.
  virtual QString historyProblem() const = 0;
  // Removes every message of the history, off the main thread; `done` hears on the main thread
  // whether that worked.
  virtual void clearHistory(std::function<void(bool cleared)> done) = 0;
};

class MainTabSettingsPresenterFromInteractorProtocol {
 public:
  virtual ~MainTabSettingsPresenterFromInteractorProtocol() = default;
};

class MainTabSettingsPresenterProtocol : public MainTabSettingsPresenterFromViewProtocol,
                                         public MainTabSettingsPresenterFromInteractorProtocol {};

class MainTabSettingsInteractorProtocol {
 public:
  virtual ~MainTabSettingsInteractorProtocol() = default;
};

class MainTabSettingsRouterProtocol {
 public:
  virtual ~MainTabSettingsRouterProtocol() = default;
};

class MainTabSettingsView : public platform::ScreenController, public MainTabSettingsViewProtocol, public Themeable {
 public:
  MainTabSettingsView();

  std::shared_ptr<MainTabSettingsPresenterFromViewProtocol> presenter;
  const QString appId;

  QPointer<QWidget> captionCoverView;  // the band with the screen's caption, as on the other tabs
  QPointer<QLabel> captionLabel;
  QPointer<QLabel> darkThemeLabel;
  QPointer<platform::Switch> themeSwitcher;
  QPointer<QLabel> rateLabel;
  QPointer<platform::StarRatingView> ratingStars;
  QPointer<QLabel> copyCodesLabel;
  QPointer<platform::Switch> copyCodesSwitcher;  // every new code to the clipboard as it arrives
  QPointer<QLabel> liveRefreshLabel;
  QPointer<platform::Button> liveRefreshButton;  // shows the interval; opens the choices
  QPointer<QLabel> historyLabel;
  QPointer<QLabel> historyOnLabel;
  QPointer<platform::Switch> historySwitcher;
  QPointer<QLabel> historyDaysLabel;
  QPointer<platform::Button> historyDaysButton;  // shows how long messages are kept; opens the choices
  QPointer<QLabel> historyMessagesLabel;
  QPointer<platform::Button> historyMessagesButton;  // shows how many are kept; opens the choices
  QPointer<QLabel> historyProblemLabel;              // what went wrong with the history's file, if anything
  QPointer<platform::Button> clearHistoryButton;
  QPointer<QLabel> sourcesLabel;
  QPointer<SourcesStatusView> sourcesStatusView;
  QPointer<QScrollArea> contentScrollArea;  // everything below the caption scrolls

  // Reads the sources' statuses anew (as the loads of the numbers list and of the command-line
  // tool recorded them) with the ones being asked now. Runs while the screen is shown whenever
  // a load of this application changes them, and now and then for the loads of other programs.
  void showSources();
  static constexpr int kSourcesRereadMs = 5000;

  // The interval's name: "Off", "Every 10 s".
  static QString intervalTitle(std::int64_t seconds);
  // Opens the choices of the live refresh interval below its button.
  platform::DropDown* chooseLiveRefreshInterval();

  // How long and how many messages the history keeps: "30 days", "100,000 messages"; and what
  // the settings offer.
  static QString historyDaysTitle(std::int64_t days);
  static QString historyMessagesTitle(std::int64_t messages);
  static const std::vector<std::int64_t>& historyDayChoices();
  static const std::vector<std::int64_t>& historyMessageChoices();
  platform::DropDown* chooseHistoryDays();
  platform::DropDown* chooseHistoryMessages();
  // Asks before the history is cleared; clearing says how it went in a short notice.
  std::shared_ptr<platform::AlertController> confirmClearHistory();

  void onThemeChanged();
  void openStorePage();
  // The store page of the application.
  QUrl storePageUrl() const;
  void apply(const Theme& theme) override;

 protected:
  void loadView() override;
  void viewDidLoad() override;
  void viewWillAppear(bool animated) override;
  void viewWillDisappear(bool animated) override;

 private:
  // Opens `titles` below `button` with `selected` marked; a choice shows on the button (named
  // `caption` for screen readers) and goes to `chosen`.
  platform::DropDown* openChoices(platform::Button* button, const QString& caption, const QStringList& titles,
                                  int selected, std::function<void(MainTabSettingsView&, int)> chosen);
  static void showChoice(platform::Button* button, const QString& caption, const QString& title);
  void showHistory();

  QPointer<QTimer> sourcesTimer_;  // rereads the statuses while the screen is shown
};

class MainTabSettingsPresenter : public MainTabSettingsPresenterProtocol {
 public:
  std::weak_ptr<MainTabSettingsViewProtocol> view;
  std::shared_ptr<MainTabSettingsInteractorProtocol> interactor;
  std::shared_ptr<MainTabSettingsRouterProtocol> router;
  std::shared_ptr<RootRouterProtocol> rootRouter;
  std::shared_ptr<tolvane::MessageHistory> history;

  void darkModeChanged(bool isDark) override;
  void liveRefreshIntervalChanged(std::int64_t seconds) override;
  void copyNewCodesChanged(bool on) override;
  bool historyEnabled() const override;
  void historyEnabledChanged(bool on) override;
  tolvane::HistoryLimits historyLimits() const override;
  void historyLimitsChanged(const tolvane::HistoryLimits& limits) override;
  QString historyProblem() const override;
  void clearHistory(std::function<void(bool cleared)> done) override;
};

class MainTabSettingsInteractor : public MainTabSettingsInteractorProtocol {
 public:
  std::weak_ptr<MainTabSettingsPresenterFromInteractorProtocol> presenter;
};

class MainTabSettingsRouter : public MainTabSettingsRouterProtocol {
 public:
  std::shared_ptr<Container> container;
};

class MainTabSettingsConfigurator {
 public:
  void registerModule(const std::shared_ptr<Container>& container);
};

}  // namespace nimbrel
