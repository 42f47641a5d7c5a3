// SPDX-FileCopyrightText: 2026 The Nimbrel developers
// SPDX-License-Identifier: Apache-2.0

#include "nimbrel/platform/Pasteboard.h"

#include <QClipboard>
#include <QGuiApplication>
#include <QMimeData>

namespace nimbrel::platform {

Pasteboard& Pasteboard::general() {
  // A function-local static, created on the first call and shared by every caller.
  static Pasteboard pasteboard;
  return pasteboard;
}

std::optional<QString> Pasteboard::string() const {
  QClipboard* clipboard = QGuiApplication::clipboard();
  if (clipboard == nullptr) return std::nullopt;
  const QMimeData* data = clipboard->mimeData();
  // No value is returned when there is no clipboard or it holds no text.
  if (data == nullptr || !data->hasText()) return std::nullopt;
  return data->text();
}

void Pasteboard::setString(const std::optional<QString>& text) {
  QClipboard* clipboard = QGuiApplication::clipboard();
  if (clipboard == nullptr) return;
  // An empty optional clears the clipboard, while an empty string is set as text.
  if (text)
    clipboard->setText(*text);
  else
    clipboard->clear();
}

}  // namespace nimbrel::platform
