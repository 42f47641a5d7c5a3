// SPDX-FileCopyrightText: 2026 The Nimbrel developers
// SPDX-License-Identifier: Apache-2.0

#pragma once

#include <QFont>
#include <QPoint>
#include <QPointer>
#include <QStringList>
#include <QWidget>
#include <functional>

#include "nimbrel/platform/Color.h"

class QListWidget;

namespace nimbrel::platform {

// A list that drops down from an anchor view. Create it with `new DropDown(anchor)`, fill it
// and show it: it deletes itself when closed (a choice, Escape, or a click elsewhere). Rows are
// chosen by touch, click, or Up/Down and Enter.
class DropDown : public QWidget {
  Q_OBJECT

 public:
  // The look of every list created after it is set.
  struct Appearance {
    Color textColor = Color::black();
    Color selectedTextColor = Color::white();
    QFont textFont;
    Color backgroundColor = Color::white();
    Color selectionBackgroundColor = Color::blue();
    double cellHeight = 44;
    Color separatorColor = Color::lightGray();
  };
  static Appearance& appearance();

  // Lists shown while the on-screen keyboard is up stay above it. Desktop keyboards cover
  // nothing, so listening only has to be switched on once at start-up.
  static void startListeningToKeyboard();
  static bool isListeningToKeyboard();

  explicit DropDown(QWidget* anchor);

  void setDataSource(const QStringList& items);
  const QStringList& dataSource() const { return items_; }
  // Where the list's top-left corner goes, relative to the anchor's top-left corner.
  void setBottomOffset(const QPoint& offset) { offset_ = offset; }
  const QPoint& bottomOffset() const { return offset_; }
  void setSelectionAction(std::function<void(int index, const QString& item)> action) { action_ = std::move(action); }
  // The row shown as selected (no value: none).
  void selectRow(int index);
  QWidget* anchorView() const { return anchor_; }

  void show();
  // What choosing a row does: closes the list and reports the choice.
  void choose(int index);

 protected:
  void keyPressEvent(QKeyEvent* event) override;

 private:
  QPointer<QWidget> anchor_;
  QStringList items_;
  QPoint offset_;
  std::function<void(int, const QString&)> action_;
  QListWidget* list_ = nullptr;
  Appearance look_;
  int selected_ = -1;
};

}  // namespace nimbrel::platform
