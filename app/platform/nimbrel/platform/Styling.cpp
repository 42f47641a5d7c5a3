// SPDX-FileCopyrightText: 2026 The Nimbrel developers
// SPDX-License-Identifier: Apache-2.0

#include "nimbrel/platform/Styling.h"

#include <QAbstractScrollArea>
#include <QCoreApplication>
#include <QEvent>
#include <QPalette>
#include <QPointer>
#include <QWidget>
#include <map>

namespace nimbrel::platform {

namespace {

// The three colour kinds a binding can hold; apply maps each one onto several palette roles at
// once, so a label, a button and a text view all pick up the same colour.
enum class Role { background, text, tint };

// Remembers the colours set on one widget, so that they can be resolved again.
class ColorBinding : public QObject {
 public:
  // The binding is a child of the widget, so it is deleted along with the widget. Its fixed object
  // name is how bindingOf, the watcher and refreshAppearance find it. Its own event filter
  // re-resolves the colours when this widget itself changes parent.
  explicit ColorBinding(QWidget* widget) : QObject(widget), widget_(widget) {
    setObjectName(QStringLiteral("nimbrelColorBinding"));
    widget->installEventFilter(this);
  }

  // A later colour for the same role replaces the earlier one. All stored roles are then written
  // again, not just this one.
  void set(Role role, const Color& color) {
    colors_[role] = color;
    apply();
  }

  // Colours are resolved here and not in set, so calling apply again after a move or an appearance
  // change gives the colours for the widget's current place. It starts from the widget's present
  // palette, so roles this binding never touches keep their values.
  void apply() {
    // QPointer becomes null once the widget is destroyed, which makes apply a no-op.
    if (widget_ == nullptr) return;
    QPalette palette = widget_->palette();
    for (const auto& [role, color] : colors_) {
      const QColor c = color.resolved(widget_);
      switch (role) {
        case Role::background:
          palette.setColor(QPalette::Window, c);
          palette.setColor(QPalette::Base, c);
          break;
        case Role::text:
          palette.setColor(QPalette::WindowText, c);
          palette.setColor(QPalette::Text, c);
          palette.setColor(QPalette::ButtonText, c);
          break;
        case Role::tint:
          palette.setColor(QPalette::Highlight, c);
          palette.setColor(QPalette::Link, c);
          break;
      }
    }
    widget_->setPalette(palette);
    // A plain widget does not paint its Window colour unless autoFillBackground is on. A scroll
    // area paints its contents through its viewport, so the viewport needs the background colour
    // in its own palette as well.
    if (colors_.count(Role::background) != 0) {
      widget_->setAutoFillBackground(true);
      if (auto* area = qobject_cast<QAbstractScrollArea*>(widget_.data())) {
        QWidget* viewport = area->viewport();
        QPalette vp = viewport->palette();
        // Resolved against the widget and not the viewport, so both get exactly the same colour.
        const QColor c = colors_[Role::background].resolved(widget_);
        vp.setColor(QPalette::Window, c);
        vp.setColor(QPalette::Base, c);
        viewport->setPalette(vp);
        viewport->setAutoFillBackground(true);
      }
    }
  }

 protected:
  // Returns false so the event still reaches the widget.
  bool eventFilter(QObject* watched, QEvent* event) override {
    if (watched == widget_ && event->type() == QEvent::ParentChange) apply();
    return false;
  }

 private:
  QPointer<QWidget> widget_;
  std::map<Role, Color> colors_;
};

// A screen's widgets are usually styled before the screen is put into a window, so they first
// resolve in the unspecified appearance. When any widget moves to another parent, every colour
// set inside it resolves again for its new place.
class ParentChangeWatcher : public QObject {
 public:
  // One application-wide filter, created by the first binding and owned by the application object.
  // If no application exists yet, nothing is installed and the next call tries again.
  static void ensureInstalled() {
    static ParentChangeWatcher* watcher = nullptr;
    if (watcher == nullptr && QCoreApplication::instance() != nullptr) {
      watcher = new ParentChangeWatcher(QCoreApplication::instance());
      QCoreApplication::instance()->installEventFilter(watcher);
    }
  }

 protected:
  // Sees the events of every object in the application. findChildren searches recursively, so a
  // move re-applies the moved widget's own binding and the bindings of all its descendants.
  bool eventFilter(QObject* watched, QEvent* event) override {
    if (event->type() == QEvent::ParentChange && watched->isWidgetType()) {
      auto* widget = static_cast<QWidget*>(watched);
      const auto bindings = widget->findChildren<ColorBinding*>(QStringLiteral("nimbrelColorBinding"));
      for (ColorBinding* binding : bindings) binding->apply();
    }
    return false;
  }

 private:
  using QObject::QObject;
};

// Keeps at most one binding per widget. The search covers direct children only, so a binding
// belonging to a child widget is never taken for this widget's own.
ColorBinding* bindingOf(QWidget* widget) {
  auto* binding = widget->findChild<ColorBinding*>(QStringLiteral("nimbrelColorBinding"), Qt::FindDirectChildrenOnly);
  if (binding != nullptr) return binding;
  ParentChangeWatcher::ensureInstalled();
  return new ColorBinding(widget);
}

}  // namespace

// A null widget is ignored; the same holds for the two setters below.
void setBackgroundColor(QWidget* widget, const Color& color) {
  if (widget != nullptr) bindingOf(widget)->set(Role::background, color);
}

void setTextColor(QWidget* widget, const Color& color) {
  if (widget != nullptr) bindingOf(widget)->set(Role::text, color);
}

void setTintColor(QWidget* widget, const Color& color) {
  if (widget != nullptr) bindingOf(widget)->set(Role::tint, color);
}

bool showsFocusFrame(const QWidget* widget) {
  return widget != nullptr && widget->hasFocus() && widget->window()->testAttribute(Qt::WA_KeyboardFocusChange);
}

// The repaint reaches every descendant, including widgets without a binding, so custom-drawn
// widgets resolve their colours anew in paintEvent.
void refreshAppearance(QWidget* root) {
  if (root == nullptr) return;
  // Parents first: findChildren lists in creation order, which puts a parent before its children.
  const auto bindings = root->findChildren<ColorBinding*>(QStringLiteral("nimbrelColorBinding"));
  for (ColorBinding* binding : bindings) binding->apply();
  root->update();
  for (QWidget* w : root->findChildren<QWidget*>()) w->update();
}

}  // namespace nimbrel::platform
