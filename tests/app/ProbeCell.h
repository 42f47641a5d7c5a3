// SPDX-FileCopyrightText: 2026 The Nimbrel developers
// SPDX-License-Identifier: Apache-2.0

#pragma once

#include <QLabel>

#include "nimbrel/platform/TableView.h"

namespace nimbrel {
class TapAndCopyLabel;
}

// A table cell built from its test form, ProbeCell.ui.
class ProbeCell : public nimbrel::platform::TableViewCell {
  Q_OBJECT

 public:
  explicit ProbeCell(QWidget* parent = nullptr);

  nimbrel::TapAndCopyLabel* numberLabel = nullptr;
  QLabel* messageLabel = nullptr;
  int reuses = 0;
  void prepareForReuse() override { ++reuses; }
};
