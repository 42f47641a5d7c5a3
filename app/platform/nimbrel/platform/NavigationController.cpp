// SPDX-FileCopyrightText: 2026 The Nimbrel developers
// SPDX-License-Identifier: Apache-2.0

#include "nimbrel/platform/NavigationController.h"

#include <QMouseEvent>
#include <QPropertyAnimation>
#include <QShortcut>
#include <QVBoxLayout>

#include "nimbrel/platform/Button.h"

namespace nimbrel::platform {

// The area under the bar: the top screen's view fills it.
class NavigationController::Content : public QWidget {
 public:
  // Keeps the owning controller so that the mouse's back button can pop a screen from inside the
  // content area.
  explicit Content(NavigationController* owner, QWidget* parent) : QWidget(parent), owner_(owner) {}
  // The view that is laid out to fill the area; being a QPointer, it becomes null if that widget
  // is destroyed elsewhere.
  QPointer<QWidget> current;
  // The slide that is running now, if any; it becomes null once the animation deletes itself on
  // stopping.
  QPointer<QPropertyAnimation> animation;

 protected:
  void resizeEvent(QResizeEvent*) override {
    // A slide still running would keep setting the view's position after the resize, so it is
    // stopped before the view is made to fill the new rectangle.
    if (animation) animation->stop();
    if (current) current->setGeometry(rect());
  }
  void mouseReleaseEvent(QMouseEvent* event) override {
    // popViewController does nothing while fewer than two screens are stacked, so on the root
    // screen this button has no effect.
    if (event->button() == Qt::BackButton) owner_->popViewController(true);
  }

