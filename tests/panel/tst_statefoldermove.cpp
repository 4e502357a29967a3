// SPDX-FileCopyrightText: 2026 The Norvik developers
// SPDX-License-Identifier: GPL-3.0-or-later

#include "panel/StateFolderMove.h"

#include <QDateTime>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>
#include <QTest>

// Each test lays out files in two folders, "program" and "data", calls adoptNewerText() with the
// folder to take from, the folder to take into and a flag, and then looks at what is on disk.
class tst_StateFolderMove : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void init();
    void textLeftBeside_isCopied_andStaysThere();
    void dataFolderWithNewerText_isLeftAlone();
    void olderTextInTheStateFolder_givesWayAndIsKept_data();
    void olderTextInTheStateFolder_givesWayAndIsKept();
    void sameTextNewerOnly_changesNothing();
    void emptyFolder_takesTheTextOnlyWhenAskedTo();
    void linkBesideProgram_isNotFollowed();
    void sameFolder_changesNothing();

private:
    QString beside(const QString &name) const { return m_dir->filePath(QStringLiteral("program/") + name); }
    QString state(const QString &name) const { return m_dir->filePath(QStringLiteral("data/") + name); }
    // Replaces what the file held. The file is closed on return, so its bytes are on disk for the
    // calls that follow.
    static void write(const QString &path, const QByteArray &bytes)
    {
        QFile file(path);
        QVERIFY(file.open(QIODevice::WriteOnly));
        file.write(bytes);
    }
    // Sets the modification time back by the given days. Call it after write(), since writing sets
    // the time to now. ReadWrite leaves the content in place, and setFileTime() needs an open
    // file.
    static void age(const QString &path, int days)
    {
        QFile file(path);
        QVERIFY(file.open(QIODevice::ReadWrite));
        QVERIFY(
            file.setFileTime(QDateTime::currentDateTime().addDays(-days), QFileDevice::FileModificationTime));
    }
    QString program() const { return m_dir->filePath(QStringLiteral("program")); }
    QString data() const { return m_dir->filePath(QStringLiteral("data")); }
    static QByteArray read(const QString &path)
    {
        QFile file(path);
        return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray("<missing>");
    }

    // Replaced by init(). The old folder is deleted with all its files when its QTemporaryDir
    // goes.
    std::unique_ptr<QTemporaryDir> m_dir;
};

// Qt Test calls this before each test function and each data row, so no row sees the files of
// another.
void tst_StateFolderMove::init()
{
    m_dir = std::make_unique<QTemporaryDir>();
    QVERIFY(QDir(m_dir->path()).mkpath(QStringLiteral("program")));
    QVERIFY(QDir(m_dir->path()).mkpath(QStringLiteral("data")));
}

// The data folder is empty and the flag is true, so all three files are copied. No older text had
// to give way, which leaves keptOlder empty.
void tst_StateFolderMove::textLeftBeside_isCopied_andStaysThere()
{
    write(beside(QStringLiteral("Norvik.dat")), "collected\r\n");
    write(beside(QStringLiteral("Norvik.ini")), "[WINDOWPOSITION]\r\ntop=15\r\n");
    write(beside(QStringLiteral("test.ini")), "[ERRORS]\r\n53=16|disk|3\r\n");
    const StateFolderMove::Adoption adoption = StateFolderMove::adoptNewerText(program(), data(), true);
    QVERIFY(adoption.adopted);
    QCOMPARE(adoption.keptOlder, QString());
    QCOMPARE(read(state(QStringLiteral("Norvik.dat"))), QByteArray("collected\r\n"));
    QCOMPARE(read(state(QStringLiteral("Norvik.ini"))), QByteArray("[WINDOWPOSITION]\r\ntop=15\r\n"));
    QCOMPARE(read(state(QStringLiteral("test.ini"))), QByteArray("[ERRORS]\r\n53=16|disk|3\r\n"));
    // Copies: the files beside the program are never moved or deleted.
    QCOMPARE(read(beside(QStringLiteral("Norvik.dat"))), QByteArray("collected\r\n"));
    QCOMPARE(read(beside(QStringLiteral("Norvik.ini"))), QByteArray("[WINDOWPOSITION]\r\ntop=15\r\n"));
    QCOMPARE(read(beside(QStringLiteral("test.ini"))), QByteArray("[ERRORS]\r\n53=16|disk|3\r\n"));
}

void tst_StateFolderMove::dataFolderWithNewerText_isLeftAlone()
{
    write(beside(QStringLiteral("Norvik.dat")), "old\r\n");
    age(beside(QStringLiteral("Norvik.dat")), 2);
    write(state(QStringLiteral("Norvik.dat")), "newer\r\n");
    QVERIFY(!StateFolderMove::adoptNewerText(program(), data(), true).adopted);
    QCOMPARE(read(state(QStringLiteral("Norvik.dat"))), QByteArray("newer\r\n"));
    // The listing also shows that no second file was put beside the newer text.
    QCOMPARE(QDir(data()).entryList(QDir::Files), QStringList { QStringLiteral("Norvik.dat") });
}

// Both ways: the files moved to the data folder (the program's folder became shared), or back
// beside the program (it became the user's again), each time with a text left in the other.
void tst_StateFolderMove::olderTextInTheStateFolder_givesWayAndIsKept_data()
{
    QTest::addColumn<bool>("intoDataFolder");
    QTest::newRow("into the data folder") << true;
    QTest::newRow("back beside the program") << false;
}

