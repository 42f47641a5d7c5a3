// SPDX-FileCopyrightText: 2026 The Nimbrel developers
// SPDX-License-Identifier: Apache-2.0

#include "nimbrel/platform/TabBarController.h"

#include <QFocusEvent>
#include <QKeyEvent>
#include <QMouseEvent>
#include <QPainter>
#include <QShortcut>
#include <QVBoxLayout>
#include <algorithm>

#include "nimbrel/platform/Localization.h"
#include "nimbrel/platform/TabBarAccessibility.h"

namespace nimbrel::platform {

// ---- TabBar

TabBar::TabBar(QWidget* parent) : QWidget(parent) {
  // The 58 px height fits a 26 px icon at y 7 and an 11 px title at y 36. The accessibility
  // factory is installed here, before anything can ask for this bar's interface.
  setObjectName(QStringLiteral("TabBar"));
  setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
  setFixedHeight(58);
  setFocusPolicy(Qt::TabFocus);
  installTabBarAccessibility();
  setAccessibleName(localized("tabBarName"));
}

void TabBar::setItems(std::vector<std::optional<TabBarItem>> items) {
  items_ = std::move(items);
  // The selection is kept where it is still in range and is otherwise clamped to the last item:
  // selected 4 with 3 new items becomes 2, and an empty list gives -1.
  if (selected_ >= count()) selected_ = count() - 1;
  update();
}

void TabBar::setSelectedIndex(int index) {
  // Any index out of range means nothing is selected (-1).
  selected_ = (index >= 0 && index < count()) ? index : -1;
  update();
}

QRect TabBar::itemRect(int index) const {
  if (index < 0 || index >= count()) return {};
  // Cells share the width evenly and the last one takes the remainder: a width of 100 with 3 items
  // gives 33, 33 and 34. std::max guards against dividing by zero.
  const int w = width() / std::max(1, count());
  return QRect(index * w, 0, index == count() - 1 ? width() - index * w : w, height());
}

void TabBar::setTintColor(const Color& color) {
  tint_ = color;
  update();
}
void TabBar::setUnselectedItemTintColor(const Color& color) {
  unselectedTint_ = color;
  update();
}
void TabBar::setBarTintColor(const Color& color) {
  barTint_ = color;
  update();
}
void TabBar::setBackgroundColor(const Color& color) {
  background_ = color;
  update();
}
void TabBar::setTranslucent(bool translucent) {
  translucent_ = translucent;
  update();
}
void TabBar::setShadowImage(std::optional<Image> image) {
  shadowImage_ = std::move(image);
  update();
}
void TabBar::setBackgroundImage(std::optional<Image> image) {
  backgroundImage_ = std::move(image);
  update();
}
void TabBar::setBorderWidth(double width) {
  // A negative width is clamped to zero, which turns the border off.
  borderWidth_ = std::max(0.0, width);
  update();
}

QColor TabBar::itemColor(int index) const { return (index == selected_ ? tint_ : unselectedTint_).resolved(this); }

void TabBar::paintEvent(QPaintEvent*) {
  QPainter p(this);
  p.setRenderHint(QPainter::Antialiasing);
  // Paint order, back to front: background colour, bar tint (forced opaque unless translucent),
  // background image, the 1 px top line (shadow image or an appearance-based hairline), border,
  // then the items.
  if (clipsToBounds_) p.setClipRect(rect());
  p.fillRect(rect(), background_.resolved(this));
  QColor bar = barTint_.resolved(this);
  if (!translucent_) bar.setAlpha(255);
  p.fillRect(rect(), bar);
  if (backgroundImage_) backgroundImage_->draw(p, QRectF(rect()), bar);
  if (!shadowImage_) {
    p.fillRect(QRect(0, 0, width(), 1),
               appearanceOf(this) == Appearance::light ? QColor(0, 0, 0, 40) : QColor(255, 255, 255, 30));
  } else {
    shadowImage_->draw(p, QRectF(0, 0, width(), 1), bar);
  }
  if (borderWidth_ > 0) {
    p.setPen(QPen(QColor(0, 0, 0, 60), borderWidth_));
    // Inset by half the pen width, so the stroke stays inside the widget.
    p.drawRect(QRectF(rect()).adjusted(borderWidth_ / 2, borderWidth_ / 2, -borderWidth_ / 2, -borderWidth_ / 2));
  }
  QFont titleFont = font();
  titleFont.setPixelSize(11);
  titleFont.setWeight(QFont::Medium);
  p.setFont(titleFont);
  for (int i = 0; i < count(); ++i) {
    const QRect r = itemRect(i);
    const QColor color = itemColor(i);
    const auto& item = items_[static_cast<std::size_t>(i)];
    // An empty slot keeps its cell width but draws nothing.
    if (!item) continue;
    // The 26 px icon is centred in the cell and tinted with the item colour. The title is elided
    // to the cell width less 2 px on each side.
    if (item->image) item->image->draw(p, QRectF(r.center().x() - 13, 7, 26, 26), color);
    p.setPen(color);
    p.drawText(QRect(r.x() + 2, 36, r.width() - 4, 16), Qt::AlignHCenter | Qt::AlignTop,
               QFontMetrics(titleFont).elidedText(item->title, Qt::ElideRight, r.width() - 4));
    // The focus ring is drawn only around the selected item, and only while the focus came from
    // Tab or Backtab.
    if (keyboardFocus_ && hasFocus() && i == selected_) {
      p.setPen(QPen(color, 1.5));
      p.setBrush(Qt::NoBrush);
      p.drawRoundedRect(QRectF(r).adjusted(6, 3, -6, -3), 8, 8);
    }
  }
}

void TabBar::mouseReleaseEvent(QMouseEvent* event) {
  // The bar only reports which item was hit; the selection changes when the controller, reacting
  // to itemActivated, calls setSelectedIndex.
  if (event->button() != Qt::LeftButton) return;
  for (int i = 0; i < count(); ++i) {
    if (itemRect(i).contains(event->position().toPoint())) {
      emit itemActivated(i);
      return;
    }
  }
}

void TabBar::keyPressEvent(QKeyEvent* event) {
  if (count() == 0) return QWidget::keyPressEvent(event);
  // Alt+Left is "back", never a tab change.
  const bool plain = (event->modifiers() & ~Qt::KeypadModifier) == Qt::NoModifier;
  if (plain && event->key() == Qt::Key_Left) {
    // Left from the first item stays at 0. With nothing selected (-1), both Left and Right give 0,
    // and Right from the last item stays on the last.
    emit itemActivated(std::max(0, selected_ - 1));
  } else if (plain && event->key() == Qt::Key_Right) {
    emit itemActivated(std::min(count() - 1, selected_ + 1));
  } else {
    QWidget::keyPressEvent(event);
  }
}

void TabBar::focusInEvent(QFocusEvent* event) {
  // Only Tab and Backtab count as keyboard focus; a click or a programmatic focus draws no ring.
  keyboardFocus_ = event->reason() == Qt::TabFocusReason || event->reason() == Qt::BacktabFocusReason;
  QWidget::focusInEvent(event);
}

void TabBar::focusOutEvent(QFocusEvent* event) {
  keyboardFocus_ = false;
  QWidget::focusOutEvent(event);
}

// ---- TabBarController

class TabBarController::Content : public QWidget {
 public:
  using QWidget::QWidget;
  // The view currently shown; resizeEvent keeps it filling the content area. QPointer becomes null
  // if that view is deleted.
  QPointer<QWidget> current;

