#pragma once

#include "nimbrel/platform/TableView.h"

// The cell of the test layout file ProbeCell.ui.
class ProbeCell : public nimbrel::platform::TableViewCell {
  Q_OBJECT

 public:
  using TableViewCell::TableViewCell;
  int reuses = 0;
  void prepareForReuse() override { ++reuses; }
};
