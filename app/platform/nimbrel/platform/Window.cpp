// SPDX-FileCopyrightText: 2026 The Nimbrel developers
// SPDX-License-Identifier: Apache-2.0

#include "nimbrel/platform/Window.h"

#include <QApplication>
#include <QCloseEvent>
#include <QGuiApplication>
#include <QScreen>
#include <QStyle>
#include <QVBoxLayout>
#include <algorithm>

#include "nimbrel/platform/Image.h"
#include "nimbrel/platform/ScreenController.h"
#include "nimbrel/platform/Styling.h"

namespace nimbrel::platform {

// The top-level widget. Its zero-margin, zero-spacing vertical layout lets the root screen's view
// fill the whole window, and its minimum size is 320 x 480.
class Window::Widget : public QWidget {
 public:
  Widget() {
    setObjectName(QStringLiteral("Window"));
    setWindowTitle(QStringLiteral("Nimbrel"));
    setMinimumSize(320, 480);
    setAttribute(Qt::WA_AcceptTouchEvents);
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
  }
  QSize sizeHint() const override { return QSize(400, 800); }
};

// The available area, less 40 pixels of height, bounds the size, which never drops below 320 x
// 480. With 1280 x 600 available, 400 x 800 becomes 400 x 560, centred. With 300 pixels of width
// it becomes 320 wide. Without a screen the result is 400 x 800 at the origin.
QRect Window::mainScreenBounds() {
  QSize size(400, 800);
  QScreen* screen = QGuiApplication::primaryScreen();
  if (screen == nullptr) return QRect(QPoint(0, 0), size);
  const QRect available = screen->availableGeometry();
  size = size.boundedTo(available.size() - QSize(0, 40)).expandedTo(QSize(320, 480));
  QRect frame(QPoint(0, 0), size);
  frame.moveCenter(available.center());
  return frame;
}

Window::Window() : Window(mainScreenBounds()) {}

Window::Window(const QRect& frame) : widget_(new Widget()) {
  widget_->setGeometry(frame);
  // The named image is rendered once per icon size at scale 1.0. When the image is missing the
  // window keeps the default icon.
  if (auto icon = Image::named(QStringLiteral("app_icon"))) {
    QIcon windowIcon;
    for (int side : {16, 32, 64, 128, 256}) windowIcon.addPixmap(icon->pixmap(QSize(side, side), 1.0, QColor()));
    widget_->setWindowIcon(windowIcon);
  }
}

Window::~Window() {
  // The root screen keeps its view; take it out before the window goes.
  if (root_ && root_->viewIfLoaded() != nullptr && widget_) {
    root_->disappear(false);
    root_->viewIfLoaded()->hide();
    root_->viewIfLoaded()->setParent(nullptr);
  }
  // The widget has no parent, so the window deletes it. QPointer gives nullptr if it is already
  // gone, and deleting nullptr does nothing.
  delete widget_.data();
}

// Setting the same root again does nothing. The old root disappears, and its view is hidden and
// detached so the window's widget no longer owns it. The new root's view is loaded and added to
// the layout. appear runs now only if the window is already shown; otherwise makeKeyAndVisible
// runs it.
void Window::setRootViewController(std::shared_ptr<ScreenController> root) {
  if (root_ == root) return;
  if (root_) {
    root_->disappear(false);
    if (QWidget* v = root_->viewIfLoaded()) {
      v->hide();
      v->setParent(nullptr);
    }
  }
  root_ = std::move(root);
  if (!root_) return;
  QWidget* v = root_->view();
  widget_->layout()->addWidget(v);
  v->show();
  if (widget_->isVisible()) root_->appear(false);
}

// Shows, raises and activates the widget, then lets the root appear, since setRootViewController
// skipped that while the window was hidden.
void Window::makeKeyAndVisible() {
  widget_->show();
  widget_->raise();
  widget_->activateWindow();
  if (root_) root_->appear(false);
}

QWidget* Window::widget() const { return widget_.data(); }

bool Window::isVisible() const { return widget_ && widget_->isVisible(); }

// The choice is kept in a dynamic property, as an int, and in the palette. refreshAppearance then
// restyles the window's widgets.
void Window::setOverrideUserInterfaceStyle(Appearance appearance) {
  override_ = appearance;
  widget_->setProperty("nimbrelAppearance", static_cast<int>(appearance));
  widget_->setPalette(basePalette(appearance));
  refreshAppearance(widget_);
  // Lists and menus open over the window are windows of their own.
  for (QWidget* popup : QApplication::topLevelWidgets()) {
    if (popup != widget_ && popup->isVisible() && widget_->isAncestorOf(popup)) refreshAppearance(popup);
  }
}

// Light and unspecified get the style's standard palette unchanged. Dark replaces the listed
// roles, but only three text roles in the Disabled group; the other disabled roles keep the
// standard palette's values.
QPalette basePalette(Appearance appearance) {
  QPalette p = QApplication::style() != nullptr ? QApplication::style()->standardPalette() : QPalette();
  if (appearance != Appearance::dark) return p;
  const QColor window(28, 28, 30), base(22, 22, 24), text(242, 242, 247), button(44, 44, 48);
  p.setColor(QPalette::Window, window);
  p.setColor(QPalette::WindowText, text);
  p.setColor(QPalette::Base, base);
  p.setColor(QPalette::AlternateBase, window);
  p.setColor(QPalette::ToolTipBase, button);
  p.setColor(QPalette::ToolTipText, text);
  p.setColor(QPalette::PlaceholderText, QColor(142, 142, 147));
  p.setColor(QPalette::Text, text);
  p.setColor(QPalette::Button, button);
  p.setColor(QPalette::ButtonText, text);
  p.setColor(QPalette::BrightText, Qt::white);
  p.setColor(QPalette::Highlight, QColor(10, 132, 255));
  p.setColor(QPalette::HighlightedText, Qt::white);
  p.setColor(QPalette::Link, QColor(10, 132, 255));
  p.setColor(QPalette::Light, QColor(70, 70, 74));
  p.setColor(QPalette::Midlight, QColor(58, 58, 62));
  p.setColor(QPalette::Mid, QColor(44, 44, 48));
  p.setColor(QPalette::Dark, QColor(16, 16, 18));
  p.setColor(QPalette::Shadow, Qt::black);
  p.setColor(QPalette::Disabled, QPalette::Text, QColor(110, 110, 115));
  p.setColor(QPalette::Disabled, QPalette::WindowText, QColor(110, 110, 115));
  p.setColor(QPalette::Disabled, QPalette::ButtonText, QColor(110, 110, 115));
  return p;
}

}  // namespace nimbrel::platform
