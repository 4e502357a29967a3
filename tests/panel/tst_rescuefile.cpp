// SPDX-FileCopyrightText: 2026 The Norvik developers
// SPDX-License-Identifier: GPL-3.0-or-later

#include "panel/RescueFile.h"
#include "storage/Failure.h"
#include "storage/PiecewiseText.h"
#include "tests/common/RerunTest.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>
#include <QTest>

#include <cerrno>
#include <csignal>
#include <cstring>
#include <sys/mount.h>
#include <sys/resource.h>

class tst_RescueFile : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void sameSecond_neverOverAnEarlierRescue();
    void folderThatCannotBeMade_throws();
    void freshPath_makesNothing_andTakesNoNameInUse();
    void rescue_isTheUsersAlone();
    void fullDisk_leavesNoFile_andTheNextPlaceTakesIt();
    void noPlaceTakesIt_failureNamesEach_andNoFileIsLeft();
    void places_dataStateRuntimeTemporary_eachOnce();

private:
    static QStringList rescuesIn(const QString &folder)
    {
        return QDir(folder).entryList({ QStringLiteral("Norvik-rescued-*") }, QDir::Files | QDir::Hidden);
    }
    static QByteArray bytesOf(const QString &path)
    {
        QFile file(path);
        return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
    }
};

void tst_RescueFile::sameSecond_neverOverAnEarlierRescue()
{
    QTemporaryDir dir;
    const QString folder = dir.filePath(QStringLiteral("not yet there"));
    const QDateTime now(QDate(2026, 12, 16), QTime(1, 2, 3));
    const QString first
        = RescueFile::write(folder, StringPiecewiseText(QStringLiteral("first\r\nline")), now);
    const QString second = RescueFile::write(folder, StringPiecewiseText(QStringLiteral("second")), now);
    QVERIFY(first != second);
    QCOMPARE(bytesOf(first), QByteArray("first\r\nline\r\n"));
    QCOMPARE(bytesOf(second), QByteArray("second\r\n"));
    QVERIFY(QFileInfo(first).fileName().contains(QStringLiteral("2026-12-16_01-02-03")));
}

void tst_RescueFile::folderThatCannotBeMade_throws()
{
    QTemporaryDir dir;
    QFile blocker(dir.filePath(QStringLiteral("file")));
    QVERIFY(blocker.open(QIODevice::WriteOnly));
    blocker.close();
    QVERIFY_THROWS_EXCEPTION(Failure,
                             RescueFile::write(blocker.fileName() + QStringLiteral("/sub"),
                                               StringPiecewiseText(QStringLiteral("x"))));
}

void tst_RescueFile::freshPath_makesNothing_andTakesNoNameInUse()
{
    QTemporaryDir dir;
    const QDateTime when(QDate(2026, 12, 16), QTime(1, 2, 3));
    const QString first = RescueFile::freshPath(dir.path(), QStringLiteral("Norvik-older"), when);
    QCOMPARE(first, dir.filePath(QStringLiteral("Norvik-older-2026-12-16_01-02-03.dat")));
    QVERIFY(!QFileInfo::exists(first));

    QFile taken(first);
    QVERIFY(taken.open(QIODevice::WriteOnly));
    taken.close();
    // A link that leads nowhere is a name in use too: a save would go through it.
    QVERIFY(QFile::link(dir.filePath(QStringLiteral("nowhere")),
                        dir.filePath(QStringLiteral("Norvik-older-2026-12-16_01-02-03-2.dat"))));
    QCOMPARE(RescueFile::freshPath(dir.path(), QStringLiteral("Norvik-older"), when),
             dir.filePath(QStringLiteral("Norvik-older-2026-12-16_01-02-03-3.dat")));
}

void tst_RescueFile::rescue_isTheUsersAlone()
{
    // The panel text may hold what was copied from a password field; the temporary folder is
    // everyone's.
    QTemporaryDir dir;
    const QString path = RescueFile::write(dir.path(), StringPiecewiseText(QStringLiteral("private")));
    QCOMPARE(QFileInfo(path).permissions() & 0x7077, QFileDevice::ReadOwner | QFileDevice::WriteOwner);
}

