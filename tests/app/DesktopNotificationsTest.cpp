// SPDX-FileCopyrightText: 2026 The Nimbrel developers
// SPDX-License-Identifier: Apache-2.0

// The desktop notification of a new code, sent to a fake notification service on a private
// D-Bus bus that the test starts itself (never the user's session bus).
#include <gtest/gtest.h>

#include <QDBusConnection>
#include <QDBusError>
#include <QDBusMessage>
#include <QDBusPendingCallWatcher>
#include <QFile>
#include <QProcess>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QVariantMap>
#include <QWidget>

#include "AppTestSupport.h"
#include "nimbrel/common/NewCodeNotification.h"
#include "nimbrel/platform/DesktopNotifications.h"
#include "nimbrel/platform/Localization.h"
#include "nimbrel/platform/Pasteboard.h"
#include "tolvane/platform/PreferencesStore.h"

namespace nimbrel {
namespace {

using namespace std::chrono_literals;

// org.freedesktop.Notifications as a desktop offers it, keeping what it was asked to show.
class FakeNotificationService : public QObject {
  Q_OBJECT
  Q_CLASSINFO("D-Bus Interface", "org.freedesktop.Notifications")

 public:
  struct Shown {
    QString appName, summary, body;
    QStringList actions;
    int timeout = 0;
  };
  std::vector<Shown> shown;
  QStringList capabilities{QStringLiteral("body")};

 public slots:
  uint Notify(const QString& appName, uint, const QString&, const QString& summary, const QString& body,
              const QStringList& actions, const QVariantMap&, int timeout) {
    shown.push_back({appName, summary, body, actions, timeout});
    return static_cast<uint>(shown.size());
  }
  QStringList GetCapabilities() { return capabilities; }
};

// A bus daemon of its own, with nothing on it that could be started on demand.
class PrivateBus {
 public:
  PrivateBus() {
    const QString config = dir_.filePath(QStringLiteral("bus.conf"));
    QFile file(config);
    if (!file.open(QIODevice::WriteOnly)) return;
    file.write(QStringLiteral("<!DOCTYPE busconfig PUBLIC \"-//freedesktop//DTD D-Bus Bus Configuration 1.0//EN\" "
                              "\"http://www.freedesktop.org/standards/dbus/1.0/busconfig.dtd\">"
                              "<busconfig><type>session</type><listen>unix:dir=%1</listen>"
                              "<policy context=\"default\"><allow send_destination=\"*\"/><allow own=\"*\"/>"
                              "<allow receive_sender=\"*\"/></policy></busconfig>")
                   .arg(dir_.path())
                   .toUtf8());
    file.close();
    daemon_.start(QStringLiteral("dbus-daemon"), {QStringLiteral("--config-file=") + config, QStringLiteral("--nofork"),
                                                  QStringLiteral("--print-address")});
    if (!daemon_.waitForStarted(10000)) return;
    test::processEventsUntil([&] { return daemon_.canReadLine() || daemon_.state() != QProcess::Running; }, 10s);
    address_ = QString::fromUtf8(daemon_.readLine()).trimmed();
  }
  ~PrivateBus() {
    QDBusConnection::disconnectFromBus(QStringLiteral("nimbrel-test-service"));
    QDBusConnection::disconnectFromBus(QStringLiteral("nimbrel-test-app"));
    QDBusConnection::disconnectFromBus(QStringLiteral("nimbrel-test-stranger"));
    daemon_.terminate();
    daemon_.waitForFinished(5000);
  }
  const QString& address() const { return address_; }

 private:
  QTemporaryDir dir_;
  QProcess daemon_;
  QString address_;
};

struct NotificationFixture : ::testing::Test {
  void SetUp() override {
    if (QStandardPaths::findExecutable(QStringLiteral("dbus-daemon")).isEmpty()) GTEST_SKIP() << "no dbus-daemon";
    ASSERT_FALSE(bus.address().isEmpty());
    app = QDBusConnection::connectToBus(bus.address(), QStringLiteral("nimbrel-test-app"));
    ASSERT_TRUE(app.isConnected()) << app.lastError().message().toStdString();
    platform::DesktopNotifications::setConnectionForTesting(app);
  }
  void TearDown() override { platform::DesktopNotifications::setConnectionForTesting(std::nullopt); }

  void startService() {
    service = QDBusConnection::connectToBus(bus.address(), QStringLiteral("nimbrel-test-service"));
    ASSERT_TRUE(service.registerObject(QStringLiteral("/org/freedesktop/Notifications"), &fake,
                                       QDBusConnection::ExportAllSlots));
    ASSERT_TRUE(service.registerService(QStringLiteral("org.freedesktop.Notifications")));
  }

