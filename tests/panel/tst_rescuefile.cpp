// SPDX-FileCopyrightText: 2026 The Norvik developers
// SPDX-License-Identifier: GPL-3.0-or-later

#include "panel/RescueFile.h"
#include "storage/Failure.h"
#include "storage/PiecewiseText.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>
#include <QTest>

class tst_RescueFile : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void sameSecond_neverOverAnEarlierRescue();
    void folderThatCannotBeMade_throws();
    void freshPath_makesNothing_andTakesNoNameInUse();

private:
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

QTEST_GUILESS_MAIN(tst_RescueFile)
#include "tst_rescuefile.moc"
