// SPDX-FileCopyrightText: 2026 The Nimbrel developers
// SPDX-License-Identifier: Apache-2.0

#include "nimbrel/platform/ScreenController.h"

#include <QApplication>

#include <QCoreApplication>
#include <QEvent>
#include <QKeyEvent>
#include <QPainter>
#include <QShortcut>
#include <QPropertyAnimation>
#include <QVBoxLayout>
#include <algorithm>
#include <cstdio>

#include "nimbrel/platform/MainQueue.h"
#include "nimbrel/platform/NavigationController.h"
#include "nimbrel/platform/TabBarController.h"

namespace nimbrel::platform {

void printDeinit(const std::string& className) {
  std::printf("--- deinit %s\n", className.c_str());
  std::fflush(stdout);
}

// ---- NavigationItem

NavigationItem::~NavigationItem() {
  // A title view that no bar holds any more belongs to the item.
  if (titleView_ && titleView_->parent() == nullptr) delete titleView_.data();
}

void NavigationItem::setTitle(const QString& title) {
  title_ = title;
  notify();
}

void NavigationItem::setTitleView(QWidget* view) {
  if (titleView_ == view) return;
  if (titleView_ && titleView_->parent() == nullptr) delete titleView_.data();
  titleView_ = view;
  notify();
}

void NavigationItem::setBackBarButtonItem(std::optional<BarButtonItem> item) {
  backItem_ = std::move(item);
  notify();
}

void NavigationItem::setRightBarButtonItem(std::optional<BarButtonItem> item) {
  rightItem_ = std::move(item);
  notify();
}

// ---- Presentation

// The layer over a window that shows one presented screen: a dimmed backdrop that swallows
// input, and the screen's view placed as the screen asks. While it is up it holds the keyboard:
// the focus stays inside it (Tab goes round its controls), the window's shortcuts do nothing,
// and Esc closes the screen.
class PresentationHost : public QWidget {
 public:
  PresentationHost(QWidget* window, QWidget* content, ScreenController::PresentationLayout layout,
                   std::weak_ptr<ScreenController> screen)
      : QWidget(window), content_(content), layout_(layout), screen_(std::move(screen)) {
    setAttribute(Qt::WA_NoSystemBackground);
    setObjectName(QStringLiteral("PresentationHost"));
    window->installEventFilter(this);
    content->setParent(this);
    setGeometry(window->rect());
    placeContent();
    content->show();
    show();
    raise();
    installKeyboardGuard();
    hosts().push_back(this);
  }

  ~PresentationHost() override { std::erase(hosts(), this); }

  // The topmost presented layer of the window, if any.
  static PresentationHost* topOf(QWidget* window) {
    if (window == nullptr) return nullptr;
    for (auto it = hosts().rbegin(); it != hosts().rend(); ++it) {
      PresentationHost* host = *it;
      if (host->window() == window && !host->isHidden() && host->content_) return host;
    }
    return nullptr;
  }

  // Gives the keyboard to the layer: the content, or what in it had the focus last.
  void takeFocus() {
    if (!content_) return;
    QWidget* focus = content_->focusWidget();
    if (focus == nullptr || !content_->isAncestorOf(focus) || !focus->isVisible()) focus = content_;
    focus->setFocus(Qt::OtherFocusReason);
  }

  void animateIn() {
    if (!content_) return;
    const QRect final = content_->geometry();
    if (layout_ == ScreenController::PresentationLayout::centered) return;
    auto* animation = new QPropertyAnimation(content_, "pos", this);
    animation->setDuration(250);
    animation->setStartValue(QPoint(final.x(), height()));
    animation->setEndValue(final.topLeft());
    animation->setEasingCurve(QEasingCurve::OutCubic);
    animation_ = animation;
    animation->start(QAbstractAnimation::DeleteWhenStopped);
  }

  // Gives the content back to its screen (which owns it) before the layer goes.
  void release() {
    if (animation_) animation_->stop();
    if (content_) {
      content_->hide();
      content_->setParent(nullptr);
    }
  }

 protected:
  bool eventFilter(QObject* watched, QEvent* event) override {
    if (watched == parent() && event->type() == QEvent::Resize) {
      if (animation_) animation_->stop();
      setGeometry(parentWidget()->rect());
      placeContent();
    }
    return false;
  }

  void paintEvent(QPaintEvent*) override {
    if (layout_ == ScreenController::PresentationLayout::fullScreen) return;
    QPainter p(this);
    // Dim enough to read as "behind" on the light theme too.
    p.fillRect(rect(), QColor(0, 0, 0, 130));
  }

  void keyPressEvent(QKeyEvent* event) override {
    if (event->key() == Qt::Key_Escape && event->modifiers() == Qt::NoModifier) {
      if (auto screen = screen_.lock()) screen->dismissByKeyboard();
      return;
    }
    QWidget::keyPressEvent(event);
  }

