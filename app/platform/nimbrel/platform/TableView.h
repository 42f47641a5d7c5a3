// SPDX-FileCopyrightText: 2026 The Nimbrel developers
// SPDX-License-Identifier: Apache-2.0

#pragma once

#include <QAbstractScrollArea>
#include <QElapsedTimer>
#include <QHash>
#include <QPointer>
#include <functional>
#include <map>
#include <memory>
#include <vector>

#include "nimbrel/platform/Color.h"
#include "nimbrel/platform/RefreshControl.h"

namespace nimbrel::platform {

class RefreshControl;
class TableView;

// One row of a table. Cells are reused: a cell that scrolls out of view goes back to its
// identifier's pool and comes out of dequeueReusableCell for another row.
class TableViewCell : public QWidget {
  Q_OBJECT

 public:
  explicit TableViewCell(QWidget* parent = nullptr);

  const QString& reuseIdentifier() const { return reuseIdentifier_; }
  // Called before the cell is handed out again.
  virtual void prepareForReuse() {}
  // Pressed: drawn with the style's selection colour under the content.
  bool isHighlighted() const { return highlighted_; }
  void setHighlighted(bool highlighted);
  // The table's current row while the table has the keyboard: the selection colour under the
  // content and a focus frame around it.
  bool isCurrent() const { return current_; }
  void setCurrent(bool current);
  // Content that arrived after the cell was configured (a preview made in the background):
  // the table measures the cell's row again.
  void heightMayHaveChanged();

 protected:
  void paintEvent(QPaintEvent* event) override;
  void resizeEvent(QResizeEvent* event) override;

 private:
  friend class TableView;
  void updateFocusFrame();
  QString reuseIdentifier_;
  bool highlighted_ = false;
  bool current_ = false;
  QWidget* focusFrame_ = nullptr;  // drawn over the content: only an outline
};

// Something a row offers besides opening it (copy its code, make it the favourite): a screen
// reader lists these as the row's actions, the context-menu key shows them as a menu.
struct TableRowAction {
  QString name;
  std::function<void()> perform;
};

class TableViewDataSource {
 public:
  virtual ~TableViewDataSource() = default;
  virtual int numberOfRows(TableView& table) = 0;
  // A cell for the row, usually from dequeueReusableCell; nullptr gives an empty cell.
  virtual TableViewCell* cellForRow(TableView& table, int row) = 0;
  // The row as a screen reader names it, for every row whether it has a cell or not; empty
  // gives the texts of the row's cell while it is on screen.
  virtual QString accessibleTextForRow(TableView& table, int row) { return {}; }
};

class TableViewDelegate {
 public:
  virtual ~TableViewDelegate() = default;
  virtual void didSelectRow(TableView& table, int row) {}
  // The one section's header; the table shows but does not own it.
  virtual QWidget* viewForHeader(TableView& table) { return nullptr; }
  virtual double heightForHeader(TableView& table) { return 0; }
  // A fixed row height, or a negative value for the cell's own height at the table's width.
  virtual double heightForRow(TableView& table, int row) { return -1; }
  // What the row offers besides opening it.
  virtual std::vector<TableRowAction> actionsForRow(TableView& table, int row) { return {}; }
};

// Where a row's height comes from when its cell has not been measured yet: the rows on screen
// are measured with their configured cells; the others count with the average measured height
// until they scroll into view. A reload or a new width forgets what was measured.
class RowHeights {
 public:
  // Forgets every row; `count` rows follow.
  void reset(int count);
  int count() const { return static_cast<int>(heights_.size()); }
  bool isKnown(int row) const { return heights_[static_cast<std::size_t>(row)] >= 0; }
  // The row is measured again when it is next laid out.
  void forget(int row);
  // Sets a row's height; true when that moved the rows below it.
  bool set(int row, int height);
  // The height a row counts with now.
  int height(int row) const;
  // Tops of every row (one more entry: the content height), with `separator` below each row.
  const std::vector<int>& tops(int separator);

 private:
  int estimate() const;
  std::vector<int> heights_;  // -1: not measured yet
  long long knownSum_ = 0;
  int knownCount_ = 0;
  std::vector<int> tops_;
  bool topsValid_ = false;
  int topsSeparator_ = 0;
};

// The height a widget needs at `width` from its layout, now: every nested layout and the size
// caches of their items are invalidated first, so text set a moment ago counts even before the
// event loop has re-laid anything out.
int requiredHeightForWidth(QWidget* widget, int width);
// Lays out `widget` and every widget inside it at once instead of on the next event loop turn.
void activateLayouts(QWidget* widget);

// A list of rows in one section, with an optional header view, a background view, separators
// and pull to refresh. Only the rows on screen have cells. Rows are chosen by touch, click, or
// Up/Down and Enter; a drag scrolls like a touch.
class TableView : public QAbstractScrollArea {
  Q_OBJECT

 public:
  enum class SeparatorStyle { none, singleLine };

