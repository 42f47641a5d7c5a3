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

namespace {

// The body as the service reads it: escaped where it reads markup, so that a sender or an address
// is shown as written and never becomes a link, an image or formatting.
void send(QDBusConnection bus, const DesktopNotifications::Notification& notification, bool bodyMarkup,
          std::function<void(std::optional<uint>)> done) {
  QDBusMessage call = QDBusMessage::createMethodCall(
      QStringLiteral("org.freedesktop.Notifications"), QStringLiteral("/org/freedesktop/Notifications"),
      QStringLiteral("org.freedesktop.Notifications"), QStringLiteral("Notify"));
  QVariantMap hints;
  hints.insert(QStringLiteral("desktop-entry"), QStringLiteral("org.nimbrel.Nimbrel"));
  hints.insert(QStringLiteral("category"), QStringLiteral("im.received"));
  const QString body = bodyMarkup ? notification.body.toHtmlEscaped() : notification.body;
  call << QStringLiteral("Nimbrel") << uint(0) << QStringLiteral("org.nimbrel.Nimbrel") << notification.summary << body
       << QStringList() << hints << notification.expireMilliseconds;
  auto* watcher = new QDBusPendingCallWatcher(bus.asyncCall(call, 5000), QCoreApplication::instance());
  QObject::connect(watcher, &QDBusPendingCallWatcher::finished, watcher,
                   [done = std::move(done)](QDBusPendingCallWatcher* w) {
                     QDBusPendingReply<uint> reply = *w;
                     if (done) done(reply.isError() ? std::nullopt : std::optional<uint>(reply.value()));
                     w->deleteLater();
                   });
}

}  // namespace

void DesktopNotifications::notify(const Notification& notification, std::function<void(std::optional<uint>)> done) {
  QDBusConnection bus = connection();
  if (!bus.isConnected()) {
    if (done) done(std::nullopt);
    return;
  }
  // Whether the service reads markup in the body decides how the body is written; a service
  // that does not say is taken to read it (escaped text is never taken for markup).
  QDBusMessage ask = QDBusMessage::createMethodCall(
      QStringLiteral("org.freedesktop.Notifications"), QStringLiteral("/org/freedesktop/Notifications"),
      QStringLiteral("org.freedesktop.Notifications"), QStringLiteral("GetCapabilities"));
  auto* watcher = new QDBusPendingCallWatcher(bus.asyncCall(ask, 5000), QCoreApplication::instance());
  QObject::connect(watcher, &QDBusPendingCallWatcher::finished, watcher,
                   [bus, notification, done = std::move(done)](QDBusPendingCallWatcher* w) mutable {
                     QDBusPendingReply<QStringList> capabilities = *w;
                     const bool markup =
                         capabilities.isError() || capabilities.value().contains(QStringLiteral("body-markup"));
                     send(bus, notification, markup, std::move(done));
                     w->deleteLater();
                   });
}

}  // namespace nimbrel::platform
