// SPDX-FileCopyrightText: 2026 The Nimbrel developers
// SPDX-License-Identifier: Apache-2.0

#include "nimbrel/platform/DesktopNotifications.h"

#include <QCoreApplication>
#include <QDBusContext>
#include <QDBusMessage>
#include <QDBusPendingCallWatcher>
#include <QDBusPendingReply>
#include <QHash>
#include <QObject>
#include <QStringList>
#include <QVariantMap>
#include <deque>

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

void forgetNotificationBuses();

void DesktopNotifications::setConnectionForTesting(std::optional<QDBusConnection> connection) {
  forgetNotificationBuses();
  testConnection() = std::move(connection);
}

namespace {

const QString kService = QStringLiteral("org.freedesktop.Notifications");
const QString kPath = QStringLiteral("/org/freedesktop/Notifications");

// The actions of the notifications sent over one bus, by the id the service gave them. Only the
// service's signals reach it (the bus matches them to the owner of the service's name), and only
// an action of a notification of ours runs: another program's is not ours to answer.
class NotificationActions : public QObject, protected QDBusContext {
  Q_OBJECT

 public:
  // The actions of the notifications sent over `bus`, listening from the first use on.
  static NotificationActions& of(QDBusConnection bus) {
    NotificationActions* actions = nullptr;
    for (const auto& listening : registry()) {
      if (listening.bus.internalPointer() == bus.internalPointer()) actions = listening.actions;
    }
    if (actions == nullptr) {
      // Never deleted: undoing the bus's signal match needs a bus that may be gone by then.
      actions = new NotificationActions(nullptr);
      registry().push_back({bus, actions});
      // Any sender here: each signal is checked against the service that showed the notification.
      bus.connect(QString(), kPath, kService, QStringLiteral("ActionInvoked"), actions,
                  SLOT(actionInvoked(uint, QString)));
      bus.connect(QString(), kPath, kService, QStringLiteral("NotificationClosed"), actions,
                  SLOT(notificationClosed(uint, uint)));
    }
    return *actions;
  }

  // Another bus from now on: the earlier ones are listened to no more.
  static void forgetBuses() {
    for (auto& listening : registry()) listening.actions->pending_.clear();
    registry().clear();
  }

  // `owner`: the unique bus name of the service that showed notification `id`.
  void add(uint id, const QString& owner, std::vector<DesktopNotifications::Action> actions) {
    if (actions.empty() || owner.isEmpty()) return;
    if (!pending_.contains(id)) order_.push_back(id);
    pending_.insert(id, {owner, std::move(actions)});
    // A service that never says its notifications closed does not make this grow.
    while (order_.size() > kMostKept) {
      pending_.remove(order_.front());
      order_.pop_front();
    }
  }

 public slots:
  void actionInvoked(uint id, const QString& actionKey) {
    const auto found = pending_.constFind(id);
    if (found == pending_.constEnd() || !fromOwner(found->owner)) return;
    for (const auto& action : found->actions) {
      if (action.key != actionKey || !action.invoked) continue;
      // A copy: the action may send another notification, which changes the table.
      const auto invoked = action.invoked;
      invoked();
      return;
    }
  }
  void notificationClosed(uint id, uint) {
    const auto found = pending_.constFind(id);
    if (found == pending_.constEnd() || !fromOwner(found->owner)) return;
    pending_.remove(id);
    std::erase(order_, id);
  }

 private:
  using QObject::QObject;
  static constexpr std::size_t kMostKept = 64;
  // One per connection (a unique name alone could come again from another bus).
  struct Listening {
    QDBusConnection bus{QString()};
    NotificationActions* actions = nullptr;
  };
  static std::vector<Listening>& registry() {
    static std::vector<Listening> listening;
    return listening;
  }

  struct Shown {
    QString owner;
    std::vector<DesktopNotifications::Action> actions;
  };
  // The signal being handled comes from the service that showed the notification.
  bool fromOwner(const QString& owner) const { return calledFromDBus() && message().service() == owner; }

  QHash<uint, Shown> pending_;
  std::deque<uint> order_;
};

}  // namespace

void forgetNotificationBuses() { NotificationActions::forgetBuses(); }

namespace {

// The body as the service reads it: escaped where it reads markup, so that a sender or an address
// is shown as written and never becomes a link, an image or formatting.
void send(QDBusConnection bus, const DesktopNotifications::Notification& notification, bool bodyMarkup,
          bool withActions, std::function<void(std::optional<uint>)> done) {
  QDBusMessage call = QDBusMessage::createMethodCall(kService, kPath, kService, QStringLiteral("Notify"));
  QVariantMap hints;
  hints.insert(QStringLiteral("desktop-entry"), QStringLiteral("org.nimbrel.Nimbrel"));
  hints.insert(QStringLiteral("category"), QStringLiteral("im.received"));
  const QString body = bodyMarkup ? notification.body.toHtmlEscaped() : notification.body;
  // Pairs of key and label, as the service reads them.
  QStringList actions;
  std::vector<DesktopNotifications::Action> offered;
  if (withActions) {
    for (const auto& action : notification.actions) {
      actions << action.key << action.label;
      offered.push_back(action);
    }
    // Listening before the notification can be shown, so that no choice goes unheard.
    if (!offered.empty()) NotificationActions::of(bus);
  }
  call << QStringLiteral("Nimbrel") << uint(0) << QStringLiteral("org.nimbrel.Nimbrel") << notification.summary << body
       << actions << hints << notification.expireMilliseconds;
  auto* watcher = new QDBusPendingCallWatcher(bus.asyncCall(call, 5000), QCoreApplication::instance());
  QObject::connect(watcher, &QDBusPendingCallWatcher::finished, watcher,
                   [bus, offered = std::move(offered), done = std::move(done)](QDBusPendingCallWatcher* w) mutable {
                     QDBusPendingReply<uint> reply = *w;
                     if (!reply.isError()) {
                       NotificationActions::of(bus).add(reply.value(), w->reply().service(), std::move(offered));
                     }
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
  // Actions go to a service that offers them (or does not say).
  QDBusMessage ask = QDBusMessage::createMethodCall(kService, kPath, kService, QStringLiteral("GetCapabilities"));
  auto* watcher = new QDBusPendingCallWatcher(bus.asyncCall(ask, 5000), QCoreApplication::instance());
  QObject::connect(
      watcher, &QDBusPendingCallWatcher::finished, watcher,
      [bus, notification, done = std::move(done)](QDBusPendingCallWatcher* w) mutable {
        QDBusPendingReply<QStringList> capabilities = *w;
        const bool markup = capabilities.isError() || capabilities.value().contains(QStringLiteral("body-markup"));
        const bool actions = capabilities.isError() || capabilities.value().contains(QStringLiteral("actions"));
        send(bus, notification, markup, actions, std::move(done));
        w->deleteLater();
      });
}

}  // namespace nimbrel::platform

#include "DesktopNotifications.moc"
