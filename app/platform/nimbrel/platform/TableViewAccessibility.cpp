// SPDX-FileCopyrightText: 2026 The Nimbrel developers
// SPDX-License-Identifier: Apache-2.0

#include "nimbrel/platform/TableViewAccessibility.h"

#include <QAccessible>
#include <QAccessibleWidget>
#include <QPointer>
#include <QScrollBar>
#include <vector>

#include "nimbrel/platform/TableView.h"

namespace nimbrel::platform {

namespace {

// The widgets a table shows besides its rows (a header line, an empty-state text), in the order
// they stand on screen.
std::vector<QWidget*> extraWidgetsOf(TableView* table) {
  // Goes through the viewport's children in their list order. A widget counts when it is not a
  // cell and is not hidden. The refresh control counts only while a refresh is under way, so
  // screen readers meet it just then.
  std::vector<QWidget*> extras;
  if (table->viewport() == nullptr) return extras;
  for (QObject* child : table->viewport()->children()) {
    auto* widget = qobject_cast<QWidget*>(child);
    if (widget == nullptr || qobject_cast<TableViewCell*>(widget) != nullptr || widget->isHidden()) continue;
    if (qobject_cast<RefreshControl*>(widget) != nullptr && !table->refreshControl()->isRefreshing()) continue;
    extras.push_back(widget);
  }
  return extras;
}

// One row position with no QObject behind it. It keeps the table through a QPointer and asks the
// table for name, place and state each time it is queried, so after a reload it describes whatever
// row now stands at its position.
class RowAccessible : public QAccessibleInterface, public QAccessibleActionInterface {
 public:
  RowAccessible(TableView* table, int row) : table_(table), row_(row) {}

  // Positions come from the size of the table interface's cache and are never negative. A reload
  // that shrinks the table makes the higher positions invalid instead of deleting them, and
  // invalid rows answer with empty text, an empty rect and the invalid state.
  bool isValid() const override { return table_ && row_ < table_->numberOfRows(); }
  QObject* object() const override { return nullptr; }
  QWindow* window() const override { return table_ ? table_->window()->windowHandle() : nullptr; }
  QAccessibleInterface* parent() const override {
    return table_ ? QAccessible::queryAccessibleInterface(table_.data()) : nullptr;
  }
  QAccessibleInterface* child(int) const override { return nullptr; }
  int childCount() const override { return 0; }
  int indexOfChild(const QAccessibleInterface*) const override { return -1; }
  QAccessibleInterface* childAt(int, int) const override { return nullptr; }
  QAccessible::Role role() const override { return QAccessible::ListItem; }
  void setText(QAccessible::Text, const QString&) override {}

  // Only the Name text is supplied. Descriptions, values and other kinds come back empty.
  QString text(QAccessible::Text kind) const override {
    if (!isValid() || kind != QAccessible::Name) return {};
    return table_->accessibleTextForRow(row_);
  }

  // rectForRow is in viewport coordinates, the same space rowAt takes. Screen readers want screen
  // coordinates, so the top-left corner is mapped to global and the size is kept.
  QRect rect() const override {
    if (!isValid()) return {};
    const QRect r = table_->rectForRow(row_);
    return QRect(table_->viewport()->mapToGlobal(r.topLeft()), r.size());
  }

  // The current row is selected and active, and is focused only while the table has the keyboard.
  // A row is offscreen when its rect misses the viewport: row 40 scrolled far below the visible
  // area is offscreen but still valid.
  QAccessible::State state() const override {
    QAccessible::State s;
    if (!isValid()) {
      s.invalid = true;
      return s;
    }
    s.selectable = true;
    s.focusable = true;
    const bool current = table_->currentRow() == row_;
    s.selected = current;
    s.focused = current && table_->hasFocus();
    s.active = current;
    const QRect r = table_->rectForRow(row_);
    s.offscreen = !table_->isVisible() || !r.intersects(table_->viewport()->rect());
    s.invisible = !table_->isVisible();
    return s;
  }

  void* interface_cast(QAccessible::InterfaceType type) override {
    return type == QAccessible::ActionInterface ? static_cast<QAccessibleActionInterface*>(this) : nullptr;
  }

  // Press and SetFocus always come first, followed by the delegate's action names in the
  // delegate's order.
  QStringList actionNames() const override {
    if (!isValid()) return {};
    QStringList names{pressAction(), setFocusAction()};
    for (const TableRowAction& action : table_->actionsForRow(row_)) names << action.name;
    return names;
  }

  // The two standard actions get Qt's own descriptions. A row action's name serves as its
  // description.
  QString localizedActionDescription(const QString& name) const override {
    if (name == pressAction() || name == setFocusAction())
      return QAccessibleActionInterface::localizedActionDescription(name);
    return name;
  }

  // SetFocus gives the table the keyboard before moving the current row, so the table already has
  // focus when the row changes. Any other name asks the delegate for the actions again and runs
  // the first one with that name and a callable perform. An unknown name does nothing.
  void doAction(const QString& name) override {
    if (!isValid()) return;
    if (name == pressAction()) {
      table_->activateRow(row_);
    } else if (name == setFocusAction()) {
      table_->setFocus(Qt::OtherFocusReason);
      table_->setCurrentRow(row_);
    } else {
      for (const TableRowAction& action : table_->actionsForRow(row_)) {
        if (action.name == name && action.perform) {
          action.perform();
          return;
        }
      }
    }
  }

