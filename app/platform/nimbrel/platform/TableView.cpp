// SPDX-FileCopyrightText: 2026 The Nimbrel developers
// SPDX-License-Identifier: Apache-2.0

#include "nimbrel/platform/TableView.h"

#include <QApplication>
#include <QGuiApplication>
#include <QKeyEvent>
#include <QLabel>
#include <QLayout>
#include <QMenu>
#include <QMouseEvent>
#include <QPainter>
#include <QScrollBar>
#include <QShortcut>
#include <QStyleHints>
#include <algorithm>
#include <cmath>

#include "nimbrel/platform/OverlayScrollBar.h"
#include "nimbrel/platform/RefreshControl.h"
#include "nimbrel/platform/TableViewAccessibility.h"

namespace nimbrel::platform {

namespace {
// Pixels the pointer must move vertically after a press before the press becomes a scroll drag
// instead of a tap.
constexpr int kDragThreshold = 8;
// Separator lines start this many pixels in from the left edge and run to the right edge.
constexpr int kSeparatorInset = 16;
// Upper bound for any row height, whether measured or fixed; RowHeights::set and measure both
// clamp to it.
constexpr int kMaxMeasuredRowHeight = 4000;
// Height assumed for unmeasured rows until at least one row height is known.
constexpr int kDefaultRowHeight = 44;

// Declared ahead because it and invalidateWidgetTree call each other.
void invalidateLayoutTree(QLayout* layout);

// Drops every cached size below `widget`: nested layouts keep their own height-for-width
// caches, and a widget's item in its parent's layout keeps its size hints.
void invalidateWidgetTree(QWidget* widget) {
  if (QLayout* layout = widget->layout()) invalidateLayoutTree(layout);
  widget->updateGeometry();
}

// Works bottom-up: nested layouts and widgets are cleared before each item and the layout itself,
// so the layout's next query rebuilds from fresh hints rather than stale cached ones.
void invalidateLayoutTree(QLayout* layout) {
  for (int i = 0; i < layout->count(); ++i) {
    QLayoutItem* item = layout->itemAt(i);
    if (QLayout* nested = item->layout()) {
      invalidateLayoutTree(nested);
    } else if (QWidget* widget = item->widget()) {
      invalidateWidgetTree(widget);
    }
    item->invalidate();
  }
  layout->invalidate();
}
}  // namespace

// Cached hints are dropped first so content that changed since the last query is measured again.
// Preference order: the layout's height-for-width, then its size hint, then the widget's own
// heightForWidth. A result of zero or less falls back to sizeHint. The final value is clamped into
// the widget's minimum and maximum height.
int requiredHeightForWidth(QWidget* widget, int width) {
  invalidateWidgetTree(widget);
  int height = -1;
  if (QLayout* layout = widget->layout()) {
    height = layout->hasHeightForWidth() ? layout->totalHeightForWidth(width) : layout->totalSizeHint().height();
  } else if (widget->hasHeightForWidth()) {
    height = widget->heightForWidth(width);
  }
  if (height <= 0) height = widget->sizeHint().height();
  return std::clamp(height, widget->minimumHeight(), widget->maximumHeight());
}

// Activates every layout in the subtree right away, so children get their geometry without waiting
// for a deferred layout request. Child windows are skipped because they are not laid out inside
// the cell.
void activateLayouts(QWidget* widget) {
  if (QLayout* layout = widget->layout()) layout->activate();
  for (QObject* child : widget->children()) {
    auto* inner = qobject_cast<QWidget*>(child);
    if (inner != nullptr && !inner->isWindow()) activateLayouts(inner);
  }
}

// The list is one stop of the Tab chain, as lists are: the controls of its rows (a star, a code
// chip) take neither Tab nor a click's focus, and the keyboard reaches what they do through the
// row's actions (the context-menu key), screen readers through the row's accessible actions.
namespace {
void keepFocusOnTable(QWidget* cell) {
  // findChildren searches recursively, so controls nested at any depth lose focus as well.
  for (QWidget* inner : cell->findChildren<QWidget*>()) inner->setFocusPolicy(Qt::NoFocus);
  cell->setFocusPolicy(Qt::NoFocus);
}
}  // namespace

// ---- RowHeights

void RowHeights::reset(int count) {
  // A slot of -1 means the height is unknown. A negative count gives an empty list. Every cached
  // sum and the tops array are invalidated.
  heights_.assign(static_cast<std::size_t>(std::max(0, count)), -1);
  knownSum_ = 0;
  knownCount_ = 0;
  topsValid_ = false;
}

int RowHeights::estimate() const {
  // Mean of the known heights, using integer division. For example, known heights of 40 and 61
  // give 101 / 2 = 50.
  return knownCount_ > 0 ? static_cast<int>(knownSum_ / knownCount_) : kDefaultRowHeight;
}

int RowHeights::height(int row) const {
  // The row must be in range because there is no bounds check. Unknown rows report the current
  // estimate.
  const int known = heights_[static_cast<std::size_t>(row)];
  return known >= 0 ? known : estimate();
}

// Forgetting an already-unknown row is a no-op. Otherwise the height leaves the running mean, so
// the estimate shifts too.
void RowHeights::forget(int row) {
  int& slot = heights_[static_cast<std::size_t>(row)];
  if (slot < 0) return;
  knownSum_ -= slot;
  --knownCount_;
  slot = -1;
  topsValid_ = false;
}

// Returns whether any row's top may have moved. That happens when this row's height changed, or
// when the row was unknown and the new value shifts the mean that other unknown rows still use.
// For example, with 3 rows and one known at 40, setting another to 40 changes nothing; setting it
// to 60 moves rows.
bool RowHeights::set(int row, int height) {
  height = std::clamp(height, 1, kMaxMeasuredRowHeight);
  int& slot = heights_[static_cast<std::size_t>(row)];
  const int before = slot >= 0 ? slot : estimate();
  const int estimateBefore = estimate();
  if (slot >= 0) {
    knownSum_ -= slot;
  } else {
    ++knownCount_;
  }
  slot = height;
  knownSum_ += height;
  // Once every row is known, knownCount_ equals count() and the estimate is used nowhere, so only
  // this row's own change counts.
  const bool moved = before != height || (knownCount_ < count() && estimate() != estimateBefore);
  if (moved) topsValid_ = false;
  return moved;
}

// Prefix sums with count + 1 entries. tops[r] is row r's top in content coordinates below the
// header, and back() is the total height. Each row adds its height plus the separator. For
// example, heights 40, unknown (estimate 50), 60 with separator 1 give 0, 41, 92, 153.
const std::vector<int>& RowHeights::tops(int separator) {
  // Reused until a height changes or a different separator width is asked for.
  if (topsValid_ && separator == topsSeparator_) return tops_;
  tops_.assign(heights_.size() + 1, 0);
  const int guess = estimate();
  for (std::size_t r = 0; r < heights_.size(); ++r) {
    tops_[r + 1] = tops_[r] + (heights_[r] >= 0 ? heights_[r] : guess) + separator;
  }
  topsValid_ = true;
  topsSeparator_ = separator;
  return tops_;
}

// ---- TableViewCell

TableViewCell::TableViewCell(QWidget* parent) : QWidget(parent) {}

void TableViewCell::setHighlighted(bool highlighted) {
  // Unchanged state returns early, so repeated calls cause no repaint.
  if (highlighted_ == highlighted) return;
  highlighted_ = highlighted;
  update();
}

void TableViewCell::setCurrent(bool current) {
  if (current_ == current) return;
  current_ = current;
  updateFocusFrame();
  update();
}

namespace {
constexpr qreal kSelectionRadius = 12;

// The focus frame over a current row: an outline only, so everything inside stays readable.
class RowFocusFrame : public QWidget {
 public:
  using QWidget::QWidget;

