// SPDX-FileCopyrightText: 2026 The Norvik developers
// SPDX-License-Identifier: GPL-3.0-or-later

#include "panel/StateFolderMove.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <QTest>

class tst_StateFolderMove : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void init();
    void textLeftBeside_isCopied_andStaysThere();
    void dataFolderWithText_isLeftAlone();
    void linkBesideProgram_isNotFollowed();
    void sameFolder_changesNothing();

private:
    QString beside(const QString &name) const { return m_dir->filePath(QStringLiteral("program/") + name); }
    QString state(const QString &name) const { return m_dir->filePath(QStringLiteral("data/") + name); }
    static void write(const QString &path, const QByteArray &bytes)
    {
        QFile file(path);
        QVERIFY(file.open(QIODevice::WriteOnly));
        file.write(bytes);
    }
    static QByteArray read(const QString &path)
    {
        QFile file(path);
        return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray("<missing>");
    }

    std::unique_ptr<QTemporaryDir> m_dir;
};

void tst_StateFolderMove::init()
{
    m_dir = std::make_unique<QTemporaryDir>();
    QVERIFY(QDir(m_dir->path()).mkpath(QStringLiteral("program")));
    QVERIFY(QDir(m_dir->path()).mkpath(QStringLiteral("data")));
}

void tst_StateFolderMove::textLeftBeside_isCopied_andStaysThere()
{
    write(beside(QStringLiteral("Norvik.dat")), "collected\r\n");
    write(beside(QStringLiteral("Norvik.ini")), "[WINDOWPOSITION]\r\ntop=15\r\n");
    QVERIFY(StateFolderMove::adoptTextLeftBeside(m_dir->filePath(QStringLiteral("program")),
                                                 m_dir->filePath(QStringLiteral("data"))));
    QCOMPARE(read(state(QStringLiteral("Norvik.dat"))), QByteArray("collected\r\n"));
    QCOMPARE(read(state(QStringLiteral("Norvik.ini"))), QByteArray("[WINDOWPOSITION]\r\ntop=15\r\n"));
    QCOMPARE(read(beside(QStringLiteral("Norvik.dat"))), QByteArray("collected\r\n"));
    QCOMPARE(read(beside(QStringLiteral("Norvik.ini"))), QByteArray("[WINDOWPOSITION]\r\ntop=15\r\n"));
}

void tst_StateFolderMove::dataFolderWithText_isLeftAlone()
{
    write(beside(QStringLiteral("Norvik.dat")), "old\r\n");
    write(state(QStringLiteral("Norvik.dat")), "newer\r\n");
    QVERIFY(!StateFolderMove::adoptTextLeftBeside(m_dir->filePath(QStringLiteral("program")),
                                                  m_dir->filePath(QStringLiteral("data"))));
    QCOMPARE(read(state(QStringLiteral("Norvik.dat"))), QByteArray("newer\r\n"));
}

void tst_StateFolderMove::linkBesideProgram_isNotFollowed()
{
    write(m_dir->filePath(QStringLiteral("elsewhere.txt")), "not the panel's\r\n");
    QVERIFY(
        QFile::link(m_dir->filePath(QStringLiteral("elsewhere.txt")), beside(QStringLiteral("Norvik.dat"))));
    QVERIFY(!StateFolderMove::adoptTextLeftBeside(m_dir->filePath(QStringLiteral("program")),
                                                  m_dir->filePath(QStringLiteral("data"))));
    QVERIFY(!QFile::exists(state(QStringLiteral("Norvik.dat"))));
}

void tst_StateFolderMove::sameFolder_changesNothing()
{
    write(beside(QStringLiteral("Norvik.dat")), "here\r\n");
    QVERIFY(!StateFolderMove::adoptTextLeftBeside(m_dir->filePath(QStringLiteral("program")),
                                                  m_dir->filePath(QStringLiteral("program/"))));
}

QTEST_GUILESS_MAIN(tst_StateFolderMove)
#include "tst_statefoldermove.moc"
