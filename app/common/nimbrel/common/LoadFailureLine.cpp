// SPDX-FileCopyrightText: 2026 The Nimbrel developers
// SPDX-License-Identifier: Apache-2.0

#include "nimbrel/common/LoadFailureLine.h"

#include "nimbrel/common/Theme.h"
#include "nimbrel/platform/Styling.h"

namespace nimbrel {

// delete on the QPointer's data is a no-op if the label was already destroyed elsewhere.
LoadFailureLine::~LoadFailureLine() { delete label_.data(); }

QWidget* LoadFailureLine::header(platform::TableView& table, QWidget* parent) {
  // The label is made once, hidden, on first use; the table decides when it shows.
  if (!label_) {
    label_ = new QLabel(parent);
    label_->setObjectName(QStringLiteral("unreachableLine"));
    label_->setTextFormat(Qt::PlainText);
    label_->setWordWrap(true);
    label_->setAlignment(Qt::AlignCenter);
    label_->setContentsMargins(16, 8, 16, 0);
    label_->hide();
  }
  // Text, tooltip and colour are set on every call, so new failures and theme changes appear.
  label_->setText(text_);
  label_->setToolTip(detail_);
  platform::setTextColor(label_, currentThemeProvider()->theme().fontColor);
  // Without rows the empty state says it instead.
  const bool shown = failed() && table.backgroundView() == nullptr;
  return shown ? label_.data() : nullptr;
}

double LoadFailureLine::headerHeight(platform::TableView& table, QWidget* parent) {
  if (header(table, parent) == nullptr) return 0;
  // The height is the wrapped label at the viewport width, and 0 while the line is not shown.
  return label_->heightForWidth(table.viewport()->width());
}

}  // namespace nimbrel
