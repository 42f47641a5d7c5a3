/*
 * Defines a generic screen module in five parts (view, presenter, interactor, router and
 * configurator), filled in by a tag type that supplies a class name and a caption key. The
 * configurator registers one factory per protocol with the container, and each registration's
 * initCompleted hook links the new object to the others by resolving their protocols. The view
 * lays out a coloured band with a bold caption above a centred note, and takes its colours from
 * the current theme provider, which it observes. Three tags describe the numbers, mail and
 * settings tabs, and the aliases at the end publish the mail and settings modules under the names
 * the tab router resolves.
 */
#pragma once

// TEMPORARY: stand-in tab modules so that the shell starts with its three tabs before the real
// numbers, mailboxes and settings screens exist. Each later screen deletes its alias below and
// MainTabRouter.cpp includes the real module instead; when all three are in, this folder goes.

#include <QLabel>
#include <QVBoxLayout>
#include <memory>

#include "platform/Localization.h"
#include "platform/NavigationController.h"
#include "platform/ScreenController.h"
#include "platform/Styling.h"
#include "shell/Container.h"
#include "shell/Theme.h"

namespace nimbrel::placeholder {

// One placeholder module of the usual five parts, keyed by a tag that names its view class and
// the caption it shows.
template <class Tag>
struct Module {
  // The four protocols are empty. Each Module<Tag> instantiation makes its own distinct types, so
  // each tag gets registration keys that do not collide with another tag's.
  class ViewProtocol {
   public:
    virtual ~ViewProtocol() = default;
  };
  class PresenterProtocol {
   public:
    virtual ~PresenterProtocol() = default;
  };
  class InteractorProtocol {
   public:
    virtual ~InteractorProtocol() = default;
  };
  class RouterProtocol {
   public:
    virtual ~RouterProtocol() = default;
  };

  class View : public platform::ScreenController, public ViewProtocol, public Themeable {
   public:
    // Tag::kClassName names the base controller, and at load time it also becomes the
    // accessibility identifier.
    View() : platform::ScreenController(Tag::kClassName) {}
    std::shared_ptr<PresenterProtocol> presenter;

    // The band takes the current theme's mainNumberCaption colour, but the caption text always
    // takes the light theme's background colour, whatever theme is active.
    void apply(const Theme& theme) override {
      platform::setBackgroundColor(view(), theme.backgroundColor);
      platform::setBackgroundColor(band_, theme.mainNumberCaption);
      platform::setTextColor(caption_, lightTheme().backgroundColor);
      platform::setTextColor(note_, theme.fontLightColor);
    }

   protected:
    // Each widget is parented to view() or band_, so Qt deletes it with its parent. The three raw
    // pointers only refer to the widgets and do not own them.
    void viewDidLoad() override {
      setAccessibilityIdentifier(QString::fromLatin1(Tag::kClassName));
      auto* layout = new QVBoxLayout(view());
      layout->setContentsMargins(0, 0, 0, 0);
      band_ = new QWidget(view());
      auto* bandLayout = new QVBoxLayout(band_);
      // Insets the caption 20 pixels left and right and 18 pixels top and bottom inside the band,
      // while the outer layout has no margins.
      bandLayout->setContentsMargins(20, 18, 20, 18);
      caption_ = new QLabel(platform::localized(Tag::kCaptionKey), band_);
      QFont f = caption_->font();
      f.setPixelSize(24);
      f.setBold(true);
      caption_->setFont(f);
      bandLayout->addWidget(caption_);
      note_ = new QLabel(platform::localized("placeholder_screen"), view());
      note_->setAlignment(Qt::AlignCenter);
      note_->setWordWrap(true);
      layout->addWidget(band_);
      // A stretch factor of 1 gives the note all the height the band leaves free, and the note
      // centres its text in that space.
      layout->addWidget(note_, 1);
      currentThemeProvider()->addObserver(*this);
    }
    // Hides the navigation bar every time the screen is about to appear, not only the first time.
    void viewWillAppear(bool) override {
      if (auto navigation = navigationController()) navigation->setNavigationBarHidden(true);
    }

