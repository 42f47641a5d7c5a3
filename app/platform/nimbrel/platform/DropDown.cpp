// SPDX-FileCopyrightText: 2026 The Nimbrel developers
// SPDX-License-Identifier: Apache-2.0

#include "nimbrel/platform/DropDown.h"

#include <QKeyEvent>
#include <QListWidget>
#include <QScreen>
#include <QVBoxLayout>
#include <algorithm>

#include "nimbrel/platform/OverlayScrollBar.h"

namespace nimbrel::platform {

namespace {
// Process-wide and set once by startListeningToKeyboard; nothing here turns it off again.
bool listening = false;

QString css(const QColor& c) {
  // Channels stay in 0..255 and alpha is written as a fraction, so an opaque (0, 122, 255) becomes
  // "rgba(0,122,255,1)".
  return QStringLiteral("rgba(%1,%2,%3,%4)").arg(c.red()).arg(c.green()).arg(c.blue()).arg(c.alphaF());
}
}  // namespace

DropDown::Appearance& DropDown::appearance() {
  // One shared look; each DropDown copies it into look_ when constructed, so a later change
  // reaches only lists made after it.
  static Appearance look;
  return look;
}

void DropDown::startListeningToKeyboard() { listening = true; }
bool DropDown::isListeningToKeyboard() { return listening; }

DropDown::DropDown(QWidget* anchor)
    : QWidget(anchor, Qt::Popup | Qt::FramelessWindowHint), anchor_(anchor), look_(appearance()) {
  // Qt::Popup closes the list on a click elsewhere and this attribute deletes it on close, so a
  // caller must not keep using the pointer after a choice, Escape or such a click.
  setAttribute(Qt::WA_DeleteOnClose);
  // The popup takes its font and palette from the anchor it is parented to.
  setAttribute(Qt::WA_WindowPropagation);
  setObjectName(QStringLiteral("DropDown"));
  auto* layout = new QVBoxLayout(this);
  layout->setContentsMargins(0, 0, 0, 0);
  list_ = new QListWidget(this);
  list_->setFrameShape(QFrame::NoFrame);
  list_->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
  installOverlayScrollBar(list_);
  list_->setUniformItemSizes(true);
  layout->addWidget(list_);
  // A click and an activation (Enter or double-click) both go through choose with the item's row.
  connect(list_, &QListWidget::itemClicked, this, [this](QListWidgetItem* item) { choose(list_->row(item)); });
  connect(list_, &QListWidget::itemActivated, this, [this](QListWidgetItem* item) { choose(list_->row(item)); });
}

void DropDown::setDataSource(const QStringList& items) {
  items_ = items;
  list_->clear();
  // The row height is clamped to 20..200 pixels, so the default 44 stays 44 and 0 becomes 20.
  const int height = static_cast<int>(std::clamp(look_.cellHeight, 20.0, 200.0));
  for (const QString& text : items_) {
    auto* item = new QListWidgetItem(text, list_);
    item->setSizeHint(QSize(0, height));
  }
  // The earlier selection is applied again to the new rows; an index now out of range becomes -1.
  selectRow(selected_);
}

void DropDown::selectRow(int index) {
  // Any index outside the rows, negative included, clears selected_ to -1 but leaves the list's
  // current row as it was.
  selected_ = (index >= 0 && index < items_.size()) ? index : -1;
  if (selected_ >= 0) list_->setCurrentRow(selected_);
}

void DropDown::show() {
  // Colours in the appearance of the anchor's window, as it is now.
  const QWidget* context = anchor_ ? anchor_.data() : this;
  list_->setFont(look_.textFont);
  // The row the keyboard is on wears the focus frame of every control: the selection colour alone
  // can lie close to the list's background (it does on the dark theme).
  list_->setStyleSheet(
      QStringLiteral("QListWidget { background: %1; color: %2; outline: 0; }"
                     "QListWidget::item { border-bottom: 1px solid %3; padding-left: 12px; }"
                     "QListWidget::item:selected, QListWidget::item:hover { background: %4; color: %5; }"
                     "QListWidget::item:focus { border: 2px solid %6; padding-left: 10px; }")
          .arg(css(look_.backgroundColor.resolved(context)), css(look_.textColor.resolved(context)),
               css(look_.separatorColor.resolved(context)), css(look_.selectionBackgroundColor.resolved(context)),
               css(look_.selectedTextColor.resolved(context)),
               css(context->palette().color(QPalette::Active, QPalette::Highlight))));
  // Must match the row height setDataSource gave the items, or the height computed below would not
  // fit the rows.
  const int rowHeight = static_cast<int>(std::clamp(look_.cellHeight, 20.0, 200.0));
  int width = 200;
  QPoint topLeft(0, 0);
  int maxHeight = 400;
  if (anchor_) {
    width = std::max(anchor_->width(), 160);
    topLeft = anchor_->mapToGlobal(offset_);
    const QWidget* window = anchor_->window();
    const int windowBottom = window->mapToGlobal(QPoint(0, window->height())).y();
    // Room from the list's top to 8 pixels above the window's bottom, but never less than one row.
    maxHeight = std::max(rowHeight, windowBottom - topLeft.y() - 8);
  }
  // Three rows of 44 need 3 * 44 + 2 = 134 pixels; with only 100 pixels of room the list is 100
  // high and scrolls. Without an anchor it is 200 wide at the global origin and at most 400 high.
  const int height = std::min(static_cast<int>(items_.size()) * rowHeight + 2, maxHeight);
  // Even an empty list is one row tall.
  setGeometry(QRect(topLeft, QSize(width, std::max(height, rowHeight))));
  QWidget::show();
  // Focus goes to the list so Up and Down move its current row at once.
  list_->setFocus(Qt::PopupFocusReason);
}

void DropDown::choose(int index) {
  if (index < 0 || index >= items_.size()) return;
  // The action and item are copied before close(), which deletes this widget, so reporting the
  // choice reads no members.
  auto action = action_;
  const QString item = items_[index];
  selected_ = index;
  close();
  if (action) action(index, item);
}

void DropDown::keyPressEvent(QKeyEvent* event) {
  // Escape closes without reporting any choice.
  if (event->key() == Qt::Key_Escape) {
    close();
    return;
  }
  // Enter chooses only when some row is current; otherwise the key goes to the base handler.
  if ((event->key() == Qt::Key_Return || event->key() == Qt::Key_Enter) && list_->currentRow() >= 0) {
    choose(list_->currentRow());
    return;
  }
  QWidget::keyPressEvent(event);
}

}  // namespace nimbrel::platform