  // Tab and Shift+Tab go round the controls of the layer and never leave it.
  bool focusNextPrevChild(bool next) override {
    std::vector<QWidget*> chain;
    QWidget* start = window();
    for (QWidget* w = start->nextInFocusChain(); w != nullptr && w != start; w = w->nextInFocusChain()) {
      if (isAncestorOf(w) && w->isVisible() && w->isEnabled() && (w->focusPolicy() & Qt::TabFocus) == Qt::TabFocus)
        chain.push_back(w);
    }
    if (chain.empty()) return true;
    auto at = std::find(chain.begin(), chain.end(), QApplication::focusWidget());
    QWidget* target = nullptr;
    if (at == chain.end()) {
      target = next ? chain.front() : chain.back();
    } else if (next) {
      target = std::next(at) == chain.end() ? chain.front() : *std::next(at);
    } else {
      target = at == chain.begin() ? chain.back() : *std::prev(at);
    }
    target->setFocus(next ? Qt::TabFocusReason : Qt::BacktabFocusReason);
    return true;
  }

  // The backdrop is modal: touches and clicks outside the content go nowhere.
  void mousePressEvent(QMouseEvent*) override {}
  void mouseReleaseEvent(QMouseEvent*) override {}
  void wheelEvent(QWheelEvent*) override {}

 private:
  void placeContent() {
    if (!content_) return;
    const QRect r = rect();
    switch (layout_) {
      case ScreenController::PresentationLayout::fullScreen:
        content_->setGeometry(r);
        break;
      case ScreenController::PresentationLayout::sheet: {
        const int top = std::min(48, r.height() / 10);
        content_->setGeometry(r.adjusted(0, top, 0, 0));
        break;
      }
      case ScreenController::PresentationLayout::centered: {
        const int width = std::min(300, r.width() - 32);
        const int height = std::min(
            content_->heightForWidth(width) > 0 ? content_->heightForWidth(width) : content_->sizeHint().height(),
            r.height() - 32);
        content_->setGeometry((r.width() - width) / 2, (r.height() - height) / 2, width, height);
        break;
      }
      case ScreenController::PresentationLayout::bottom: {
        const int width = std::min(r.width() - 16, 480);
        const int height = std::min(
            content_->heightForWidth(width) > 0 ? content_->heightForWidth(width) : content_->sizeHint().height(),
            r.height() - 16);
        content_->setGeometry((r.width() - width) / 2, r.height() - height - 8, width, height);
        break;
      }
    }
  }

  static std::vector<PresentationHost*>& hosts() {
    static std::vector<PresentationHost*> all;
    return all;
  }

  // One filter for the application: while a window shows a presented layer, shortcuts of the
  // widgets under it are swallowed, and focus that lands under it goes back into the layer.
  static void installKeyboardGuard() {
    static QObject* guard = nullptr;
    if (guard != nullptr || QCoreApplication::instance() == nullptr) return;
    guard = new KeyboardGuard(QCoreApplication::instance());
    QCoreApplication::instance()->installEventFilter(guard);
  }

  class KeyboardGuard : public QObject {
   public:
    using QObject::QObject;

   protected:
    bool eventFilter(QObject* watched, QEvent* event) override {
      if (hosts().empty()) return false;
      if (event->type() == QEvent::Shortcut) {
        auto* shortcut = qobject_cast<QShortcut*>(watched);
        auto* owner = shortcut != nullptr ? qobject_cast<QWidget*>(shortcut->parent()) : nullptr;
        PresentationHost* host = owner != nullptr ? topOf(owner->window()) : nullptr;
        return host != nullptr && !host->isAncestorOf(owner);
      }
      if (event->type() == QEvent::FocusIn && watched->isWidgetType()) {
        auto* widget = static_cast<QWidget*>(watched);
        PresentationHost* host = topOf(widget->window());
        if (host != nullptr && widget != host && !host->isAncestorOf(widget) && !widget->isWindow()) host->takeFocus();
      }
      return false;
    }
  };