  explicit TableView(QWidget* parent = nullptr);
  ~TableView() override;

  void setDataSource(std::weak_ptr<TableViewDataSource> dataSource);
  void setDelegate(std::weak_ptr<TableViewDelegate> delegate);

  // Cells for an identifier come from a factory, or are new Cell objects (a TableViewCell that
  // builds itself in its constructor, usually from its form).
  void registerCell(const QString& identifier, std::function<TableViewCell*()> factory);
  template <class Cell>
  void registerCell(const QString& identifier) {
    registerCell(identifier, [this]() -> TableViewCell* { return new Cell(viewport()); });
  }
  // A free cell of the identifier (new or reused); nullptr for an unknown identifier.
  TableViewCell* dequeueReusableCell(const QString& identifier);

  void reloadData();
  // The cell's content changed: its row is measured again (nothing happens for a cell that
  // shows no row).
  void cellHeightMayHaveChanged(TableViewCell* cell);
  int numberOfRows();
  // The cell showing the row, when the row is on screen.
  TableViewCell* cellForRow(int row) const;
  std::vector<int> visibleRows() const;
  QRect rectForRow(int row);
  int rowAt(const QPoint& viewportPoint);
  void scrollToRow(int row);

  // The row the keyboard is on; -1 for none. Setting it scrolls the row into view and tells
  // screen readers.
  int currentRow() const { return keyboardRow_; }
  void setCurrentRow(int row);
  // Opens the row as a click would.
  void activateRow(int row);
  // What the data source names the row, else the texts of its cell on screen.
  QString accessibleTextForRow(int row);
  std::vector<TableRowAction> actionsForRow(int row);
  // Shows the row's actions as a menu at the row; false when it has none.
  bool showActionsForRow(int row);

  // The table owns its background view; nullptr removes it.
  void setBackgroundView(QWidget* view);
  QWidget* backgroundView() const { return backgroundView_; }
  void setSeparatorStyle(SeparatorStyle style);
  SeparatorStyle separatorStyle() const { return separatorStyle_; }
  void setSeparatorColor(const Color& color);

  // The table owns the control.
  void setRefreshControl(RefreshControl* control);
  RefreshControl* refreshControl() const { return refreshControl_; }

  QSize sizeHint() const override { return QSize(360, 600); }

 protected:
  void resizeEvent(QResizeEvent* event) override;
  void scrollContentsBy(int dx, int dy) override;
  void paintEvent(QPaintEvent* event) override;
  void mousePressEvent(QMouseEvent* event) override;
  void mouseMoveEvent(QMouseEvent* event) override;
  void mouseReleaseEvent(QMouseEvent* event) override;
  void keyPressEvent(QKeyEvent* event) override;
  void focusInEvent(QFocusEvent* event) override;
  void focusOutEvent(QFocusEvent* event) override;
  void contextMenuEvent(QContextMenuEvent* event) override;
  void showEvent(QShowEvent* event) override;
  bool viewportEvent(QEvent* event) override;
  // While a press is under way: a popup that opens (the Copy menu of a long press) takes the
  // release, so the press ends there.
  bool eventFilter(QObject* watched, QEvent* event) override;

 private:
  void ensureHeights();
  void layoutCells();
  // Places the rows that meet the viewport; false when a measured row changed the tops, so
  // the rows that meet it must be worked out again.
  bool placeVisibleRows();
  void recycle(TableViewCell* cell);
  TableViewCell* makeCell(int row);
  int measure(TableViewCell* cell, int width) const;
  const std::vector<int>& rowTops();
  int topInset() const;
  void updateScrollRange();
  void markCurrentRow();
  // Ends the press without choosing its row: clears the highlight and forgets the gesture.
  void cancelPress();

  std::weak_ptr<TableViewDataSource> dataSource_;
  std::weak_ptr<TableViewDelegate> delegate_;
  QHash<QString, std::function<TableViewCell*()>> factories_;
  QHash<QString, std::vector<TableViewCell*>> pool_;
  std::map<int, TableViewCell*> visible_;
  RowHeights heights_;
  int rows_ = 0;
  int headerHeight_ = 0;
  QPointer<QWidget> header_;
  bool heightsValid_ = false;
  int measuredWidth_ = -1;
  QPointer<QWidget> backgroundView_;
  SeparatorStyle separatorStyle_ = SeparatorStyle::singleLine;
  Color separatorColor_ = Color::dynamic(Color(QColor(60, 60, 67, 74)), Color(QColor(84, 84, 88, 153)));
  QPointer<RefreshControl> refreshControl_;  // a child: gone with the table
  int keyboardRow_ = -1;

  // The gesture under way.
  bool pressed_ = false;
  bool dragging_ = false;
  QPoint pressPos_;
  int pressScroll_ = 0;
  int pressRow_ = -1;
  QElapsedTimer pressTimer_;
  bool inLayout_ = false;
};

}  // namespace nimbrel::platform