void tst_StateFolderMove::olderTextInTheStateFolder_givesWayAndIsKept()
{
    QFETCH(bool, intoDataFolder);
    // stateDir is the folder that takes the text in and otherFolder the one it comes from. The
    // second row swaps them.
    const QString stateDir = intoDataFolder ? data() : program();
    const QString otherFolder = intoDataFolder ? program() : data();
    const QString older = QDir(stateDir).filePath(QStringLiteral("Norvik.dat"));
    write(older, "older text\r\n");
    age(older, 3);
    // Has to be read before the adoption, because afterwards this path holds the newer text with
    // another time.
    const QDateTime olderTime = QFileInfo(older).lastModified();
    write(QDir(otherFolder).filePath(QStringLiteral("Norvik.dat")), "newer text\r\n");

    // In the second row the flag is false, and the newer text is adopted all the same: the flag
    // matters only for a folder without a text.
    const StateFolderMove::Adoption adoption
        = StateFolderMove::adoptNewerText(otherFolder, stateDir, intoDataFolder);
    QVERIFY(adoption.adopted);
    QCOMPARE(read(older), QByteArray("newer text\r\n"));
    QCOMPARE(read(QDir(otherFolder).filePath(QStringLiteral("Norvik.dat"))), QByteArray("newer text\r\n"));
    // Kept beside it, under a name that gives the time of its last save.
    QCOMPARE(QFileInfo(adoption.keptOlder).absolutePath(), QFileInfo(older).absolutePath());
    // The single quotes in the format mark literal text. What stands between them is filled in
    // from the older file's modification time, to the second.
    QCOMPARE(QFileInfo(adoption.keptOlder).fileName(),
             olderTime.toString(QStringLiteral("'Norvik-older-'yyyy-MM-dd_HH-mm-ss'.dat'")));
    QCOMPARE(read(adoption.keptOlder), QByteArray("older text\r\n"));

    // The note has to name both files, the one set aside and the one the text came from, with the
    // platform's own separators.
    const QString note = StateFolderMove::note(adoption, otherFolder, stateDir);
    QVERIFY2(note.contains(QDir::toNativeSeparators(adoption.keptOlder)), qPrintable(note));
    QVERIFY2(
        note.contains(QDir::toNativeSeparators(QDir(otherFolder).filePath(QStringLiteral("Norvik.dat")))),
        qPrintable(note));

    // The next start finds the same text on both sides: nothing more moves.
    QVERIFY(!StateFolderMove::adoptNewerText(otherFolder, stateDir, intoDataFolder).adopted);
    // A second run must not set aside another copy either.
    QCOMPARE(QDir(stateDir).entryList({ QStringLiteral("Norvik-older-*") }, QDir::Files).size(), 1);
}

// The file beside the program is a day newer, but its bytes are the same. The time alone must not
// cause a copy, and without an adoption the note is empty.
void tst_StateFolderMove::sameTextNewerOnly_changesNothing()
{
    write(state(QStringLiteral("Norvik.dat")), "same\r\n");
    age(state(QStringLiteral("Norvik.dat")), 1);
    write(beside(QStringLiteral("Norvik.dat")), "same\r\n");
    const StateFolderMove::Adoption adoption = StateFolderMove::adoptNewerText(program(), data(), true);
    QVERIFY(!adoption.adopted);
    QCOMPARE(StateFolderMove::note(adoption, program(), data()), QString());
    QCOMPARE(QDir(data()).entryList(QDir::Files), QStringList { QStringLiteral("Norvik.dat") });
}

// The program folder has no text and the flag is false, so the text stays where it is. With true,
// as in textLeftBeside_isCopied_andStaysThere(), it would be copied.
void tst_StateFolderMove::emptyFolder_takesTheTextOnlyWhenAskedTo()
{
    write(state(QStringLiteral("Norvik.dat")), "in the data folder\r\n");
    QVERIFY(!StateFolderMove::adoptNewerText(data(), program(), false).adopted);
    QVERIFY(!QFile::exists(beside(QStringLiteral("Norvik.dat"))));
}

void tst_StateFolderMove::linkBesideProgram_isNotFollowed()
{
    write(m_dir->filePath(QStringLiteral("elsewhere.txt")), "not the panel's\r\n");
    // The link leads to a readable file and the data folder has no text, so a plain file in its
    // place would be adopted.
    QVERIFY(
        QFile::link(m_dir->filePath(QStringLiteral("elsewhere.txt")), beside(QStringLiteral("Norvik.dat"))));
    QVERIFY(!StateFolderMove::adoptNewerText(program(), data(), true).adopted);
    QVERIFY(!QFile::exists(state(QStringLiteral("Norvik.dat"))));
}

// Both arguments name one folder and differ only in the trailing slash, so the outcome must not
// depend on how the path is spelled.
void tst_StateFolderMove::sameFolder_changesNothing()
{
    write(beside(QStringLiteral("Norvik.dat")), "here\r\n");
    QVERIFY(!StateFolderMove::adoptNewerText(program(), m_dir->filePath(QStringLiteral("program/")), true)
                 .adopted);
}

QTEST_GUILESS_MAIN(tst_StateFolderMove)
#include "tst_statefoldermove.moc"
