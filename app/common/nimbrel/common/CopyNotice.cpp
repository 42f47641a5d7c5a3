// SPDX-FileCopyrightText: 2026 The Nimbrel developers
// SPDX-License-Identifier: Apache-2.0

#include "nimbrel/common/CopyNotice.h"

#include "nimbrel/platform/AlertController.h"
#include "nimbrel/platform/MainQueue.h"
#include "nimbrel/platform/ScreenController.h"

namespace nimbrel {

std::shared_ptr<platform::AlertController> showCopyNotice(platform::ScreenController& screen, QWidget* anchor,
                                                          const QString& text) {
  auto notice = platform::AlertController::make(std::nullopt, text, platform::AlertController::Style::actionSheet);
  notice->setSourceView(anchor);
  screen.present(notice, true);
  // The task keeps the notice alive until it has run.
  platform::MainQueue::asyncAfter(kCopyNoticeDuration, [notice] { notice->dismiss(true); });
  return notice;
}

}  // namespace nimbrel
