/*
 * A settings screen with a dark theme switch and a rating row, wired as view, presenter, router
 * and interactor in a dependency container. loadView builds the form and keeps its widgets, which
 * viewDidLoad then fills from the stored preference and localized captions. A flip of the switch
 * goes from the view to the presenter, which stores the new value and asks the root router to
 * apply it. A touch on the rating stars opens the store page. registerModule gives each part a
 * factory and fills in the cross references in initCompleted, once the instances exist.
 */
#include "nimbrel/settings/MainTabSettingsModule.h"

#include <QUrl>

#include "nimbrel/AppConfiguration.h"
#include "tolvane/Configuration.h"
#include "nimbrel/platform/Form.h"
#include "nimbrel/platform/Localization.h"
#include "nimbrel/platform/NavigationBar.h"
#include "nimbrel/platform/NavigationController.h"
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
  // These pointers outlive the local form object; viewDidLoad and apply use them later.
  darkThemeLabel = form.darkThemeLabel;
  themeSwitcher = form.themeSwitcher;
  rateLabel = form.rateLabel;
  ratingStars = form.ratingStars;
}

void MainTabSettingsView::viewDidLoad() {

  setAccessibilityIdentifier(QStringLiteral("MainTabSettingsView"));
  // Registers the screen for theme changes, which arrive through apply.
  currentThemeProvider()->addObserver(*this);
  // With no stored value the switch starts off.
  themeSwitcher->setOn(tolvane::platform::PreferencesStore::standard()->boolForKey(kAppDarkModeKey).value_or(false));
  darkThemeLabel->setText(platform::localized("dark_theme_caption"));
  rateLabel->setText(platform::localized("rate_app_caption"));

  // The lambdas hold only a weak pointer, so the widgets' connections do not keep the screen
  // alive. shared_from_this needs the screen to be owned by a shared_ptr, as the container's
  // make_shared gives.
  std::weak_ptr<platform::ScreenController> weakSelf = shared_from_this();
  // Only a flip by the user reaches onThemeChanged; setOn above does not.
  QObject::connect(themeSwitcher, &QAbstractButton::clicked, themeSwitcher, [weakSelf] {
    // weakSelf is typed as ScreenController, so it is cast back to reach onThemeChanged; the
    // connection's context is the switch, so it ends when the switch is destroyed.
    if (auto screen = std::dynamic_pointer_cast<MainTabSettingsView>(weakSelf.lock())) screen->onThemeChanged();
  });
  // Any rating leads to the store page.
  ratingStars->setDidTouchHandler([weakSelf](double) {
    if (auto screen = std::dynamic_pointer_cast<MainTabSettingsView>(weakSelf.lock())) screen->openStorePage();
  });
}

void MainTabSettingsView::viewWillAppear(bool) {
  // There is no navigation controller when the screen is not in a navigation stack; the bar is
  // left alone then.
  if (auto navigation = navigationController()) {
    navigation->setNavigationBarHidden(true);
    navigation->navigationBar()->setPrefersLargeTitles(false);
  }
}

void MainTabSettingsView::onThemeChanged() {
  if (!presenter) std::abort();  // the wiring always sets it
  // isOn already holds the state after the user's flip.
  presenter->darkModeChanged(themeSwitcher->isOn());
}

QUrl MainTabSettingsView::storePageUrl() const {
  // The link is the configured prefix with the store app id appended: prefix "P" and id "42" give
  // "P42".
  return QUrl(QString::fromLatin1(nimbrel::config::kStoreLinkPrefix) + appId);
}

void MainTabSettingsView::openStorePage() { platform::UrlOpener::open(storePageUrl()); }

void MainTabSettingsView::apply(const Theme& theme) {
  platform::setBackgroundColor(view(), theme.backgroundColor);
  // Each widget is themed only once loadView has set it.
  if (darkThemeLabel) platform::setTextColor(darkThemeLabel, theme.fontColor);
  if (rateLabel) platform::setTextColor(rateLabel, theme.fontColor);
  if (themeSwitcher) themeSwitcher->setTintColor(theme.cellBackgroundColor);
}

void MainTabSettingsPresenter::darkModeChanged(bool isDark) {
  // The value is stored under the same key viewDidLoad reads, so the switch shows it on the next
  // load; the root router is told only when it is set.
  tolvane::platform::PreferencesStore::standard()->setBool(kAppDarkModeKey, isDark);
  if (rootRouter) rootRouter->applyDarkMode(isDark);
}

void MainTabSettingsConfigurator::registerModule(const std::shared_ptr<Container>& container) {
  // Factories only create instances; the references between parts are set in initCompleted, which
  // lets the view and the presenter refer to each other.
  container->registerService<MainTabSettingsViewProtocol>([](Resolver&) { return std::make_shared<MainTabSettingsView>(); })
      .initCompleted([](Resolver& r, const std::shared_ptr<MainTabSettingsViewProtocol>& instance) {
        if (auto view = std::dynamic_pointer_cast<MainTabSettingsView>(instance)) {
          view->presenter = r.resolve<MainTabSettingsPresenterProtocol>();
        }
      });
  container->registerService<MainTabSettingsRouterProtocol>([](Resolver&) { return std::make_shared<MainTabSettingsRouter>(); })
      .initCompleted([container](Resolver&, const std::shared_ptr<MainTabSettingsRouterProtocol>& instance) {
        // The router keeps the container this module was registered in, captured by the lambda.
        if (auto router = std::dynamic_pointer_cast<MainTabSettingsRouter>(instance)) router->container = container;
      });
  container->registerService<MainTabSettingsPresenterProtocol>([](Resolver& r) {
        auto presenter = std::make_shared<MainTabSettingsPresenter>();
        // The root router is resolved while the presenter is being created, not in initCompleted.
        presenter->rootRouter = r.resolve<RootRouterProtocol>();
        return presenter;
      })
      .initCompleted([](Resolver& r, const std::shared_ptr<MainTabSettingsPresenterProtocol>& instance) {
        if (auto presenter = std::dynamic_pointer_cast<MainTabSettingsPresenter>(instance)) {
          presenter->view = r.resolve<MainTabSettingsViewProtocol>();
          presenter->router = r.resolve<MainTabSettingsRouterProtocol>();
          presenter->interactor = r.resolve<MainTabSettingsInteractorProtocol>();
        }
      });
  container->registerService<MainTabSettingsInteractorProtocol>([](Resolver&) { return std::make_shared<MainTabSettingsInteractor>(); })
      .initCompleted([](Resolver& r, const std::shared_ptr<MainTabSettingsInteractorProtocol>& instance) {
        if (auto interactor = std::dynamic_pointer_cast<MainTabSettingsInteractor>(instance)) {
          // The interactor sees the presenter only through the interface it calls back.
          interactor->presenter =
              std::shared_ptr<MainTabSettingsPresenterFromInteractorProtocol>(r.resolve<MainTabSettingsPresenterProtocol>());
        }
      });
}

}  // namespace nimbrel