   private:
    QWidget* band_ = nullptr;
    QLabel* caption_ = nullptr;
    QLabel* note_ = nullptr;
  };

  class Presenter : public PresenterProtocol {
   public:
    // The presenter holds the view weakly, while the view holds the presenter strongly.
    std::weak_ptr<ViewProtocol> view;
    std::shared_ptr<InteractorProtocol> interactor;
    std::shared_ptr<RouterProtocol> router;
  };
  class Interactor : public InteractorProtocol {
   public:
    // Weak, because the presenter already holds the interactor strongly.
    std::weak_ptr<PresenterProtocol> presenter;
  };
  class Router : public RouterProtocol {
   public:
    // Filled in by the configurator's hook with the container that registered the module.
    std::shared_ptr<Container> container;
  };

  class Configurator {
   public:
    // Each factory returns a bare object. Its initCompleted hook then fills in the links by
    // resolving the other protocols through the resolver it is given, so the links are set only
    // after construction.
    void registerModule(const std::shared_ptr<Container>& container) {
      container->registerService<ViewProtocol>([](Resolver&) { return std::make_shared<View>(); })
          .initCompleted([](Resolver& r, const std::shared_ptr<ViewProtocol>& instance) {
            // The cast fails only for an instance that is not this module's View. In that case the
            // view is left without a presenter.
            if (auto v = std::dynamic_pointer_cast<View>(instance)) v->presenter = r.resolve<PresenterProtocol>();
          });
      container->registerService<RouterProtocol>([](Resolver&) { return std::make_shared<Router>(); })
          .initCompleted([container](Resolver&, const std::shared_ptr<RouterProtocol>& instance) {
            if (auto router = std::dynamic_pointer_cast<Router>(instance)) router->container = container;
          });
      container->registerService<PresenterProtocol>([](Resolver&) { return std::make_shared<Presenter>(); })
          .initCompleted([](Resolver& r, const std::shared_ptr<PresenterProtocol>& instance) {
            if (auto p = std::dynamic_pointer_cast<Presenter>(instance)) {
              // The view is stored through the weak_ptr, so it lives only as long as something
              // else holds it.
              p->view = r.resolve<ViewProtocol>();
              p->router = r.resolve<RouterProtocol>();
              p->interactor = r.resolve<InteractorProtocol>();
            }
          });
      container->registerService<InteractorProtocol>([](Resolver&) { return std::make_shared<Interactor>(); })
          .initCompleted([](Resolver& r, const std::shared_ptr<InteractorProtocol>& instance) {
            if (auto i = std::dynamic_pointer_cast<Interactor>(instance)) i->presenter = r.resolve<PresenterProtocol>();
          });
    }
  };
};

// kClassName becomes the view's controller name and accessibility identifier, and kCaptionKey is
// the localization key of the caption.
struct NumbersTag {
  static constexpr const char* kClassName = "MainNumbersView";
  static constexpr const char* kCaptionKey = "sms_caption";
};
struct EmailsTag {
  static constexpr const char* kClassName = "MainEmailsView";
  static constexpr const char* kCaptionKey = "email_caption";
};
struct SettingsTag {
  static constexpr const char* kClassName = "MainTabSettingsView";
  static constexpr const char* kCaptionKey = "settings_caption";
};

}  // namespace nimbrel::placeholder

namespace nimbrel {
using MainEmailsConfigurator = placeholder::Module<placeholder::EmailsTag>::Configurator;
using MainEmailsViewProtocol = placeholder::Module<placeholder::EmailsTag>::ViewProtocol;
using MainTabSettingsConfigurator = placeholder::Module<placeholder::SettingsTag>::Configurator;
using MainTabSettingsViewProtocol = placeholder::Module<placeholder::SettingsTag>::ViewProtocol;
}  // namespace nimbrel
