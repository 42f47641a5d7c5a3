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
  bool isHighlighted() const { return highlighted_; }
  void setHighlighted(bool highlighted);

 private:
  friend class TableView;
  QString reuseIdentifier_;
  bool highlighted_ = false;
  QWidget* highlight_ = nullptr;
};

class TableViewDataSource {
 public:
  virtual ~TableViewDataSource() = default;
  virtual int numberOfRows(TableView& table) = 0;
  // A cell for the row, usually from dequeueReusableCell; nullptr gives an empty cell.
  virtual TableViewCell* cellForRow(TableView& table, int row) = 0;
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
};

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
  int numberOfRows();
  // The cell showing the row, when the row is on screen.
  TableViewCell* cellForRow(int row) const;
  std::vector<int> visibleRows() const;
  QRect rectForRow(int row);
  int rowAt(const QPoint& viewportPoint);
  void scrollToRow(int row);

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
  void showEvent(QShowEvent* event) override;
  bool viewportEvent(QEvent* event) override;

 private:
  void ensureHeights();
  void layoutCells();
  void recycle(TableViewCell* cell);
  TableViewCell* makeCell(int row);
  double measure(TableViewCell* cell, int width) const;
  int topInset() const;
  void updateScrollRange();
  void setKeyboardRow(int row);

  std::weak_ptr<TableViewDataSource> dataSource_;
  std::weak_ptr<TableViewDelegate> delegate_;
  QHash<QString, std::function<TableViewCell*()>> factories_;
  QHash<QString, std::vector<TableViewCell*>> pool_;
  std::map<int, TableViewCell*> visible_;
  std::vector<int> rowTops_;  // rowTops_[i]: top of row i below the header; back(): content height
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