  // The service reports that the user chose an action of notification `id`; `from` is the
  // connection the signal goes out on (the service's own, or another program's).
  static void sendActionInvoked(QDBusConnection from, uint id, const QString& key) {
    QDBusMessage signal =
        QDBusMessage::createSignal(QStringLiteral("/org/freedesktop/Notifications"),
                                   QStringLiteral("org.freedesktop.Notifications"), QStringLiteral("ActionInvoked"));
    signal << id << key;
    ASSERT_TRUE(from.send(signal));
  }
  // Waits until everything `from` sent to the application before has been handled there: the
  // bus keeps one sender's messages to one receiver in order.
  void drainFrom(QDBusConnection from) {
    QDBusMessage ping = QDBusMessage::createMethodCall(
        app.baseService(), QStringLiteral("/"), QStringLiteral("org.freedesktop.DBus.Peer"), QStringLiteral("Ping"));
    QDBusPendingCallWatcher watcher(from.asyncCall(ping, 5000));
    ASSERT_TRUE(test::processEventsUntil([&] { return watcher.isFinished(); }, 10s));
    test::runPostedWork();
  }

  PrivateBus bus;
  QDBusConnection app{QString()};
  QDBusConnection service{QString()};
  FakeNotificationService fake;
};

TEST_F(NotificationFixture, TheServiceShowsTheNotificationAndAnswersWithItsId) {
  startService();
  std::optional<std::optional<uint>> answer;
  platform::DesktopNotifications::notify(
      {QStringLiteral("Code 482913"), QStringLiteral("From Acme to +49 151 0000"), -1, {}},
      [&](std::optional<uint> id) { answer = id; });
  ASSERT_TRUE(test::processEventsUntil([&] { return answer.has_value(); }, 10s));
  ASSERT_TRUE(answer->has_value());
  EXPECT_EQ(**answer, 1u);
  ASSERT_EQ(fake.shown.size(), 1u);
  EXPECT_EQ(fake.shown[0].appName, QStringLiteral("Nimbrel"));
  EXPECT_EQ(fake.shown[0].summary, QStringLiteral("Code 482913"));
  EXPECT_EQ(fake.shown[0].body, QStringLiteral("From Acme to +49 151 0000"));
}

TEST_F(NotificationFixture, WithoutANotificationServiceTheCallFailsAndNothingHangs) {
  std::optional<std::optional<uint>> answer;
  platform::DesktopNotifications::notify({QStringLiteral("Code 1"), QString(), -1, {}},
                                         [&](std::optional<uint> id) { answer = id; });
  ASSERT_TRUE(test::processEventsUntil([&] { return answer.has_value(); }, 10s));
  EXPECT_FALSE(answer->has_value());
}

TEST_F(NotificationFixture, ANewCodeIsAnnouncedOnlyWhileTheWindowIsNotActive) {
  startService();
  QWidget window;
  window.resize(200, 200);
  window.show();
  window.activateWindow();
  if (test::processEventsUntil([&] { return window.isActiveWindow(); }, 2s)) {
    EXPECT_FALSE(announceNewCode(&window, QStringLiteral("482913"), QStringLiteral("Acme"), QStringLiteral("+1 555")));
  }
  QWidget background;  // never shown: not the active window
  EXPECT_TRUE(announceNewCode(&background, QStringLiteral("482913"), QStringLiteral("Acme"), QStringLiteral("+1 555")));
  ASSERT_TRUE(test::processEventsUntil([&] { return fake.shown.size() == 1; }, 10s));
  EXPECT_EQ(fake.shown[0].summary, platform::localized("code_notification_title").arg(QStringLiteral("482913")));
  EXPECT_TRUE(fake.shown[0].body.contains(QStringLiteral("Acme")));
  EXPECT_TRUE(fake.shown[0].body.contains(QStringLiteral("+1 555")));
}

// A sender is text: shown as written where the service reads markup in the body (escaped), and
// as it is where the service reads plain text.
TEST_F(NotificationFixture, TheBodyIsEscapedForAServiceThatReadsMarkup) {
  const QString from =
      QStringLiteral("Name <a@b.test> <a href=\"https://x.test\">win</a> <img src=\"file:///etc\"> & co");
  const QString to = QStringLiteral("box@mail.test");
  struct Case {
    QStringList capabilities;
    QString fromAsSent;
  };
  const Case cases[] = {
      {{QStringLiteral("body"), QStringLiteral("body-markup"), QStringLiteral("body-hyperlinks")},
       from.toHtmlEscaped()},
      {{QStringLiteral("body"), QStringLiteral("actions")}, from},
      {{}, from},
  };
  startService();
  QWidget background;
  for (const auto& c : cases) {
    fake.shown.clear();
    fake.capabilities = c.capabilities;
    ASSERT_TRUE(announceNewCode(&background, QStringLiteral("482913"), from, to));
    ASSERT_TRUE(test::processEventsUntil([&] { return fake.shown.size() == 1; }, 10s));
    const QString body = fake.shown[0].body;
    EXPECT_EQ(body, platform::localized("code_notification_body").arg(c.fromAsSent, to))
        << c.capabilities.join(QLatin1Char(',')).toStdString();
    if (c.capabilities.contains(QStringLiteral("body-markup"))) {
      EXPECT_FALSE(body.contains(QLatin1Char('<'))) << body.toStdString();
      EXPECT_TRUE(body.contains(QStringLiteral("Name &lt;a@b.test&gt;"))) << body.toStdString();
    }
  }
}

// "Copy code" on the notification puts its code on the clipboard; the service's report of an
// action of another notification, of another action, or a report that does not come from the
// service changes nothing.
TEST_F(NotificationFixture, TheCopyCodeActionCopiesTheCodeOfItsOwnNotificationOnly) {
  NewCodeCopying::setAutomatic(false);
  fake.capabilities = {QStringLiteral("body"), QStringLiteral("actions")};
  startService();
  QWidget background;
  ASSERT_TRUE(announceNewCode(&background, QStringLiteral("482913"), QStringLiteral("Acme"), QStringLiteral("+1 555")));
  ASSERT_TRUE(test::processEventsUntil([&] { return fake.shown.size() == 1; }, 10s));
  EXPECT_EQ(fake.shown[0].actions,
            (QStringList{QString::fromLatin1(kCopyCodeActionKey), platform::localized("code_notification_copy")}));
  EXPECT_EQ(fake.shown[0].summary, platform::localized("code_notification_title").arg(QStringLiteral("482913")));
  const uint ours = 1;  // the fake numbers its notifications from 1

  platform::Pasteboard::general().setString(QStringLiteral("before"));
  auto stranger = QDBusConnection::connectToBus(bus.address(), QStringLiteral("nimbrel-test-stranger"));
  ASSERT_TRUE(stranger.isConnected());
  sendActionInvoked(stranger, ours, QString::fromLatin1(kCopyCodeActionKey));
  drainFrom(stranger);
  sendActionInvoked(service, ours + 1, QString::fromLatin1(kCopyCodeActionKey));
  sendActionInvoked(service, ours, QStringLiteral("default"));
  drainFrom(service);
  EXPECT_EQ(platform::Pasteboard::general().string(), QStringLiteral("before"));

  sendActionInvoked(service, ours, QString::fromLatin1(kCopyCodeActionKey));
  ASSERT_TRUE(test::processEventsUntil(
      [] { return platform::Pasteboard::general().string() == QStringLiteral("482913"); }, 10s));

  // A service that shows no actions is offered none.
  fake.capabilities = {QStringLiteral("body")};
  ASSERT_TRUE(announceNewCode(&background, QStringLiteral("777111"), QStringLiteral("Acme"), QStringLiteral("+1 555")));
  ASSERT_TRUE(test::processEventsUntil([&] { return fake.shown.size() == 2; }, 10s));
  EXPECT_TRUE(fake.shown[1].actions.isEmpty());
}

// With automatic copying on, every new code goes to the clipboard as it arrives, also while the
// window is in front; the notification says it was copied and offers no copy.
TEST_F(NotificationFixture, WithAutomaticCopyingEveryNewCodeIsOnTheClipboardAndTheNotificationSaysSo) {
  fake.capabilities = {QStringLiteral("body"), QStringLiteral("actions")};
  startService();
  NewCodeCopying::setAutomatic(true);
  platform::Pasteboard::general().setString(QStringLiteral("before"));
  QWidget background;
  ASSERT_TRUE(announceNewCode(&background, QStringLiteral("482913"), QStringLiteral("Acme"), QStringLiteral("+1 555")));
  EXPECT_EQ(platform::Pasteboard::general().string(), QStringLiteral("482913"));
  ASSERT_TRUE(test::processEventsUntil([&] { return fake.shown.size() == 1; }, 10s));
  EXPECT_EQ(fake.shown[0].summary, platform::localized("code_notification_copied_title").arg(QStringLiteral("482913")));
  EXPECT_TRUE(fake.shown[0].actions.isEmpty());

  QWidget window;
  window.resize(200, 200);
  window.show();
  window.activateWindow();
  if (test::processEventsUntil([&] { return window.isActiveWindow(); }, 2s)) {
    EXPECT_FALSE(announceNewCode(&window, QStringLiteral("555000"), QStringLiteral("Acme"), QStringLiteral("+1 555")));
    EXPECT_EQ(platform::Pasteboard::general().string(), QStringLiteral("555000"));
  }
  NewCodeCopying::setAutomatic(false);
}

}  // namespace
}  // namespace nimbrel

#include "DesktopNotificationsTest.moc"
