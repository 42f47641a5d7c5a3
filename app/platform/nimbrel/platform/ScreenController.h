// SPDX-FileCopyrightText: 2026 The Nimbrel developers
// SPDX-License-Identifier: Apache-2.0

#pragma once

#include <QPointer>
#include <QString>
#include <QWidget>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "nimbrel/platform/Color.h"
#include "nimbrel/platform/Image.h"

namespace nimbrel::platform {

class NavigationController;
class TabBarController;
class PresentationHost;

// A button of a navigation bar.
struct BarButtonItem {
  QString title;
  std::optional<Image> image;
  Color tintColor = Color::white();
  std::function<void()> action;
};

// What a navigation bar shows while its screen is on top: a title or a title view, and the back
// item that the screen pushed above this one shows as its back button.
class NavigationItem {
 public:
  NavigationItem() = default;
  ~NavigationItem();
  NavigationItem(const NavigationItem&) = delete;
  NavigationItem& operator=(const NavigationItem&) = delete;

  const QString& title() const { return title_; }
  void setTitle(const QString& title);
  // The item keeps the view alive until it is replaced or the screen goes.
  QWidget* titleView() const { return titleView_; }
  void setTitleView(QWidget* view);
  const std::optional<BarButtonItem>& backBarButtonItem() const { return backItem_; }
  void setBackBarButtonItem(std::optional<BarButtonItem> item);
  const std::optional<BarButtonItem>& rightBarButtonItem() const { return rightItem_; }
  void setRightBarButtonItem(std::optional<BarButtonItem> item);

  // Called after every change (the navigation bar showing the item listens).
  void setChangeHandler(std::function<void()> handler) { changed_ = std::move(handler); }

 private:
  void notify() {
    if (changed_) changed_();
  }
  QString title_;
  QPointer<QWidget> titleView_;
  std::optional<BarButtonItem> backItem_;
  std::optional<BarButtonItem> rightItem_;
  std::function<void()> changed_;
};

struct TabBarItem {
  QString title;
  std::optional<Image> image;
  int tag = 0;
};

// Raw values as on the phone platform.
enum class ModalPresentationStyle { automatic = -2, fullScreen = 0, pageSheet = 1, overFullScreen = 5 };
enum class ModalTransitionStyle { coverVertical = 0, crossDissolve = 2 };

// A screen: a plain object that owns its root widget (loaded once, on first use) and gets told
// every time it is about to appear and disappear. Containers (navigation, tabs) hold their
// children by shared_ptr and only move the children's widgets around. Any screen can present
// another one modally over its window.
class ScreenController : public std::enable_shared_from_this<ScreenController> {
 public:
  // A screen with a class name writes "--- deinit <className>" when it is destroyed.
  explicit ScreenController(std::string className = {});
  virtual ~ScreenController();
  ScreenController(const ScreenController&) = delete;
  ScreenController& operator=(const ScreenController&) = delete;

  const std::string& className() const { return className_; }

  QWidget* view();  // loads the view on first use
  QWidget* viewIfLoaded() const { return view_; }
  bool isViewLoaded() const { return !view_.isNull(); }
  void loadViewIfNeeded() { (void)view(); }

  // The root widget's object name and accessible name.
  void setAccessibilityIdentifier(const QString& identifier);

  NavigationItem& navigationItem() { return navigationItem_; }
  const std::optional<TabBarItem>& tabBarItem() const { return tabBarItem_; }
  void setTabBarItem(std::optional<TabBarItem> item);

  std::shared_ptr<ScreenController> parent() const { return parent_.lock(); }
  const std::vector<std::shared_ptr<ScreenController>>& children() const { return children_; }
  // The nearest enclosing navigation or tab bar controller, if any.
  std::shared_ptr<NavigationController> navigationController() const;
  std::shared_ptr<TabBarController> tabBarController() const;

  // Modal presentation over this screen's window. The presenting screen keeps the presented one
  // alive until it is dismissed.
  ModalPresentationStyle modalPresentationStyle = ModalPresentationStyle::automatic;
  ModalTransitionStyle modalTransitionStyle = ModalTransitionStyle::coverVertical;
  void present(std::shared_ptr<ScreenController> screen, bool animated, std::function<void()> completion = {});
  // Dismisses the screen this one presented or, when it presented none, this screen itself.
  void dismiss(bool animated, std::function<void()> completion = {});
  std::shared_ptr<ScreenController> presentedViewController() const { return presented_; }
  std::shared_ptr<ScreenController> presentingViewController() const { return presenting_.lock(); }

  bool isAppeared() const { return appeared_; }

  // Appearance transitions, driven by windows and containers; idempotent.
  void appear(bool animated);
  void disappear(bool animated);

 protected:
  // Builds the view. The default makes a plain widget; a screen with a form builds it here
  // (platform::viewFromForm). An override calls setView.
  virtual void loadView();
  void setView(QWidget* view);
  virtual void viewDidLoad() {}
  virtual void viewWillAppear(bool animated) {}
  virtual void viewDidAppear(bool animated) {}
  virtual void viewWillDisappear(bool animated) {}
  virtual void viewDidDisappear(bool animated) {}

  // Containers.
  void addChild(const std::shared_ptr<ScreenController>& child);
  void removeChild(const std::shared_ptr<ScreenController>& child);
  // The children whose views are on screen while this screen is.
  virtual std::vector<ScreenController*> visibleChildren() const { return {}; }
  // How a presented view is placed over the window; alerts override it.
  enum class PresentationLayout { sheet, fullScreen, centered, bottom };
  virtual PresentationLayout presentationLayout() const;
  // Esc on a presented screen: closes it. Screens with something to do on closing, and alerts
  // (which take their cancel action), override it.
  virtual void dismissByKeyboard() { dismiss(true); }
  friend class PresentationHost;

 private:
  std::string className_;
  QPointer<QWidget> view_;
  bool loadingView_ = false;
  bool appeared_ = false;
  NavigationItem navigationItem_;
  std::optional<TabBarItem> tabBarItem_;
  std::weak_ptr<ScreenController> parent_;
  std::vector<std::shared_ptr<ScreenController>> children_;
  std::shared_ptr<ScreenController> presented_;
  std::weak_ptr<ScreenController> presenting_;
  QPointer<PresentationHost> presentationHost_;
  QPointer<QWidget>
      focusBeforePresenting_;  // gets the focus back when this screen is dismissed  // the overlay showing this screen when presented
};

// Writes "--- deinit <className>" to standard output.
void printDeinit(const std::string& className);

}  // namespace nimbrel::platform
