// SPDX-FileCopyrightText: 2026 The Nimbrel developers
// SPDX-License-Identifier: Apache-2.0

#pragma once

#include <QLabel>
#include <QPointer>
#include <QString>

#include "nimbrel/platform/TableView.h"

namespace nimbrel {

// The line above a list's rows that says why its last reload failed while the rows it showed
// before stay below it. It is the table's header; a list without rows says the same through its
// empty state instead. Owned by the screen: the table only shows it.
class LoadFailureLine {
 public:
  LoadFailureLine() = default;
  LoadFailureLine(const LoadFailureLine&) = delete;
  LoadFailureLine& operator=(const LoadFailureLine&) = delete;
  // The table hands the line back without a parent when it goes with the screen's view, so the
  // line is deleted here, wherever it is.
  ~LoadFailureLine();

  // What the line says; empty when the last reload did not fail. The detail (what the library
  // said) is the line's tooltip.
  void setText(const QString& text, const QString& detail = {}) {
    text_ = text;
    detail_ = detail;
  }
  const QString& text() const { return text_; }
  const QString& detail() const { return detail_; }
  bool failed() const { return !text_.isEmpty(); }

  // For TableViewDelegate::viewForHeader and heightForHeader: the line (made on first use as a
  // child of `parent`) while it has something to say and the table shows rows, else none.
  QWidget* header(platform::TableView& table, QWidget* parent);
  double headerHeight(platform::TableView& table, QWidget* parent);

  // The label, once made (tests read it).
  QLabel* label() const { return label_; }

 private:
  QString text_;
  QString detail_;
  QPointer<QLabel> label_;
};

}  // namespace nimbrel
