// SPDX-FileCopyrightText: 2026 The Nimbrel developers
// SPDX-License-Identifier: Apache-2.0

#pragma once

#include <QDBusConnection>
#include <QString>
#include <functional>
#include <optional>
#include <utility>
#include <vector>

namespace nimbrel::platform {

// Notifications on the desktop through the freedesktop notification service
// (org.freedesktop.Notifications on the session bus). Sending never blocks: the calls go out
// (the service's capabilities, then the notification) and the answer, if any, comes back on the
// main thread.
class DesktopNotifications {
 public:
  struct Action {
    QString key;    // what the service hands back when the user chooses it
    QString label;  // the button's text
    std::function<void()> invoked;
  };
  struct Notification {
    QString summary;
    QString body;                 // plain text: escaped for a service that reads markup in the body
    int expireMilliseconds = -1;  // -1: the service decides
    // Buttons of the notification, offered where the service shows actions. An action runs on
    // the main thread when the service reports it for this notification, and at most until the
    // notification is closed.
    std::vector<Action> actions;
  };

  // Sends the notification; `done` (optional) hears whether the service took it and the id it gave.
  static void notify(const Notification& notification, std::function<void(std::optional<uint> id)> done = nullptr);

  // The bus the notifications go to: the session bus unless a test hands in a private one.
  static QDBusConnection connection();
  static void setConnectionForTesting(std::optional<QDBusConnection> connection);
};

}  // namespace nimbrel::platform