  QStringList keyBindingsForAction(const QString&) const override { return {}; }

 private:
  QPointer<TableView> table_;
  int row_;
};

// The list itself. Its children are the extra widgets first, then one item per row of the data
// source.
class TableAccessible : public QAccessibleWidget {
 public:
  explicit TableAccessible(TableView* table) : QAccessibleWidget(table, QAccessible::List) {}
  // Row interfaces are registered with QAccessible, which keeps them until they are deleted here
  // along with the list.
  ~TableAccessible() override {
    for (auto id : rows_) QAccessible::deleteAccessibleInterface(id);
  }

  TableView* table() const { return static_cast<TableView*>(widget()); }

  QAccessible::State state() const override {
    QAccessible::State s = QAccessibleWidget::state();
    s.focusable = true;
    return s;
  }

  // With the keyboard on no row (-1), rowInterface returns nullptr, so no child has focus.
  QAccessibleInterface* focusChild() const override {
    return table()->hasFocus() ? rowInterface(table()->currentRow()) : nullptr;
  }

  // A header widget and 3 rows give 4 children.
  int childCount() const override { return static_cast<int>(extraWidgetsOf(table()).size()) + table()->numberOfRows(); }

  // With one extra widget, index 0 is that widget and index 1 is row 0.
  QAccessibleInterface* child(int index) const override {
    if (index < 0) return nullptr;
    const std::vector<QWidget*> extras = extraWidgetsOf(table());
    if (index < static_cast<int>(extras.size())) {
      return QAccessible::queryAccessibleInterface(extras[static_cast<std::size_t>(index)]);
    }
    return rowInterface(index - static_cast<int>(extras.size()));
  }

  // Extras are matched by their object. Rows are matched by identity against the cached
  // interfaces, and a cached position that the current row count no longer reaches gives -1.
  int indexOfChild(const QAccessibleInterface* child) const override {
    if (child == nullptr) return -1;
    const std::vector<QWidget*> extras = extraWidgetsOf(table());
    for (int i = 0; i < static_cast<int>(extras.size()); ++i) {
      if (child->object() == extras[static_cast<std::size_t>(i)]) return i;
    }
    for (int i = 0; i < static_cast<int>(rows_.size()); ++i) {
      if (QAccessible::accessibleInterface(rows_[static_cast<std::size_t>(i)]) == child) {
        return i < table()->numberOfRows() ? static_cast<int>(extras.size()) + i : -1;
      }
    }
    return -1;
  }

  // Only rows are hit-tested. A point over an extra widget or between rows gives nullptr.
  QAccessibleInterface* childAt(int x, int y) const override {
    const QPoint local = table()->viewport()->mapFromGlobal(QPoint(x, y));
    const int row = table()->rowAt(local);
    return row >= 0 ? rowInterface(row) : nullptr;
  }

  // Interfaces are made lazily and in order: asking first for row 5 registers positions 0 through
  // 5. Positions at or past the row count give nullptr, but interfaces already made for them stay
  // registered.
  QAccessibleInterface* rowInterface(int row) const {
    if (row < 0 || row >= table()->numberOfRows()) return nullptr;
    while (static_cast<int>(rows_.size()) <= row) {
      auto* item = new RowAccessible(table(), static_cast<int>(rows_.size()));
      rows_.push_back(QAccessible::registerAccessibleInterface(item));
    }
    return QAccessible::accessibleInterface(rows_[static_cast<std::size_t>(row)]);
  }

 private:
  // One interface per row position, made when first asked for; a row's interface names whatever
  // row stands at its position.
  mutable std::vector<QAccessible::Id> rows_;
};

// The class name must match the metaobject's fully qualified name. The qobject_cast guards against
// a different class with the same name.
QAccessibleInterface* tableFactory(const QString& className, QObject* object) {
  if (className != QLatin1String("nimbrel::platform::TableView")) return nullptr;
  auto* table = qobject_cast<TableView*>(object);
  return table ? new TableAccessible(table) : nullptr;
}

}  // namespace

// The function-local static runs installFactory on the first call only, so repeated calls do not
// stack factories.
void installTableAccessibility() {
  static const bool installed = [] {
    QAccessible::installFactory(tableFactory);
    return true;
  }();
  (void)installed;
}

// Does nothing when no assistive technology is active, when the table's interface did not come
// from this factory, or when the row is out of range. Selection is always sent; Focus is sent only
// while the table has the keyboard.
void tableCurrentRowChanged(TableView& table, int row) {
  if (!QAccessible::isActive()) return;
  auto* list = dynamic_cast<TableAccessible*>(QAccessible::queryAccessibleInterface(&table));
  if (list == nullptr) return;
  QAccessibleInterface* item = list->rowInterface(row);
  if (item == nullptr) return;
  QAccessibleEvent selection(item, QAccessible::Selection);
  QAccessible::updateAccessibility(&selection);
  if (table.hasFocus()) {
    QAccessibleEvent focus(item, QAccessible::Focus);
    QAccessible::updateAccessibility(&focus);
  }
}

}  // namespace nimbrel::platform
