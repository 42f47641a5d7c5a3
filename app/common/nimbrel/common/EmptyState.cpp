// SPDX-FileCopyrightText: 2026 The Nimbrel developers
// SPDX-License-Identifier: Apache-2.0

#include "nimbrel/common/EmptyState.h"

#include <QFont>
#include <QLabel>

#include "nimbrel/common/Theme.h"
#include "nimbrel/platform/Styling.h"

namespace nimbrel {

void showEmptyState(platform::TableView& table, const QString& caption, const QString& detail) {
  auto* label = new QLabel(caption);
  label->setObjectName(QStringLiteral("emptyStateLabel"));
  label->setTextFormat(Qt::PlainText);
  label->setToolTip(detail);
  platform::setTextColor(label, currentThemeProvider()->theme().fontColor);
  label->setWordWrap(true);
  label->setAlignment(Qt::AlignCenter);
  label->setContentsMargins(24, 0, 24, 0);
  QFont font = label->font();
  font.setPixelSize(20);
  label->setFont(font);
  label->adjustSize();
  table.setBackgroundView(label);
  table.setSeparatorStyle(platform::TableView::SeparatorStyle::none);
}

}  // namespace nimbrel