 protected:
  void resizeEvent(QResizeEvent*) override {
    if (current) current->setGeometry(rect());
  }
};

TabBarController::TabBarController(std::string className) : ScreenController(std::move(className)) {}

// The tab views are detached first so they are not deleted along with this controller's widgets,
// which Qt destroys with their parent.
TabBarController::~TabBarController() {
  for (auto& screen : tabs_) {
    if (QWidget* v = screen->viewIfLoaded()) {
      v->hide();
      v->setParent(nullptr);
    }
  }
}

void TabBarController::loadView() {
  auto* root = new QWidget();
  // The content area sits above the bar and, with stretch 1, takes all the height the fixed-height
  // bar leaves.
  auto* layout = new QVBoxLayout(root);
  layout->setContentsMargins(0, 0, 0, 0);
  layout->setSpacing(0);
  content_ = new Content(root);
  bar_ = new TabBar(root);
  layout->addWidget(content_, 1);
  layout->addWidget(bar_);
  // Using root as the context ends the connection when the root widget is destroyed.
  QObject::connect(bar_, &TabBar::itemActivated, root, [this](int index) { select(index, true); });
  for (int i = 1; i <= 9; ++i) {
    // Ctrl+1 to Ctrl+9 pick tabs 0 to 8 anywhere in the window. A number beyond the tab count does
    // nothing.
    auto* shortcut = new QShortcut(QKeySequence(Qt::CTRL | static_cast<Qt::Key>(Qt::Key_0 + i)), root);
    shortcut->setContext(Qt::WindowShortcut);
    QObject::connect(shortcut, &QShortcut::activated, root, [this, i]() {
      if (i - 1 < static_cast<int>(tabs_.size())) select(i - 1, true);
    });
  }
  setView(root);
  // The first view build starts from no previous screen, so the selected screen's view is simply
  // placed and shown.
  tabBarItemsChanged();
  showSelected(nullptr);
}

TabBar* TabBarController::tabBar() {
  // Loading the view first means bar_ is set once this returns.
  loadViewIfNeeded();
  return bar_;
}

std::vector<ScreenController*> TabBarController::visibleChildren() const {
  if (selected_ < 0 || selected_ >= static_cast<int>(tabs_.size())) return {};
  return {tabs_[static_cast<std::size_t>(selected_)].get()};
}

std::shared_ptr<ScreenController> TabBarController::selectedViewController() const {
  if (selected_ < 0 || selected_ >= static_cast<int>(tabs_.size())) return nullptr;
  return tabs_[static_cast<std::size_t>(selected_)];
}

void TabBarController::setViewControllers(std::vector<std::shared_ptr<ScreenController>> screens, bool) {
  // Null entries are dropped, and the animation flag is not used. The previously selected screen
  // is captured before the list changes, so showSelected can hide it.
  std::erase(screens, nullptr);
  std::shared_ptr<ScreenController> previous = selectedViewController();
  std::vector<std::shared_ptr<ScreenController>> old = std::move(tabs_);
  tabs_ = std::move(screens);
  for (auto& screen : tabs_) addChild(screen);
  // The same position stays selected where it still exists.
  if (tabs_.empty()) {
    selected_ = -1;
  } else if (selected_ < 0 || selected_ >= static_cast<int>(tabs_.size())) {
    selected_ = 0;
  }
  if (isViewLoaded()) {
    tabBarItemsChanged();
    showSelected(previous.get());
  }
  // Screens that are in both lists keep their views and stay children; only the dropped ones are
  // hidden, detached from the content area and removed.
  for (auto& screen : old) {
    if (std::find(tabs_.begin(), tabs_.end(), screen) != tabs_.end()) continue;
    if (QWidget* v = screen->viewIfLoaded()) {
      v->hide();
      v->setParent(nullptr);
    }
    removeChild(screen);
  }
}

// A programmatic selection does not notify the delegate; only bar clicks, arrow keys,
// accessibility presses and shortcuts do.
void TabBarController::setSelectedIndex(int index) { select(index, false); }

void TabBarController::select(int index, bool byUser) {
  // An index out of range is ignored and the selection stays unchanged.
  if (index < 0 || index >= static_cast<int>(tabs_.size())) return;
  std::shared_ptr<ScreenController> previous = selectedViewController();
  selected_ = index;
  if (isViewLoaded()) showSelected(previous.get());
  if (byUser) {
    if (auto d = delegate()) d->tabBarControllerDidSelect(*this, *tabs_[static_cast<std::size_t>(index)]);
  }
}

void TabBarController::showSelected(ScreenController* previous) {
  std::shared_ptr<ScreenController> selected = selectedViewController();
  if (bar_ != nullptr) bar_->setSelectedIndex(selected_);
  // It returns early only when the same screen is still selected and its view is already the one
  // shown. The tab bar is updated first, so it reflects selected_ even then.
  if (selected.get() == previous && selected && content_->current == selected->viewIfLoaded()) return;
  const bool onScreen = isAppeared();
  // Appear and disappear are sent only while this controller is on screen. The old view is hidden
  // only if it still sits in the content area.
  if (previous != nullptr && previous != selected.get() && onScreen) previous->disappear(false);
  if (previous != nullptr && previous != selected.get()) {
    if (QWidget* v = previous->viewIfLoaded(); v != nullptr && v->parent() == content_) v->hide();
  }
  if (selected) {
    // view() loads the screen's view if needed. The view is then moved into the content area and
    // sized to fill it.
    QWidget* v = selected->view();
    v->setParent(content_);
    v->setGeometry(content_->rect());
    v->show();
    content_->current = v;
    if (onScreen) selected->appear(false);
  } else {
    content_->current = nullptr;
  }
}

void TabBarController::tabBarItemsChanged() {
  if (bar_ == nullptr) return;
  std::vector<std::optional<TabBarItem>> items;
  items.reserve(tabs_.size());
  // Items follow tab order, one per screen, so item indices match the tab indices. The selection
  // is set again afterwards because setItems may have clamped it.
  for (auto& screen : tabs_) items.push_back(screen->tabBarItem());
  bar_->setItems(std::move(items));
  bar_->setSelectedIndex(selected_);
}

}  // namespace nimbrel::platform