  QPointer<QWidget> content_;
  ScreenController::PresentationLayout layout_;
  QPointer<QPropertyAnimation> animation_;
  std::weak_ptr<ScreenController> screen_;
};

// ---- ScreenController

ScreenController::ScreenController(std::string className) : className_(std::move(className)) {}

ScreenController::~ScreenController() {
  if (presentationHost_) {
    presentationHost_->release();
    delete presentationHost_.data();
  }
  if (view_) delete view_.data();
  if (!className_.empty()) printDeinit(className_);
}

QWidget* ScreenController::view() {
  if (!view_ && !loadingView_) {
    loadingView_ = true;
    loadView();
    if (!view_) setView(new QWidget());
    loadingView_ = false;
    viewDidLoad();
  }
  return view_;
}

void ScreenController::loadView() { setView(new QWidget()); }

void ScreenController::setView(QWidget* view) {
  if (view_ == view) return;
  if (view_) delete view_.data();
  view_ = view;
}

void ScreenController::setAccessibilityIdentifier(const QString& identifier) {
  QWidget* root = view();
  // A hook for tests and tools only: a screen reader reads the screen's own texts, not this.
  root->setObjectName(identifier);
}

void ScreenController::setTabBarItem(std::optional<TabBarItem> item) {
  tabBarItem_ = std::move(item);
  if (auto tabs = std::dynamic_pointer_cast<TabBarController>(parent())) tabs->tabBarItemsChanged();
}

std::shared_ptr<NavigationController> ScreenController::navigationController() const {
  for (auto p = parent(); p; p = p->parent()) {
    if (auto nav = std::dynamic_pointer_cast<NavigationController>(p)) return nav;
  }
  return nullptr;
}

std::shared_ptr<TabBarController> ScreenController::tabBarController() const {
  for (auto p = parent(); p; p = p->parent()) {
    if (auto tabs = std::dynamic_pointer_cast<TabBarController>(p)) return tabs;
  }
  return nullptr;
}

void ScreenController::addChild(const std::shared_ptr<ScreenController>& child) {
  if (!child || child.get() == this) return;
  if (auto old = child->parent()) old->removeChild(child);
  children_.push_back(child);
  child->parent_ = weak_from_this();
}

void ScreenController::removeChild(const std::shared_ptr<ScreenController>& child) {
  auto it = std::find(children_.begin(), children_.end(), child);
  if (it == children_.end()) return;
  child->parent_.reset();
  children_.erase(it);
}

void ScreenController::appear(bool animated) {
  if (appeared_) return;
  appeared_ = true;
  loadViewIfNeeded();
  viewWillAppear(animated);
  for (ScreenController* child : visibleChildren()) child->appear(animated);
  if (presented_) presented_->appear(animated);
  viewDidAppear(animated);
}

void ScreenController::disappear(bool animated) {
  if (!appeared_) return;
  appeared_ = false;
  viewWillDisappear(animated);
  for (ScreenController* child : visibleChildren()) child->disappear(animated);
  if (presented_) presented_->disappear(animated);
  viewDidDisappear(animated);
}

ScreenController::PresentationLayout ScreenController::presentationLayout() const {
  switch (modalPresentationStyle) {
    case ModalPresentationStyle::fullScreen:
    case ModalPresentationStyle::overFullScreen:
      return PresentationLayout::fullScreen;
    case ModalPresentationStyle::automatic:
    case ModalPresentationStyle::pageSheet:
      break;
  }
  return PresentationLayout::sheet;
}

void ScreenController::present(std::shared_ptr<ScreenController> screen, bool animated,
                               std::function<void()> completion) {
  if (!screen || screen.get() == this || presented_ || screen->presentingViewController()) return;
  // Presenting from a screen that is itself covered goes to the topmost presented screen.
  QWidget* window = view()->window();
  presented_ = screen;
  screen->presenting_ = weak_from_this();
  screen->focusBeforePresenting_ = QApplication::focusWidget();
  QWidget* content = screen->view();
  auto* host = new PresentationHost(window, content, screen->presentationLayout(), screen);
  screen->presentationHost_ = host;
  if (animated) host->animateIn();
  host->takeFocus();
  if (appeared_ || view()->isVisible()) screen->appear(animated);
  if (completion) completion();
}

void ScreenController::dismiss(bool animated, std::function<void()> completion) {
  if (!presented_) {
    if (auto presenter = presentingViewController()) presenter->dismiss(animated, std::move(completion));
    return;
  }
  std::shared_ptr<ScreenController> screen = std::move(presented_);
  presented_.reset();
  // A screen that was presented from the one being dismissed goes with it.
  if (screen->presented_) screen->dismiss(false);
  screen->disappear(animated);
  if (screen->presentationHost_) {
    screen->presentationHost_->release();
    delete screen->presentationHost_.data();
  }
  screen->presenting_.reset();
  // The focus goes back into this screen (where it was, if it was here), not to whatever comes
  // next in the chain: a tab, say, which would then take Alt+Left.
  QWidget* focus = screen->focusBeforePresenting_;
  if (focus == nullptr || !focus->isVisible() || !view()->isAncestorOf(focus)) focus = view();
  if (focus != nullptr && focus->isVisible()) focus->setFocus(Qt::OtherFocusReason);
  if (completion) completion();
  // Dismissal is often asked from a button inside the dismissed screen: its widgets must outlive
  // the handler that is running, so the screen is let go from the main queue.
  if (QCoreApplication::instance() != nullptr) {
    MainQueue::async([screen = std::move(screen)]() mutable { screen.reset(); });
  }
}

}  // namespace nimbrel::platform
