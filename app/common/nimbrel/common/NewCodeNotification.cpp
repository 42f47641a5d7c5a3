// SPDX-FileCopyrightText: 2026 The Nimbrel developers
// SPDX-License-Identifier: Apache-2.0

#include "nimbrel/common/NewCodeNotification.h"

#include <QWidget>

#include "nimbrel/platform/DesktopNotifications.h"
#include "nimbrel/platform/Localization.h"
#include "nimbrel/platform/Pasteboard.h"
#include "tolvane/platform/PreferencesStore.h"

namespace nimbrel {

bool NewCodeCopying::automatic() {
  // A missing preference reads as false, so automatic copying stays off until setAutomatic stores
  // true.
  return tolvane::platform::PreferencesStore::standard()->boolForKey(kAutomaticKey).value_or(false);
}

void NewCodeCopying::setAutomatic(bool on) {
  tolvane::platform::PreferencesStore::standard()->setBool(kAutomaticKey, on);
}

bool announceNewCode(const QWidget* screenView, const QString& code, const QString& from, const QString& to) {
  // With an empty code or no screen, nothing is copied and no notification goes out.
  if (code.isEmpty() || screenView == nullptr) return false;
  const bool copied = NewCodeCopying::automatic();
  // Copying comes before the window check, so with the setting on the code reaches the clipboard
  // even when the window is in front and no notification follows.
  if (copied) platform::Pasteboard::general().setString(code);
  const QWidget* window = screenView->window();
  // window() is the top-level widget holding the screen; while it is active the user already sees
  // the message, so nothing is announced.
  if (window != nullptr && window->isActiveWindow()) return false;
  platform::DesktopNotifications::Notification notification;
  notification.summary =
      platform::localized(copied ? "code_notification_copied_title" : "code_notification_title").arg(code);
  notification.body = platform::localized("code_notification_body").arg(from, to);
  // The copy action is offered only when the code is not already on the clipboard; the lambda
  // holds its own copy of the code, so the action still works after this function returns.
  if (!copied) {
    notification.actions.push_back({QString::fromLatin1(kCopyCodeActionKey),
                                    platform::localized("code_notification_copy"),
                                    [code] { platform::Pasteboard::general().setString(code); }});
  }
  platform::DesktopNotifications::notify(notification);
  return true;
}

}  // namespace nimbrel
