// SPDX-FileCopyrightText: 2026 The Nimbrel developers
// SPDX-License-Identifier: Apache-2.0

#pragma once

#include <QLabel>
#include <QWidget>
#include <vector>

#include "nimbrel/common/Theme.h"
#include "tolvane/sources/SourceStatus.h"

namespace nimbrel {

// The settings' "Sources": each number source with a status dot (green: its last load worked,
// red: it failed, grey: not asked yet) and the reason in words.
class SourcesStatusView : public QWidget, public Themeable {
  Q_OBJECT

 public:
  enum class State { unknown, working, down };

  explicit SourcesStatusView(QWidget* parent = nullptr);

  void setStatuses(const std::vector<tolvane::SourceStatus>& statuses);

  static State stateOf(const tolvane::SourceStatus& status);
  // "Working, last answered 13.12.26, 22:50", "Not working since ...: the site answered with an error (HTTP status
  // 503)".
  static QString reason(const tolvane::SourceStatus& status);

  // The rows shown: the source's name and reason labels, in order.
  struct Row {
    QWidget* dot;
    QLabel* name;
    QLabel* reason;
    State state;
  };
  const std::vector<Row>& rows() const { return rows_; }

  void apply(const Theme& theme) override;

 private:
  std::vector<Row> rows_;
  Theme theme_;
};

}  // namespace nimbrel