 protected:
  void paintEvent(QPaintEvent*) override {
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    p.setPen(QPen(palette().color(QPalette::Active, QPalette::Highlight), 2.5));
    p.setBrush(Qt::NoBrush);
    p.drawRoundedRect(QRectF(rect()).adjusted(2, 2, -2, -2), kSelectionRadius, kSelectionRadius);
  }
};
}  // namespace

// The frame is created the first time the cell becomes current and only hidden afterwards. It
// ignores the mouse so clicks still reach the cell. It is raised above the cell's content children
// so the outline stays visible.
void TableViewCell::updateFocusFrame() {
  if (!current_) {
    if (focusFrame_ != nullptr) focusFrame_->hide();
    return;
  }
  if (focusFrame_ == nullptr) {
    focusFrame_ = new RowFocusFrame(this);
    focusFrame_->setObjectName(QStringLiteral("rowFocusFrame"));
    focusFrame_->setAttribute(Qt::WA_TransparentForMouseEvents);
    focusFrame_->setFocusPolicy(Qt::NoFocus);
  }
  focusFrame_->setGeometry(rect());
  focusFrame_->raise();
  focusFrame_->show();
}

void TableViewCell::resizeEvent(QResizeEvent* event) {
  QWidget::resizeEvent(event);
  // Keeps the frame covering the whole cell as the cell is resized.
  if (focusFrame_ != nullptr) focusFrame_->setGeometry(rect());
}

void TableViewCell::paintEvent(QPaintEvent*) {
  if (!highlighted_ && !current_) return;
  // Under the cell's content, which paints over it: the row is marked, never covered.
  QPainter p(this);
  p.setRenderHint(QPainter::Antialiasing);
  QColor fill = palette().color(QPalette::Active, QPalette::Highlight);
  // A pressed row is drawn stronger (alpha 150) than a keyboard-current row (alpha 90).
  fill.setAlpha(highlighted_ ? 150 : 90);
  p.setPen(Qt::NoPen);
  p.setBrush(fill);
  p.drawRoundedRect(QRectF(rect()), kSelectionRadius, kSelectionRadius);
}

void TableViewCell::heightMayHaveChanged() {
  // Cells live in the table's viewport, so the table is the viewport's parent. A cell that is not
  // placed in a TableView does nothing here.
  QWidget* viewport = parentWidget();
  auto* table = viewport != nullptr ? qobject_cast<TableView*>(viewport->parentWidget()) : nullptr;
  if (table != nullptr) table->cellHeightMayHaveChanged(this);
}

// ---- TableView

TableView::TableView(QWidget* parent) : QAbstractScrollArea(parent) {
  installTableAccessibility();
  setFrameShape(QFrame::NoFrame);
  // Rows always span the viewport width, so there is never horizontal scrolling.
  setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
  installOverlayScrollBar(this);
  setFocusPolicy(Qt::StrongFocus);
  viewport()->setAttribute(Qt::WA_AcceptTouchEvents, false);
  // Arrow keys and the wheel's line step scroll 40 pixels at a time.
  verticalScrollBar()->setSingleStep(40);
  auto* refresh = new QShortcut(QKeySequence(Qt::Key_F5), this);
  // Active anywhere in the window, but it only refreshes when this table is visible and has a
  // refresh control.
  refresh->setContext(Qt::WindowShortcut);
  connect(refresh, &QShortcut::activated, this, [this]() {
    if (refreshControl_ != nullptr && isVisible()) refreshControl_->triggerByUser();
  });
}

TableView::~TableView() {
  // The application-wide filter from mousePressEvent may still be installed if the table is
  // destroyed mid-press.
  qApp->removeEventFilter(this);
  // The header belongs to whoever supplied it.
  if (header_ && header_->parent() == viewport()) {
    header_->hide();
    header_->setParent(nullptr);
  }
}

void TableView::setDataSource(std::weak_ptr<TableViewDataSource> dataSource) {
  dataSource_ = std::move(dataSource);
  // Changing either source rebuilds all rows, because both supply counts, heights and the header.
  reloadData();
}

void TableView::setDelegate(std::weak_ptr<TableViewDelegate> delegate) {
  delegate_ = std::move(delegate);
  reloadData();
}

void TableView::registerCell(const QString& identifier, std::function<TableViewCell*()> factory) {
  // An empty identifier or an empty factory is ignored.
  if (identifier.isEmpty() || !factory) return;
  factories_.insert(identifier, std::move(factory));
}

// Pooled cells are reused last-in first-out and reset through prepareForReuse. New cells come from
// the registered factory, are parented to the viewport, and stay hidden until placed. They are
// tagged with the identifier so recycle returns them to the pool. Returns null when no factory is
// registered or the factory gives none.
TableViewCell* TableView::dequeueReusableCell(const QString& identifier) {
  auto pooled = pool_.find(identifier);
  if (pooled != pool_.end() && !pooled->empty()) {
    TableViewCell* cell = pooled->back();
    pooled->pop_back();
    cell->prepareForReuse();
    return cell;
  }
  auto factory = factories_.constFind(identifier);
  if (factory == factories_.constEnd()) return nullptr;
  TableViewCell* cell = factory.value()();
  if (cell == nullptr) return nullptr;
  cell->setParent(viewport());
  cell->reuseIdentifier_ = identifier;
  cell->hide();
  keepFocusOnTable(cell);
  return cell;
}

int TableView::numberOfRows() {
  auto ds = dataSource_.lock();
  // Negative counts become 0, and so does a missing or expired data source.
  return ds ? std::max(0, ds->numberOfRows(*this)) : 0;
}

void TableView::reloadData() {
  // Ignored during a layout pass, since that pass is walking visible_ and the heights. A hidden
  // table defers placement to showEvent.
  if (inLayout_) return;
  for (auto& [row, cell] : visible_) recycle(cell);
  visible_.clear();
  heightsValid_ = false;
  if (isVisible()) layoutCells();
}

void TableView::cellHeightMayHaveChanged(TableViewCell* cell) {
  // Before heights exist there is nothing cached to drop. During a layout pass the cell is being
  // measured anyway.
  if (!heightsValid_ || inLayout_) return;
  for (const auto& [row, shown] : visible_) {
    if (shown != cell) continue;
    // Forgetting the height makes the next placeVisibleRows measure this row again with its
    // current cell.
    if (row < heights_.count()) heights_.forget(row);
    // The row keeps its cell: measured again as it stands, then placed.
    if (isVisible()) layoutCells();
    return;
  }
}

TableViewCell* TableView::cellForRow(int row) const {
  auto it = visible_.find(row);
  return it == visible_.end() ? nullptr : it->second;
}

std::vector<int> TableView::visibleRows() const {
  std::vector<int> rows;
  for (const auto& [row, cell] : visible_) rows.push_back(row);
  return rows;
}

const std::vector<int>& TableView::rowTops() {
  // singleLine reserves a 1-pixel gap below each row for the separator.
  return heights_.tops(separatorStyle_ == SeparatorStyle::singleLine ? 1 : 0);
}

// Returns viewport coordinates that account for header, scroll and pull inset. For example, header
// 30, tops[row] 92, scroll 50 and inset 0 give top 72. Rows not yet measured use estimated
// heights. Out-of-range rows give a null rect.
QRect TableView::rectForRow(int row) {
  ensureHeights();
  if (row < 0 || row >= rows_) return {};
  const auto& tops = rowTops();
  const int separator = separatorStyle_ == SeparatorStyle::singleLine ? 1 : 0;
  const int top = headerHeight_ + tops[static_cast<std::size_t>(row)] - verticalScrollBar()->value() + topInset();
  // The separator gap is part of the tops spacing but not of the row's own rect.
  const int height = tops[static_cast<std::size_t>(row) + 1] - tops[static_cast<std::size_t>(row)] - separator;
  return QRect(0, top, viewport()->width(), std::max(0, height));
}

int TableView::rowAt(const QPoint& point) {
  ensureHeights();
  const auto& tops = rowTops();
  const int contentY = point.y() + verticalScrollBar()->value() - topInset() - headerHeight_;
  // Points above the content or below the last row's gap hit no row.
  if (contentY < 0 || rows_ == 0 || contentY >= tops.back()) return -1;
  // upper_bound minus one picks the row whose span holds contentY. A point in a separator gap
  // belongs to the row above. For example, with tops 0, 41, 92, 153, contentY 41 gives row 1.
  auto it = std::upper_bound(tops.begin(), tops.end(), contentY);
  return static_cast<int>(it - tops.begin()) - 1;
}

void TableView::scrollToRow(int row) {
  // Rows measured on the way in may move the row again; a few rounds settle it.
  for (int round = 0; round < 4; ++round) {
    const QRect r = rectForRow(row);
    if (r.isNull()) return;
    QScrollBar* bar = verticalScrollBar();
    const int before = bar->value();
    // Scrolls by the least amount that brings the row fully into view. bottom() is top + height -
    // 1, hence the + 1.
    if (r.top() < 0)
      bar->setValue(bar->value() + r.top());
    else if (r.bottom() > viewport()->height())
      bar->setValue(bar->value() + r.bottom() - viewport()->height() + 1);
    // A row already fully in view needs no further rounds.
    if (bar->value() == before) return;
    layoutCells();
  }
}

void TableView::setBackgroundView(QWidget* view) {
  if (backgroundView_ == view) return;
  // The table owns its background view, so a replaced one is deleted.
  if (backgroundView_) delete backgroundView_.data();
  backgroundView_ = view;
  if (view != nullptr) {
    view->setParent(viewport());
    view->setGeometry(viewport()->rect());
    // Kept below the cells, here and again on every layout pass.
    view->lower();
    view->show();
  }
}

void TableView::setSeparatorStyle(SeparatorStyle style) {
  if (separatorStyle_ == style) return;
  separatorStyle_ = style;
  heightsValid_ = false;
  if (isVisible()) layoutCells();
}

void TableView::setSeparatorColor(const Color& color) {
  separatorColor_ = color;
  viewport()->update();
}

void TableView::setRefreshControl(RefreshControl* control) {
  if (refreshControl_ == control) return;
  // The previous control is deleted: the table owns it.
  delete refreshControl_.data();
  refreshControl_ = control;
  if (control != nullptr) {
    control->setParent(viewport());
    // Starting or ending a refresh changes topInset, which shifts the scroll range and every row.
    connect(control, &RefreshControl::refreshingChanged, this, [this](bool) {
      updateScrollRange();
      layoutCells();
    });
  }
  layoutCells();
}

// While refreshing, the inset is at least the control's height; otherwise it is the current pull
// distance, which is 0 when nothing is pulled.
int TableView::topInset() const {
  if (refreshControl_ == nullptr) return 0;
  if (refreshControl_->isRefreshing())
    return std::max(RefreshControl::kHeight, static_cast<int>(refreshControl_->pullDistance()));
  return static_cast<int>(refreshControl_->pullDistance());
}

TableViewCell* TableView::makeCell(int row) {
  TableViewCell* cell = nullptr;
  if (auto ds = dataSource_.lock()) cell = ds->cellForRow(*this, row);
  // A data source that gives no cell still gets an empty row, so the row count and the cells
  // agree.
  if (cell == nullptr) cell = new TableViewCell(viewport());
  // A cell the data source built itself, rather than dequeued, is moved into the viewport and
  // stripped of focus like the others.
  if (cell->parent() != viewport()) {
    cell->setParent(viewport());
    keepFocusOnTable(cell);
  }
  return cell;
}

int TableView::measure(TableViewCell* cell, int width) const {
  return std::min(requiredHeightForWidth(cell, width), kMaxMeasuredRowHeight);
}

// Clears press and focus marks so a reused cell comes back plain.
void TableView::recycle(TableViewCell* cell) {
  cell->hide();
  cell->setHighlighted(false);
  cell->setCurrent(false);
  if (cell->reuseIdentifier_.isEmpty()) {
    // Not from a pool: a button of the cell may be the sender of what led here.
    cell->deleteLater();
    return;
  }
  auto& pool = pool_[cell->reuseIdentifier_];
  // The check keeps a cell from entering its pool twice, which would hand it out to two rows.
  if (std::find(pool.begin(), pool.end(), cell) == pool.end()) pool.push_back(cell);
}

// Counts the rows and takes the fixed heights; cells are measured only when their rows come
// into view (placeVisibleRows), so a reload costs the rows on screen, not the whole list.
void TableView::ensureHeights() {
  const int width = viewport()->width();
  // A width change alone keeps the row count and header but still discards all heights, since
  // wrapped content may change height.
  if (heightsValid_ && width == measuredWidth_) return;
  const bool wasInLayout = inLayout_;
  // Marked as in layout so that reloadData or cellHeightMayHaveChanged, reached from the data
  // source or delegate callbacks below, return early. The previous value is restored because
  // callers may already be inside a pass.
  inLayout_ = true;
  auto ds = dataSource_.lock();
  auto delegate = delegate_.lock();

  if (!heightsValid_) {
    rows_ = ds ? std::max(0, ds->numberOfRows(*this)) : 0;
    // Keeps the keyboard row in range when the list shrinks; an empty list gives -1.
    if (keyboardRow_ >= rows_) keyboardRow_ = rows_ - 1;
    QWidget* header = delegate ? delegate->viewForHeader(*this) : nullptr;
    if (header_ != header) {
      // A replaced header is detached, not deleted, because whoever supplied it owns it.
      if (header_ && header_->parent() == viewport()) {
        header_->hide();
        header_->setParent(nullptr);
      }
      header_ = header;
      if (header != nullptr) {
        header->setParent(viewport());
        header->show();
      }
    }
    headerHeight_ = delegate ? std::max(0, static_cast<int>(std::lround(delegate->heightForHeader(*this)))) : 0;
  }
  // Heights of another width, or of what the rows showed before the reload, are no use now.
  heights_.reset(rows_);
  if (delegate) {
    for (int r = 0; r < rows_; ++r) {
      const double fixed = delegate->heightForRow(*this, r);
      // A negative fixed height means the row is left unknown and measured from its cell once it
      // shows.
      if (fixed >= 0) heights_.set(r, static_cast<int>(std::lround(fixed)));
    }
  }
  heightsValid_ = true;
  measuredWidth_ = width;
  inLayout_ = wasInLayout;
  updateScrollRange();
}

void TableView::updateScrollRange() {
  // For example, header 30, rows totalling 500, viewport 400 and inset 0 give a range of 0 to 130.
  const int content = headerHeight_ + rowTops().back();
  const int visible = viewport()->height() - topInset();
  QScrollBar* bar = verticalScrollBar();
  // Page Up and Page Down scroll one viewport height.
  bar->setPageStep(std::max(1, viewport()->height()));
  bar->setRange(0, std::max(0, content - visible));
}

bool TableView::placeVisibleRows() {
  const int width = viewport()->width();
  const int height = viewport()->height();
  const int scroll = verticalScrollBar()->value();
  const int inset = topInset();
  const int separator = separatorStyle_ == SeparatorStyle::singleLine ? 1 : 0;
  const auto& tops = rowTops();

  // Rows whose area meets the viewport.
  std::vector<int> wanted;
  // Content y, below the header, that sits at the viewport's top edge.
  const int firstY = scroll - inset - headerHeight_;
  if (rows_ > 0) {
    // The search excludes the final total, so the found row is always a real row even when
    // scrolled past the end.
    auto it = std::upper_bound(tops.begin(), tops.end() - 1, std::max(0, firstY));
    int row = std::max(0, static_cast<int>(it - tops.begin()) - 1);
    // wanted is built in ascending order, which the binary_search below relies on.
    for (; row < rows_ && tops[static_cast<std::size_t>(row)] < firstY + height; ++row) wanted.push_back(row);
  }
  for (auto it = visible_.begin(); it != visible_.end();) {
    if (!std::binary_search(wanted.begin(), wanted.end(), it->first)) {
      recycle(it->second);
      it = visible_.erase(it);
    } else {
      ++it;
    }
  }

  // Rows new on screen are measured with the cell that shows them. When that moves rows, the
  // first row on screen keeps its place and the rows on screen are worked out again.
  const int anchor = wanted.empty() ? -1 : wanted.front();
  // How far the viewport top sits into the anchor row. For example, an anchor top of 200 with
  // firstY 210 gives an offset of 10.
  const int anchorOffset = anchor < 0 ? 0 : firstY - tops[static_cast<std::size_t>(anchor)];
  bool moved = false;
  for (int row : wanted) {
    TableViewCell*& cell = visible_[row];
    if (cell == nullptr) cell = makeCell(row);
    if (!heights_.isKnown(row)) moved = heights_.set(row, measure(cell, width)) || moved;
  }
  if (moved) {
    const auto& newTops = rowTops();
    updateScrollRange();
    // Keeps the anchor row where it was on screen. In the example, if the anchor's top becomes
    // 230, the scroll goes to 230 + 10 + inset + header. scrollContentsBy fires here, but
    // layoutCells returns at once since inLayout_ is set, and the caller's loop runs the next pass
    // instead.
    verticalScrollBar()->setValue(newTops[static_cast<std::size_t>(anchor)] + anchorOffset + inset + headerHeight_);
    return false;
  }

  for (int row : wanted) {
    TableViewCell* cell = visible_[row];
    const int top = headerHeight_ + tops[static_cast<std::size_t>(row)] - scroll + inset;
    const int rowHeight = tops[static_cast<std::size_t>(row) + 1] - tops[static_cast<std::size_t>(row)] - separator;
    const QRect place(0, top, width, rowHeight);
    cell->show();
    // Only a changed geometry triggers the layout activation, so unchanged rows cost nothing.
    if (cell->geometry() != place) {
      cell->setGeometry(place);
      activateLayouts(cell);
    }
    // The focus frame shows only while the table has focus.
    cell->setCurrent(row == keyboardRow_ && hasFocus());
  }
  return true;
}

void TableView::layoutCells() {
  if (inLayout_) return;
  // Runs before inLayout_ is set because ensureHeights manages that flag on its own.
  ensureHeights();
  inLayout_ = true;
  const int width = viewport()->width();
  const int scroll = verticalScrollBar()->value();
  const int inset = topInset();

  if (header_) header_->setGeometry(0, inset - scroll, width, headerHeight_);
  if (backgroundView_) {
    backgroundView_->setGeometry(viewport()->rect());
    backgroundView_->lower();
  }
  if (refreshControl_ != nullptr) {
    // Kept at least 1 pixel tall so the control stays in place even when nothing is pulled.
    refreshControl_->setGeometry(0, -scroll, width, std::max(inset, 1));
    refreshControl_->raise();
  }
  // Each pass measures at least one row more, and only rows on screen are measured.
  for (int pass = 0; pass < 64 && !placeVisibleRows(); ++pass) {
  }
  // Placed again because the passes above may have moved the scroll value.
  if (header_) header_->setGeometry(0, inset - verticalScrollBar()->value(), width, headerHeight_);
  if (refreshControl_ != nullptr)
    refreshControl_->setGeometry(0, -verticalScrollBar()->value(), width, std::max(inset, 1));
  inLayout_ = false;
  viewport()->update();
}

void TableView::resizeEvent(QResizeEvent* event) {
  QAbstractScrollArea::resizeEvent(event);
  // The range is updated first so the scroll value is clamped before rows are placed.
  updateScrollRange();
  layoutCells();
}

void TableView::showEvent(QShowEvent* event) {
  QAbstractScrollArea::showEvent(event);
  layoutCells();
}

// Nothing is scrolled by pixels; every visible row is placed again for the new scroll value.
void TableView::scrollContentsBy(int, int) { layoutCells(); }

bool TableView::viewportEvent(QEvent* event) { return QAbstractScrollArea::viewportEvent(event); }

void TableView::paintEvent(QPaintEvent*) {
  if (separatorStyle_ != SeparatorStyle::singleLine) return;
  QPainter p(viewport());
  const QColor color = separatorColor_.resolved(this);
  for (const auto& [row, cell] : visible_) {
    // The last row gets no line; every other row gets one in the 1-pixel gap just under its cell.
    if (row == rows_ - 1) continue;
    const int y = cell->geometry().bottom() + 1;
    p.fillRect(QRect(kSeparatorInset, y, viewport()->width() - kSeparatorInset, 1), color);
  }
}

void TableView::mousePressEvent(QMouseEvent* event) {
  if (event->button() != Qt::LeftButton) return QAbstractScrollArea::mousePressEvent(event);
  // Press position, scroll value, row and time are kept so release can tell a tap from a drag or a
  // hold.
  pressed_ = true;
  dragging_ = false;
  pressPos_ = event->position().toPoint();
  pressScroll_ = verticalScrollBar()->value();
  pressRow_ = rowAt(pressPos_);
  pressTimer_.start();
  if (TableViewCell* cell = cellForRow(pressRow_)) cell->setHighlighted(true);
  // Watches the whole application so that a popup opening, or a release elsewhere, ends the press.
  qApp->installEventFilter(this);
  event->accept();
}

void TableView::cancelPress() {
  // The filter is removed even when no press is active, so calling this is always harmless.
  qApp->removeEventFilter(this);
  if (!pressed_) return;
  pressed_ = false;
  if (TableViewCell* cell = cellForRow(pressRow_)) cell->setHighlighted(false);
  // A pull that has not started a refresh snaps back.
  if (refreshControl_ != nullptr && refreshControl_->pullDistance() > 0 && !refreshControl_->isRefreshing()) {
    refreshControl_->setPullDistance(0);
    updateScrollRange();
    layoutCells();
  }
  dragging_ = false;
  pressRow_ = -1;
}

bool TableView::eventFilter(QObject* watched, QEvent* event) {
  if (pressed_ && event->type() == QEvent::Show) {
    auto* widget = qobject_cast<QWidget*>(watched);
    // A popup opening mid-press takes the mouse, so no release would reach the table.
    if (widget != nullptr && widget->windowType() == Qt::Popup) cancelPress();
  } else if (pressed_ && event->type() == QEvent::MouseButtonRelease && watched->isWidgetType() &&
             !viewport()->isAncestorOf(static_cast<QWidget*>(watched)) && watched != viewport()) {
    // Released over something that took the press away from the table.
    cancelPress();
  }
  return QAbstractScrollArea::eventFilter(watched, event);
}

void TableView::mouseMoveEvent(QMouseEvent* event) {
  if (!pressed_) return QAbstractScrollArea::mouseMoveEvent(event);
  const int dy = event->position().toPoint().y() - pressPos_.y();
  if (!dragging_ && std::abs(dy) >= kDragThreshold) {
    dragging_ = true;
    if (TableViewCell* cell = cellForRow(pressRow_)) cell->setHighlighted(false);
  }
  if (!dragging_) return;
  // Dragging down (dy > 0) scrolls toward the top. For example, pressScroll 0 with dy 100 gives
  // desired -100, which becomes a pull of 50.
  const int desired = pressScroll_ - dy;
  if (desired < 0 && refreshControl_ != nullptr && !refreshControl_->isRefreshing()) {
    // Past the top the list follows the finger at half speed: that is the pull.
    verticalScrollBar()->setValue(0);
    refreshControl_->setPullDistance(-desired * 0.5);
    updateScrollRange();
    layoutCells();
  } else {
    verticalScrollBar()->setValue(desired);
  }
  event->accept();
}

void TableView::mouseReleaseEvent(QMouseEvent* event) {
  if (!pressed_ || event->button() != Qt::LeftButton) return QAbstractScrollArea::mouseReleaseEvent(event);
  qApp->removeEventFilter(this);
  pressed_ = false;
  if (TableViewCell* cell = cellForRow(pressRow_)) cell->setHighlighted(false);
  if (dragging_) {
    // Letting go of a pull starts a refresh only past kTriggerDistance; a shorter pull just
    // springs back.
    if (refreshControl_ != nullptr && refreshControl_->pullDistance() > 0) {
      const bool trigger = refreshControl_->pullDistance() >= RefreshControl::kTriggerDistance;
      refreshControl_->setPullDistance(0);
      if (trigger) refreshControl_->triggerByUser();
      updateScrollRange();
      layoutCells();
    }
  } else {
    // A press held longer than the platform's press-and-hold time is not a tap, and neither is a
    // release over a different row.
    const bool quick = pressTimer_.elapsed() < QGuiApplication::styleHints()->mousePressAndHoldInterval();
    const int row = rowAt(event->position().toPoint());
    if (quick && row >= 0 && row == pressRow_) {
      if (auto delegate = delegate_.lock()) delegate->didSelectRow(*this, row);
    }
  }
  dragging_ = false;
  pressRow_ = -1;
  event->accept();
}

void TableView::setCurrentRow(int row) {
  ensureHeights();
  // An empty list has no current row to move to.
  if (rows_ == 0) return;
  const int before = keyboardRow_;
  // Clamping makes Down on the last row and Home or End always land on a valid row. From -1, Down
  // gives row 0.
  keyboardRow_ = std::clamp(row, 0, rows_ - 1);
  scrollToRow(keyboardRow_);
  layoutCells();
  // Listeners hear only real moves; focusInEvent announces the row on its own.
  if (keyboardRow_ != before) tableCurrentRowChanged(*this, keyboardRow_);
}

void TableView::markCurrentRow() {
  for (const auto& [row, cell] : visible_) cell->setCurrent(row == keyboardRow_ && hasFocus());
}

void TableView::activateRow(int row) {
  ensureHeights();
  if (row < 0 || row >= rows_) return;
  if (auto delegate = delegate_.lock()) delegate->didSelectRow(*this, row);
}

QString TableView::accessibleTextForRow(int row) {
  // The data source's own text wins. Otherwise the text is read from the cell's visible labels,
  // which exist only for rows on screen.
  if (row < 0 || row >= numberOfRows()) return {};
  QString text;
  if (auto ds = dataSource_.lock()) text = ds->accessibleTextForRow(*this, row);
  if (!text.isEmpty()) return text;
  // The texts of the cell as it shows them, top to bottom.
  TableViewCell* cell = cellForRow(row);
  if (cell == nullptr) return {};
  QStringList parts;
  for (QLabel* label : cell->findChildren<QLabel*>()) {
    if (label->isVisibleTo(cell) && !label->text().trimmed().isEmpty()) parts << label->text().trimmed();
  }
  return parts.join(QStringLiteral(", "));
}

std::vector<TableRowAction> TableView::actionsForRow(int row) {
  if (row < 0 || row >= numberOfRows()) return {};
  auto delegate = delegate_.lock();
  return delegate ? delegate->actionsForRow(*this, row) : std::vector<TableRowAction>{};
}

bool TableView::showActionsForRow(int row) {
  std::vector<TableRowAction> actions = actionsForRow(row);
  if (actions.empty()) return false;
  auto* menu = new QMenu(this);
  // The menu deletes itself when closed, so each call builds a fresh one.
  menu->setAttribute(Qt::WA_DeleteOnClose);
  menu->setObjectName(QStringLiteral("rowActionsMenu"));
  for (TableRowAction& action : actions) {
    QAction* item = menu->addAction(action.name);
    // Each callback is moved into its menu item, which calls it only if it is set.
    connect(item, &QAction::triggered, this, [perform = std::move(action.perform)]() {
      if (perform) perform();
    });
  }
  const QRect r = rectForRow(row);
  // Opens 16 pixels into the row at its vertical middle; an unknown row opens at the viewport's
  // corner.
  menu->popup(viewport()->mapToGlobal(r.isNull() ? QPoint(0, 0) : QPoint(r.left() + 16, r.top() + r.height() / 2)));
  return true;
}

void TableView::focusInEvent(QFocusEvent* event) {
  QAbstractScrollArea::focusInEvent(event);
  if (keyboardRow_ < 0 && numberOfRows() > 0 && event->reason() != Qt::MouseFocusReason &&
      event->reason() != Qt::PopupFocusReason) {
    // Coming to the list by keyboard lands on its first row, as it does in every list.
    setCurrentRow(0);
  }
  markCurrentRow();
  // Announced on every focus gain, including a row kept from before.
  if (keyboardRow_ >= 0) tableCurrentRowChanged(*this, keyboardRow_);
}

void TableView::focusOutEvent(QFocusEvent* event) {
  QAbstractScrollArea::focusOutEvent(event);
  markCurrentRow();
}

void TableView::contextMenuEvent(QContextMenuEvent* event) {
  // A mouse request uses the row under the pointer, a keyboard request the current row. With no
  // actions the event stays unaccepted.
  const int row = event->reason() == QContextMenuEvent::Mouse ? rowAt(event->pos()) : keyboardRow_;
  if (showActionsForRow(row)) event->accept();
}

void TableView::keyPressEvent(QKeyEvent* event) {
  // Refreshes rows_ first so each key works on the current row count.
  ensureHeights();
  switch (event->key()) {
    case Qt::Key_Down:
      setCurrentRow(keyboardRow_ + 1);
      break;
    case Qt::Key_Up:
      setCurrentRow(keyboardRow_ <= 0 ? 0 : keyboardRow_ - 1);
      break;
    case Qt::Key_Home:
      setCurrentRow(0);
      break;
    case Qt::Key_End:
      setCurrentRow(rows_ - 1);
      break;
    case Qt::Key_PageDown:
    case Qt::Key_PageUp: {
      const QRect r = rectForRow(std::max(0, keyboardRow_));
      // Moves by a viewport height less the current row's height, so the current row stays in view
      // after the page.
      const int step = std::max(1, viewport()->height() - r.height());
      const int y = r.center().y() + (event->key() == Qt::Key_PageDown ? step : -step);
      const int target = rowAt(QPoint(0, std::clamp(y, 0, std::max(0, viewport()->height() - 1))));
      // A target past either end of the content lands on the last or the first row.
      setCurrentRow(target >= 0 ? target : (event->key() == Qt::Key_PageDown ? rows_ - 1 : 0));
      break;
    }
    case Qt::Key_Return:
    case Qt::Key_Enter:
    case Qt::Key_Space:
      activateRow(keyboardRow_);
      break;
    case Qt::Key_Menu:
      showActionsForRow(keyboardRow_);
      break;
    case Qt::Key_F10:
      // Only Shift+F10 opens the row's actions; plain F10 goes on to the base class.
      if (!(event->modifiers() & Qt::ShiftModifier)) return QAbstractScrollArea::keyPressEvent(event);
      showActionsForRow(keyboardRow_);
      break;
    default:
      QAbstractScrollArea::keyPressEvent(event);
      return;
  }
  event->accept();
}

}  // namespace nimbrel::platform
