// SPDX-FileCopyrightText: 2026 The Nimbrel developers
// SPDX-License-Identifier: Apache-2.0

#include "nimbrel/common/NewMark.h"

#include <QBoxLayout>

#include "nimbrel/platform/Localization.h"

namespace nimbrel {

QLabel* makeNewMark(QWidget* parent) {
  // The parent owns the label. It starts hidden, and a cell shows it for a new message.
  auto* mark = new QLabel(platform::localized("new_message_mark"), parent);
  mark->setObjectName(QStringLiteral("newMark"));
  mark->setTextFormat(Qt::PlainText);
  QFont font = mark->font();
  font.setPointSize(9);
  font.setBold(true);
  mark->setFont(font);
  // A fixed size policy keeps the mark at the width of its text, so the title beside it gets the
  // spare room.
  mark->setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Fixed);
  mark->setVisible(false);
  return mark;
}

void styleNewMark(QLabel* mark, const Theme& theme) {
  // A null mark is ignored.
  if (mark == nullptr) return;
  // The accent of the refresh indicator; white text reads on it in both themes.
  const bool dark = theme.type == Theme::Type::dark;
  const QString fill = dark ? QStringLiteral("#e0457f") : QStringLiteral("#d92b7a");
  // The selector matches the object name set in makeNewMark, so only the mark itself takes this
  // style.
  mark->setStyleSheet(
      QStringLiteral("QLabel#newMark { background: %1; color: white; border-radius: 7px; padding: 1px 6px; }")
          .arg(fill));
}

void placeBesideTitle(QBoxLayout& layout, QLabel* title, QLabel* newMark, QWidget* codeChip) {
  // indexOf gives -1 when the title is not in this layout; the row then goes in first, at index 0.
  const int index = layout.indexOf(title);
  auto* row = new QHBoxLayout();
  row->setSpacing(8);
  row->setContentsMargins(0, 0, 0, 0);
  // The title leaves the outer layout before it joins the row, so only one layout holds it.
  layout.removeWidget(title);
  row->addWidget(newMark, 0, Qt::AlignVCenter);
  // Stretch 1 gives the title the width left between the mark and the chip, which keep their own
  // size.
  row->addWidget(title, 1);
  row->addWidget(codeChip, 0, Qt::AlignVCenter);
  layout.insertLayout(index < 0 ? 0 : index, row);
}

}  // namespace nimbrel
