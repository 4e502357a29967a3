// SPDX-FileCopyrightText: 2026 The Norvik developers
// SPDX-License-Identifier: GPL-3.0-or-later

#include "platform/SystemMemory.h"

#include <QTest>

#if defined(Q_OS_LINUX)
#include <sys/resource.h>
#endif

class TestSystemMemory : public QObject
{
    Q_OBJECT

private slots:
    void addressSpaceLimit_boundsWhatIsAvailable();
};

void TestSystemMemory::addressSpaceLimit_boundsWhatIsAvailable()
{
#if defined(Q_OS_LINUX)
    const std::optional<qint64> unlimited = platform::availableMemory();
    QVERIFY(unlimited);
    QFile status(QStringLiteral("/proc/self/status"));
    QVERIFY(status.open(QIODevice::ReadOnly));
    qint64 used = 0;
    for (const QByteArray &line : status.readAll().split('\n')) {
        if (line.startsWith("VmSize:"))
            used = line.simplified().split(' ').at(1).toLongLong() * 1024;
    }
    QVERIFY(used > 0);

    // Room for 64 MiB more: an allocation beyond fails whatever the system's memory says.
    rlimit before {};
    QCOMPARE(getrlimit(RLIMIT_AS, &before), 0);
    constexpr qint64 kRoom = 64 * 1024 * 1024;
    rlimit lowered = before;
    lowered.rlim_cur = rlim_t(used + kRoom);
    QCOMPARE(setrlimit(RLIMIT_AS, &lowered), 0);
    const std::optional<qint64> limited = platform::availableMemory();
    QCOMPARE(setrlimit(RLIMIT_AS, &before), 0);

    QVERIFY(limited);
    QVERIFY2(*limited <= kRoom, qPrintable(QString::number(*limited)));
    // What the process has taken meanwhile (the reading itself) is all that is missing.
    QVERIFY2(*limited > kRoom / 2, qPrintable(QString::number(*limited)));
#else
    QSKIP("An address-space limit is read on Linux only.");
#endif
}

QTEST_GUILESS_MAIN(TestSystemMemory)
#include "tst_systemmemory.moc"
