// SPDX-FileCopyrightText: 2026 The Nimbrel developers
// SPDX-License-Identifier: Apache-2.0

#include "nimbrel/platform/DesktopNotifications.h"

#include <QCoreApplication>
#include <QDBusMessage>
#include <QDBusPendingCallWatcher>
#include <QDBusPendingReply>
#include <QStringList>
#include <QVariantMap>

namespace nimbrel::platform {

namespace {
std::optional<QDBusConnection>& testConnection() {
  static std::optional<QDBusConnection> connection;
  return connection;
}
}  // namespace

QDBusConnection DesktopNotifications::connection() {
  if (testConnection()) return *testConnection();
  return QDBusConnection::sessionBus();
}

void DesktopNotifications::setConnectionForTesting(std::optional<QDBusConnection> connection) {
  testConnection() = std::move(connection);
}

void DesktopNotifications::notify(const Notification& notification, std::function<void(std::optional<uint>)> done) {
  QDBusConnection bus = connection();
  if (!bus.isConnected()) {
    if (done) done(std::nullopt);
    return;
  }
  QDBusMessage call = QDBusMessage::createMethodCall(
      QStringLiteral("org.freedesktop.Notifications"), QStringLiteral("/org/freedesktop/Notifications"),
      QStringLiteral("org.freedesktop.Notifications"), QStringLiteral("Notify"));
  QVariantMap hints;
  hints.insert(QStringLiteral("desktop-entry"), QStringLiteral("org.nimbrel.Nimbrel"));
  hints.insert(QStringLiteral("category"), QStringLiteral("im.received"));
  call << QStringLiteral("Nimbrel") << uint(0) << QStringLiteral("org.nimbrel.Nimbrel") << notification.summary
       << notification.body << QStringList() << hints << notification.expireMilliseconds;
  auto* watcher = new QDBusPendingCallWatcher(bus.asyncCall(call, 5000), QCoreApplication::instance());
  QObject::connect(watcher, &QDBusPendingCallWatcher::finished, watcher,
                   [done = std::move(done)](QDBusPendingCallWatcher* w) {
                     QDBusPendingReply<uint> reply = *w;
                     if (done) done(reply.isError() ? std::nullopt : std::optional<uint>(reply.value()));
                     w->deleteLater();
                   });
}

}  // namespace nimbrel::platform
