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
// red: it failed, grey: not asked yet, blue: being asked now) and the reason in words, wrapped
// under the source's name; the technical cause of a failure is the reason's tooltip.
class SourcesStatusView : public QWidget, public Themeable {
  Q_OBJECT

 public:
  enum class State { unknown, working, down, loading };

  explicit SourcesStatusView(QWidget* parent = nullptr);

  // The sources with their statuses; those in `loading` are being asked now. Rows of the same
  // sources are updated in place.
  void setStatuses(const std::vector<tolvane::SourceStatus>& statuses,
                   const std::vector<tolvane::ServerType>& loading = {});

  static State stateOf(const tolvane::SourceStatus& status);
  // "Working, last answered 13.12.26, 22:50", "Not working since ...: no answer in time".
  static QString reason(const tolvane::SourceStatus& status);
  // What the source's last failure said, as the load reported it ("HTTP status 503"); empty
  // when it is not down or its failure says no more than the reason.
  static QString detail(const tolvane::SourceStatus& status);

  // The rows shown: the source's name and reason labels, in order.
  struct Row {
    tolvane::ServerType source;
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
