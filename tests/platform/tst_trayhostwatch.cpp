// SPDX-FileCopyrightText: 2026 The Norvik developers
// SPDX-License-Identifier: GPL-3.0-or-later

#include "platform/TrayHostWatch.h"

#include <QDBusConnection>
#include <QDBusConnectionInterface>
#include <QGuiApplication>
#include <QProcess>
#include <QSignalSpy>
#include <QTest>
#include <QThread>

// A StatusNotifierItem watcher as tray hosts run it, on a private session bus of the test's own.
class FakeWatcher : public QObject
{
    Q_OBJECT
    Q_CLASSINFO("D-Bus Interface", "org.kde.StatusNotifierWatcher")
    Q_PROPERTY(bool IsStatusNotifierHostRegistered READ hostRegistered)

public:
    bool hostRegistered() const { return m_hosts > 0; }

    Q_INVOKABLE void addHost()
    {
        ++m_hosts;
        Q_EMIT StatusNotifierHostRegistered();
    }

    Q_INVOKABLE void removeHost()
    {
        --m_hosts;
        Q_EMIT StatusNotifierHostUnregistered();
    }

Q_SIGNALS:
    void StatusNotifierHostRegistered();
    void StatusNotifierHostUnregistered();

private:
    int m_hosts = 0;
};

class tst_TrayHostWatch : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void initTestCase();
    void cleanupTestCase();
    void hostAtStart_makesIconsStatusNotifierItems();
    void hostsComingAndGoing_areFollowed();
    void watcherGoingAway_leavesNoTray();
    void withoutNotifications_hostGoingAway_isSeenWhileTrayIsThere();

private:
    void startWatcher(int hosts);
    void stopWatcher();
    // The watcher answers in a thread of its own: the watch asks it with a blocking call.
    void addHost()
    {
        QMetaObject::invokeMethod(m_watcher.get(), &FakeWatcher::addHost, Qt::BlockingQueuedConnection);
    }
    void removeHost()
    {
        QMetaObject::invokeMethod(m_watcher.get(), &FakeWatcher::removeHost, Qt::BlockingQueuedConnection);
    }

    QThread m_watcherThread;

    QProcess m_bus;
    QString m_address;
    std::unique_ptr<FakeWatcher> m_watcher;
    int m_connections = 0;
    QString m_connectionName;
};

void tst_TrayHostWatch::initTestCase()
{
    m_bus.start(
        QStringLiteral("dbus-daemon"),
        { QStringLiteral("--session"), QStringLiteral("--nofork"), QStringLiteral("--print-address=1") });
    QVERIFY2(m_bus.waitForStarted(), "dbus-daemon is needed (scripts/install-deps.sh test installs it)");
    QTRY_VERIFY(m_bus.canReadLine());
    m_address = QString::fromUtf8(m_bus.readLine()).trimmed();
    QVERIFY(!m_address.isEmpty());
    // Read when the session bus is first used, which is after this.
    qputenv("DBUS_SESSION_BUS_ADDRESS", m_address.toUtf8());
    m_watcherThread.start();
    startWatcher(1);
}

void tst_TrayHostWatch::cleanupTestCase()
{
    stopWatcher();
    m_watcherThread.quit();
    m_watcherThread.wait();
    m_bus.kill();
    m_bus.waitForFinished();
}

void tst_TrayHostWatch::startWatcher(int hosts)
{
    m_connectionName = QStringLiteral("watcher%1").arg(++m_connections);
    QDBusConnection connection = QDBusConnection::connectToBus(m_address, m_connectionName);
    QVERIFY(connection.isConnected());
    m_watcher = std::make_unique<FakeWatcher>();
    for (int i = 0; i < hosts; ++i)
        m_watcher->addHost();
    QVERIFY(
        connection.registerObject(QStringLiteral("/StatusNotifierWatcher"),
                                  m_watcher.get(),
                                  QDBusConnection::ExportAllProperties | QDBusConnection::ExportAllSignals));
    m_watcher->moveToThread(&m_watcherThread);
    QVERIFY(connection.registerService(QStringLiteral("org.kde.StatusNotifierWatcher")));
}

void tst_TrayHostWatch::stopWatcher()
{
    if (m_connectionName.isEmpty())
        return;
    QDBusConnection::disconnectFromBus(m_connectionName);
    m_connectionName.clear();
    // Deleted in its own thread, where the bus may still be delivering to it.
    m_watcher.release()->deleteLater();
}

void tst_TrayHostWatch::hostAtStart_makesIconsStatusNotifierItems()
{
    QVERIFY(TrayHostWatch::statusNotifierIcons());
    TrayHostWatch watch;
    QVERIFY(watch.available());
}

void tst_TrayHostWatch::hostsComingAndGoing_areFollowed()
{
    TrayHostWatch watch;
    QSignalSpy changed(&watch, &TrayHostWatch::changed);
    QVERIFY(watch.available());

    // Two hosts: the tray is there until the last one goes.
    addHost();
    removeHost();
    QTest::qWait(100);
    QVERIFY(watch.available());
    QCOMPARE(changed.size(), 0);

    removeHost();
    QTRY_VERIFY(!watch.available());
    QCOMPARE(changed.size(), 1);

    addHost();
    QTRY_VERIFY(watch.available());
    QCOMPARE(changed.size(), 2);
}

void tst_TrayHostWatch::watcherGoingAway_leavesNoTray()
{
    TrayHostWatch watch;
    QSignalSpy changed(&watch, &TrayHostWatch::changed);
    QVERIFY(watch.available());

    stopWatcher();
    QTRY_VERIFY(!watch.available());
    QCOMPARE(changed.size(), 1);

    // A new watcher knows of no host until one registers with it.
    startWatcher(0);
    QTest::qWait(200);
    QVERIFY(!watch.available());
    addHost();
    QTRY_VERIFY(watch.available());
    QCOMPARE(changed.size(), 2);
}

void tst_TrayHostWatch::withoutNotifications_hostGoingAway_isSeenWhileTrayIsThere()
{
    bool host = true;
    int asked = 0;
    TrayHostWatch watch(
        nullptr,
        [&] {
            ++asked;
            return host;
        },
        50);
    QSignalSpy changed(&watch, &TrayHostWatch::changed);
    QVERIFY(watch.available());

    host = false;
    QTRY_VERIFY(!watch.available());
    QCOMPARE(changed.size(), 1);

    // With no tray the panel is in the task list: nothing is asked until the user comes back.
    const int askedWithoutTray = asked;
    QTest::qWait(300);
    QCOMPARE(asked, askedWithoutTray);
}

QTEST_MAIN(tst_TrayHostWatch)
#include "tst_trayhostwatch.moc"
