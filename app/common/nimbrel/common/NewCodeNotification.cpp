// SPDX-FileCopyrightText: 2026 The Nimbrel developers
// SPDX-License-Identifier: Apache-2.0

#include "nimbrel/common/NewCodeNotification.h"

#include <QWidget>

#include "nimbrel/platform/DesktopNotifications.h"
#include "nimbrel/platform/Localization.h"

namespace nimbrel {

bool announceNewCode(const QWidget* screenView, const QString& code, const QString& from, const QString& to) {
  if (code.isEmpty() || screenView == nullptr) return false;
  const QWidget* window = screenView->window();
  if (window != nullptr && window->isActiveWindow()) return false;
  platform::DesktopNotifications::Notification notification;
  notification.summary = platform::localized("code_notification_title").arg(code);
  notification.body = platform::localized("code_notification_body").arg(from, to);
  platform::DesktopNotifications::notify(notification);
  return true;
}

}  // namespace nimbrel