void tst_RescueFile::fullDisk_leavesNoFile_andTheNextPlaceTakesIt()
{
    RUN_WITH_PRIVATE_MOUNTS();
    QTemporaryDir full;
    QTemporaryDir other;
    // Room for the rescue's name, not for its text.
    QVERIFY2(::mount("norvik-test", qPrintable(full.path()), "tmpfs", MS_NOSUID | MS_NODEV, "size=64k") == 0,
             std::strerror(errno));
    const QString text = QStringLiteral("0123456789abcdef").repeated(16 * 1024);

    const QString path = RescueFile::writeSomewhere({ full.path(), other.path() }, StringPiecewiseText(text));
    const QStringList leftOnTheFullDisk = rescuesIn(full.path());
    QCOMPARE(::umount(qPrintable(full.path())), 0);
    QCOMPARE(leftOnTheFullDisk, QStringList());
    QCOMPARE(QFileInfo(path).path(), other.path());
    QCOMPARE(bytesOf(path), (text + QStringLiteral("\r\n")).toUtf8());
}

void tst_RescueFile::noPlaceTakesIt_failureNamesEach_andNoFileIsLeft()
{
    QTemporaryDir first;
    QTemporaryDir second;
    // No file may grow past 4 KiB now, whoever runs the test: a full disk under each place.
    const auto oldHandler = std::signal(SIGXFSZ, SIG_IGN);
    rlimit oldLimit {};
    QCOMPARE(getrlimit(RLIMIT_FSIZE, &oldLimit), 0);
    rlimit small = oldLimit;
    small.rlim_cur = 4096;
    QCOMPARE(setrlimit(RLIMIT_FSIZE, &small), 0);
    QString description;
    try {
        RescueFile::writeSomewhere({ first.path(), second.path() },
                                   StringPiecewiseText(QString(100000, u'x')));
    } catch (const Failure &failure) {
        description = failure.description();
    }
    setrlimit(RLIMIT_FSIZE, &oldLimit);
    std::signal(SIGXFSZ, oldHandler);

    QVERIFY2(description.contains(first.path()), qPrintable(description));
    QVERIFY2(description.contains(second.path()), qPrintable(description));
    // Whole or not at all: an empty or cut file would pretend to hold the text.
    QCOMPARE(rescuesIn(first.path()), QStringList());
    QCOMPARE(rescuesIn(second.path()), QStringList());
}

void tst_RescueFile::places_dataStateRuntimeTemporary_eachOnce()
{
    const QByteArray oldTmpDir = qgetenv("TMPDIR");
    const QByteArray oldRuntime = qgetenv("XDG_RUNTIME_DIR");
    // The temporary folder counts only when it is there.
    QTemporaryDir dir;
    const QString tmp = QFileInfo(dir.path()).canonicalFilePath();
    qputenv("TMPDIR", QFile::encodeName(tmp));
    qputenv("XDG_RUNTIME_DIR", "/run/user/1000");
    const QStringList all
        = RescueFile::places(QStringLiteral("/home/u/.local/share/Norvik"), QStringLiteral("/opt/norvik"));
    const QStringList installed = RescueFile::places(QStringLiteral("/home/u/.local/share/Norvik/"),
                                                     QStringLiteral("/home/u/.local/share/Norvik"));
    qunsetenv("XDG_RUNTIME_DIR");
    const QStringList noRuntime
        = RescueFile::places(QStringLiteral("/home/u/data"), QStringLiteral("/opt/n"));
    qputenv("TMPDIR", oldTmpDir);
    qputenv("XDG_RUNTIME_DIR", oldRuntime);

    QCOMPARE(all,
             QStringList({ QStringLiteral("/home/u/.local/share/Norvik"),
                           QStringLiteral("/opt/norvik"),
                           QStringLiteral("/run/user/1000"),
                           tmp }));
    QCOMPARE(installed,
             QStringList(
                 { QStringLiteral("/home/u/.local/share/Norvik"), QStringLiteral("/run/user/1000"), tmp }));
    QCOMPARE(noRuntime, QStringList({ QStringLiteral("/home/u/data"), QStringLiteral("/opt/n"), tmp }));
}

QTEST_GUILESS_MAIN(tst_RescueFile)
#include "tst_rescuefile.moc"
