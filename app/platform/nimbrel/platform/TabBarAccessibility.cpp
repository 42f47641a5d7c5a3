// SPDX-FileCopyrightText: 2026 The Nimbrel developers
// SPDX-License-Identifier: Apache-2.0

#include "nimbrel/platform/TabBarAccessibility.h"

#include <QAccessible>
#include <QAccessibleWidget>
#include <QPointer>
#include <vector>

#include "nimbrel/platform/TabBarController.h"

namespace nimbrel::platform {

namespace {

// One tab's accessible item, with no QObject behind it. It holds only the bar and a position, so
// it reports whatever item currently sits at that position, and it turns invalid once the bar is
// destroyed or shrinks below its index.
class TabItemAccessible : public QAccessibleInterface, public QAccessibleActionInterface {
 public:
  TabItemAccessible(TabBar* bar, int index) : bar_(bar), index_(index) {}

  bool isValid() const override { return bar_ && index_ < bar_->count(); }
  QObject* object() const override { return nullptr; }
  QWindow* window() const override { return bar_ ? bar_->window()->windowHandle() : nullptr; }
  QAccessibleInterface* parent() const override { return bar_ ? QAccessible::queryAccessibleInterface(bar_) : nullptr; }
  QAccessibleInterface* child(int) const override { return nullptr; }
  int childCount() const override { return 0; }
  int indexOfChild(const QAccessibleInterface*) const override { return -1; }
  QAccessibleInterface* childAt(int, int) const override { return nullptr; }
  QAccessible::Role role() const override { return QAccessible::PageTab; }
  void setText(QAccessible::Text, const QString&) override {}

  QString text(QAccessible::Text kind) const override {
    // Only Name carries text: the item's title. Description and an empty item slot both give an
    // empty string.
    if (!isValid() || (kind != QAccessible::Name && kind != QAccessible::Description)) return {};
    const auto& item = bar_->item(index_);
    return kind == QAccessible::Name && item ? item->title : QString();
  }

  QRect rect() const override {
    if (!isValid()) return {};
    // itemRect is in the bar's own coordinates; accessibility needs screen coordinates, hence the
    // mapping to global.
    const QRect r = bar_->itemRect(index_);
    return QRect(bar_->mapToGlobal(r.topLeft()), r.size());
  }

  QAccessible::State state() const override {
    QAccessible::State s;
    if (!isValid()) {
      s.invalid = true;
      return s;
    }
    s.selectable = true;
    s.focusable = true;
    s.selected = bar_->selectedIndex() == index_;
    s.invisible = !bar_->isVisible();
    return s;
  }

  // Only the action interface is offered; any other query gets nullptr.
  void* interface_cast(QAccessible::InterfaceType type) override {
    return type == QAccessible::ActionInterface ? static_cast<QAccessibleActionInterface*>(this) : nullptr;
  }

  QStringList actionNames() const override { return {pressAction()}; }
  void doAction(const QString& action) override {
    // Pressing emits the same signal a mouse release emits, so the controller selects the tab
    // exactly as for a user click.
    if (isValid() && action == pressAction()) emit bar_->itemActivated(index_);
  }
  QStringList keyBindingsForAction(const QString&) const override { return {}; }

 private:
  QPointer<TabBar> bar_;
  int index_;
};

// Items are made on demand and registered with QAccessible, which keeps them under ids. This
// object keeps those ids and deletes the interfaces in its destructor.
class TabBarAccessible : public QAccessibleWidget {
 public:
  explicit TabBarAccessible(TabBar* bar) : QAccessibleWidget(bar, QAccessible::PageTabList) {}
  ~TabBarAccessible() override {
    for (auto id : children_) QAccessible::deleteAccessibleInterface(id);
  }

  TabBar* bar() const { return static_cast<TabBar*>(widget()); }

  int childCount() const override { return bar()->count(); }

  QAccessibleInterface* child(int index) const override {
    if (index < 0 || index >= childCount()) return nullptr;
    // Creates every missing item up to the requested index, so ids stay in index order. For
    // example, child(2) asked first creates items 0, 1 and 2. After the bar shrinks, surplus items
    // remain but report themselves invalid.
    while (static_cast<int>(children_.size()) <= index) {
      auto* item = new TabItemAccessible(bar(), static_cast<int>(children_.size()));
      children_.push_back(QAccessible::registerAccessibleInterface(item));
    }
    return QAccessible::accessibleInterface(children_[static_cast<std::size_t>(index)]);
  }

  int indexOfChild(const QAccessibleInterface* child) const override {
    for (int i = 0; i < static_cast<int>(children_.size()); ++i) {
      if (QAccessible::accessibleInterface(children_[static_cast<std::size_t>(i)]) == child) return i;
    }
    return -1;
  }

  QAccessibleInterface* childAt(int x, int y) const override {
    // Qt passes screen coordinates, so they are mapped to the bar first; the first item whose
    // rectangle holds the point wins.
    const QPoint local = bar()->mapFromGlobal(QPoint(x, y));
    for (int i = 0; i < childCount(); ++i) {
      if (bar()->itemRect(i).contains(local)) return child(i);
    }
    return nullptr;
  }

 private:
  mutable std::vector<QAccessible::Id> children_;
};

// Qt asks every installed factory for every object. Returning nullptr for other classes leaves
// them to the default lookup. The name compared is the fully qualified class name.
QAccessibleInterface* tabBarFactory(const QString& className, QObject* object) {
  if (className != QLatin1String("nimbrel::platform::TabBar")) return nullptr;
  auto* bar = qobject_cast<TabBar*>(object);
  return bar ? new TabBarAccessible(bar) : nullptr;
}

}  // namespace

void installTabBarAccessibility() {
  // The static's initialiser runs once, even with concurrent callers, so repeated calls never
  // install the factory twice.
  static const bool installed = [] {
    QAccessible::installFactory(tabBarFactory);
    return true;
  }();
  (void)installed;
}

}  // namespace nimbrel::platform
