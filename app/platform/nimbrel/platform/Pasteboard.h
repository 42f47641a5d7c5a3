// SPDX-FileCopyrightText: 2026 The Nimbrel developers
// SPDX-License-Identifier: Apache-2.0

#pragma once

#include <QString>
#include <optional>

namespace nimbrel::platform {

// The system clipboard.
class Pasteboard {
 public:
  static Pasteboard& general();
  std::optional<QString> string() const;
  // No value empties the clipboard.
  void setString(const std::optional<QString>& text);
};

}  // namespace nimbrel::platform