 private:
  NavigationController* owner_;
};

// The controller is made through make_shared before any child is added, because addChild uses
// weak_from_this. The view is not loaded yet, so the root is only stacked and is shown when
// loadView runs.
std::shared_ptr<NavigationController> NavigationController::withRoot(std::shared_ptr<ScreenController> root) {
  auto navigation = std::make_shared<NavigationController>();
  navigation->setViewControllers({std::move(root)}, false);
  return navigation;
}

// This runs before the base destructor deletes this controller's view. Unparenting first keeps the
// screens' views from being deleted as children of the content area.
NavigationController::~NavigationController() {
  // The screens' views belong to the screens; take them out before this view goes.
  for (auto& screen : stack_) {
    if (QWidget* v = screen->viewIfLoaded()) {
      v->hide();
      v->setParent(nullptr);
    }
  }
}

// Builds a column with the bar on top and the content area below, which takes all the extra
// height.
void NavigationController::loadView() {
  auto* root = new QWidget();
  auto* layout = new QVBoxLayout(root);
  layout->setContentsMargins(0, 0, 0, 0);
  layout->setSpacing(0);
  bar_ = new NavigationBar(root);
  content_ = new Content(this, root);
  layout->addWidget(bar_);
  layout->addWidget(content_, 1);
  // The root is the connection's context, so the connection ends when the root view is destroyed.
  QObject::connect(bar_, &NavigationBar::backRequested, root, [this]() { popViewController(true); });
  for (const QKeySequence& keys : {QKeySequence(Qt::ALT | Qt::Key_Left), QKeySequence(Qt::Key_Back)}) {
    auto* back = new QShortcut(keys, root);
    // A hidden stack (another tab's) is never matched: a shortcut's widget must be visible.
    back->setContext(Qt::WindowShortcut);
    // The shortcuts start off; showTop turns them on only while a screen below the top can be gone
    // back to.
    back->setEnabled(false);
    QObject::connect(back, &QShortcut::activated, root, [this]() { popViewController(true); });
    backShortcuts_.push_back(back);
  }
  setView(root);
  // Applies a hidden state that was set before the bar existed.
  bar_->setVisible(!barHidden_);
  // Shows the screens pushed before the view loaded, without animation; with no previous screen,
  // nothing is sent disappear.
  showTop(nullptr, false, true);
}

NavigationBar* NavigationController::navigationBar() {
  // Loads the view first so that the bar exists before it is returned.
  loadViewIfNeeded();
  return bar_;
}

void NavigationController::setNavigationBarHidden(bool hidden, bool) {
  // The state is kept so that loadView applies it if the bar has not been made yet; the change is
  // not animated.
  barHidden_ = hidden;
  if (bar_ != nullptr) bar_->setVisible(!hidden);
}

std::vector<ScreenController*> NavigationController::visibleChildren() const {
  // Only the top screen receives the appear and disappear calls that are passed down from this
  // controller.
  if (stack_.empty()) return {};
  return {stack_.back().get()};
}

void NavigationController::pushViewController(const std::shared_ptr<ScreenController>& screen, bool animated) {
  // Null, this controller itself, and a screen that is already on the stack are each ignored.
  if (!screen || screen.get() == this) return;
  if (std::find(stack_.begin(), stack_.end(), screen) != stack_.end()) return;
  // The old top is taken before the push. For example, with [A] and B pushed, showTop(A, animated,
  // true) slides B in from the right.
  ScreenController* previous = stack_.empty() ? nullptr : stack_.back().get();
  stack_.push_back(screen);
  addChild(screen);
  // Before the view loads, the screen is only stacked; loadView shows it.
  if (!isViewLoaded()) return;  // shown when the view loads
  showTop(previous, animated, true);
}

std::shared_ptr<ScreenController> NavigationController::popViewController(bool animated) {
  // The root is never popped: with zero or one screens, nothing changes and null is returned.
  if (stack_.size() < 2) return nullptr;
  std::shared_ptr<ScreenController> popped = stack_.back();
  stack_.pop_back();
  // The new top is shown first, so the popped screen gets disappear while its view is still in
  // place; only after that is its view hidden, unparented and the screen let go as a child.
  if (isViewLoaded()) showTop(popped.get(), animated, false);
  if (QWidget* v = popped->viewIfLoaded()) {
    v->hide();
    v->setParent(nullptr);
  }
  removeChild(popped);
  return popped;
}

void NavigationController::popToRootViewController(bool animated) {
  while (stack_.size() > 1) popViewController(animated && stack_.size() == 2);
}

void NavigationController::setViewControllers(std::vector<std::shared_ptr<ScreenController>> screens, bool animated) {
  // Null entries are dropped, but duplicates are kept as given.
  std::erase(screens, nullptr);
  ScreenController* previous = stack_.empty() ? nullptr : stack_.back().get();
  std::shared_ptr<ScreenController> keepPrevious =
      stack_.empty() ? nullptr : stack_.back();  // alive through the switch
  // The old stack is moved out so that the screens missing from the new one can be let go once the
  // new top is shown.
  std::vector<std::shared_ptr<ScreenController>> old = std::move(stack_);
  stack_ = std::move(screens);
  // addChild takes a child from its current parent first, so a screen that stays on the stack is
  // removed and added again.
  for (auto& screen : stack_) addChild(screen);
  if (isViewLoaded()) showTop(previous, animated, true);
  for (auto& screen : old) {
    // Screens that are still on the new stack keep their views and their place as children.
    if (std::find(stack_.begin(), stack_.end(), screen) != stack_.end()) continue;
    if (QWidget* v = screen->viewIfLoaded()) {
      v->hide();
      v->setParent(nullptr);
    }
    removeChild(screen);
  }
}

void NavigationController::showTop(ScreenController* previous, bool animated, bool forward) {
  // Alt+Left and Back are on only while there is a screen below the top.
  for (QShortcut* back : backShortcuts_) back->setEnabled(stack_.size() > 1);
  ScreenController* top = stack_.empty() ? nullptr : stack_.back().get();
  // If the top is unchanged and its view already fills the area, as when setViewControllers keeps
  // the same top, nothing is redone. When previous is null, as during loadView, the check never
  // holds.
  if (top == previous && previous != nullptr && content_->current == previous->viewIfLoaded()) return;
  // appear and disappear are sent only while this controller has itself appeared.
  const bool onScreen = isAppeared();
  if (previous != nullptr && previous != top && onScreen) previous->disappear(animated);
  // Any earlier slide is stopped so that two views are never moved at once.
  if (content_->animation) content_->animation->stop();
  QWidget* oldView = previous != nullptr && previous != top ? previous->viewIfLoaded() : nullptr;
  if (top != nullptr) {
    // view() loads the top screen's view if it is not loaded yet.
    QWidget* v = top->view();
    v->setParent(content_);
    v->setGeometry(content_->rect());
    content_->current = v;
    // A hidden or zero-width area has nothing to slide across, so the view is placed at once.
    if (animated && content_->isVisible() && content_->width() > 0) {
      auto* animation = new QPropertyAnimation(v, "pos", content_);
      animation->setDuration(250);
      // With a width of 360, a push starts at x = 360 and a pop starts at x = -120; both end at 0
      // after 250 ms.
      animation->setStartValue(QPoint(forward ? content_->width() : -content_->width() / 3, 0));
      animation->setEndValue(QPoint(0, 0));
      animation->setEasingCurve(QEasingCurve::OutCubic);
      content_->animation = animation;
      animation->start(QAbstractAnimation::DeleteWhenStopped);
    }
    v->show();
    // Raised so that the new view covers the old one until the old one is hidden.
    v->raise();
  } else {
    content_->current = nullptr;
  }
  // Only an old view that is still in the content area is hidden; one already moved elsewhere is
  // left alone.
  if (oldView != nullptr && oldView->parent() == content_) oldView->hide();
  updateBar();
  if (top != nullptr && onScreen) top->appear(animated);
  if (top != nullptr) {
    // shared_from_this needs this controller to be owned by a shared_ptr. The handler holds it
    // weakly, so the item never keeps the controller alive.
    std::weak_ptr<NavigationController> weakSelf = std::static_pointer_cast<NavigationController>(shared_from_this());
    top->navigationItem().setChangeHandler([weakSelf]() {
      if (auto self = weakSelf.lock()) self->updateBar();
    });
  }
}

void NavigationController::updateBar() {
  if (bar_ == nullptr) return;
  ScreenController* top = stack_.empty() ? nullptr : stack_.back().get();
  if (top == nullptr) {
    // With no screens, the bar is emptied and shows no back button.
    bar_->setContent(QString(), nullptr, false, QString(), std::nullopt, nullptr);
    return;
  }
  // The back button's title comes from the screen below: its back item's title and tint if it has
  // one, else its own title.
  ScreenController* below = stack_.size() >= 2 ? stack_[stack_.size() - 2].get() : nullptr;
  QString backTitle;
  std::optional<Color> backTint;
  if (below != nullptr) {
    if (const auto& backItem = below->navigationItem().backBarButtonItem()) {
      backTitle = backItem->title;
      backTint = backItem->tintColor;
    } else {
      backTitle = below->navigationItem().title();
    }
  }
  QWidget* right = nullptr;
  if (const auto& item = top->navigationItem().rightBarButtonItem()) {
    // A new button is built on each update from the top item's title, image, tint and action.
    auto* button = new Button();
    button->setTitle(item->title);
    // A template image takes the button's tint instead of its own colours.
    if (item->image) button->setImage(item->image->withRenderingMode(Image::RenderingMode::alwaysTemplate));
    button->setTintColor(item->tintColor);
    button->setTitleColor(item->tintColor, Button::State::normal);
    // The action is copied into the handler, and the button is the connection's context, so the
    // connection ends with the button.
    QObject::connect(button, &QAbstractButton::clicked, button, [action = item->action]() {
      if (action) action();
    });
    right = button;
  }
  // The back button is shown exactly when there is a screen below the top.
  bar_->setContent(top->navigationItem().title(), top->navigationItem().titleView(), below != nullptr, backTitle,
                   backTint, right);
}

}  // namespace nimbrel::platform
