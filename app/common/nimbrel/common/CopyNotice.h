// SPDX-FileCopyrightText: 2026 The Nimbrel developers
// SPDX-License-Identifier: Apache-2.0

#pragma once

#include <QString>
#include <memory>

class QWidget;

namespace nimbrel {

namespace platform {
class AlertController;
class ScreenController;
}  // namespace platform

// How long the notice after a copy stays.
inline constexpr double kCopyNoticeDuration = 1.0;

// The short notice that something went to the clipboard ("Number copied", "Code copied"),
// presented from `screen` next to `anchor` and dismissed after kCopyNoticeDuration.
// Returns the notice (kept alive until it is dismissed).
std::shared_ptr<platform::AlertController> showCopyNotice(platform::ScreenController& screen, QWidget* anchor,
                                                          const QString& text);

}  // namespace nimbrel
