// SPDX-FileCopyrightText: 2026 The Norvik developers
// SPDX-License-Identifier: GPL-3.0-or-later

#include "storage/datei.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <QTest>

#include <sys/stat.h>

using namespace Qt::StringLiterals;

// Checks the existence test and the file creation of datei on one temporary folder that
// initTestCase fills before the other tests run. Qt Test calls each slot once for every row of the
// _data slot that bears its name. The folder is shared by the whole class, so the existence rows
// rest on exactly the entries made at the start; the creation tests come later and add .ini files
// of their own. Two tests also move the working folder of the process and put it back.
class TestDatei : public QObject
{
    Q_OBJECT

private:
    QTemporaryDir m_dir;

    // By default a failed QVERIFY or QCOMPARE returns from this helper alone: the test is marked
    // as failed, but the caller goes on with its next line.
    void createFile(const QString &name, const QByteArray &bytes = "x")
    {
        QFile file(m_dir.filePath(name));
        QVERIFY(file.open(QIODevice::WriteOnly));
        QCOMPARE(file.write(bytes), bytes.size());
    }

    // The marker text tells a file that can't be opened from one that is empty.
    QByteArray bytesOf(const QString &name)
    {
        QFile file(m_dir.filePath(name));
        return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray("<missing>");
    }

private slots:
    void initTestCase()
    {
        QVERIFY(m_dir.isValid());
        createFile(u"plain.txt"_s);
        createFile(u".hidden"_s);
        createFile(u"readonly.txt"_s);
        QVERIFY(QFile::setPermissions(m_dir.filePath(u"readonly.txt"_s), QFileDevice::ReadOwner));
        createFile(u"[x].txt"_s);
        QVERIFY(QDir(m_dir.path()).mkpath(u"sub/deeper"_s));
        createFile(u"sub/inner.dat"_s);
        QVERIFY(QDir(m_dir.path()).mkpath(u"only-hidden"_s));
        // The hidden file is the sole entry of its folder, so a star there could match nothing
        // else.
        createFile(u"only-hidden/.secret.dat"_s);
        QCOMPARE(mkfifo(QFile::encodeName(m_dir.filePath(u"pipe"_s)).constData(), 0600), 0);
        QVERIFY(QFile::link(m_dir.filePath(u"plain.txt"_s), m_dir.filePath(u"link.lnk"_s)));
    }

    void ifExistDatei_data()
    {
        QTest::addColumn<QString>("relative");
        QTest::addColumn<bool>("exists");

        QTest::newRow("plain file") << u"plain.txt"_s << true;
        QTest::newRow("read-only file") << u"readonly.txt"_s << true;
        // A hidden file doesn't count even when it is named in full, so the rule isn't limited to
        // patterns.
        QTest::newRow("hidden file") << u".hidden"_s << false;
        QTest::newRow("directory") << u"sub"_s << false;
        QTest::newRow("directory with slash") << u"sub/"_s << false;
        // Nothing writes to the pipe, so an existence test that opened it for reading could block
        // instead of answering.
        QTest::newRow("pipe") << u"pipe"_s << false;
        QTest::newRow("link to a file") << u"link.lnk"_s << true;
        QTest::newRow("missing file") << u"missing.txt"_s << false;
        QTest::newRow("missing folder") << u"no-folder/plain.txt"_s << false;
        QTest::newRow("other case") << u"PLAIN.TXT"_s << false;
        QTest::newRow("star") << u"*.txt"_s << true;
        QTest::newRow("star alone") << u"*"_s << true;
        // A question mark stands for exactly one character: p?ain.txt fits with the l, while
        // plain.txt? would need a tenth character.
        QTest::newRow("question mark") << u"p?ain.txt"_s << true;
        QTest::newRow("question mark needs a character") << u"plain.txt?"_s << false;
        QTest::newRow("star in subfolder") << u"sub/*.dat"_s << true;
        // The .dat files lie one level down, in sub and only-hidden, so this row also shows that
        // the search stays in the named folder.
        QTest::newRow("star matches no file") << u"*.dat"_s << false;
        QTest::newRow("star matches folders only") << u"s*"_s << false;
        QTest::newRow("star matches hidden only") << u"only-hidden/*"_s << false;
        QTest::newRow("star matches pipe only") << u"pip*"_s << false;
        QTest::newRow("star in missing folder") << u"no-folder/*"_s << false;
        // sub/inner.dat exists, yet a wildcard has no effect in a folder part of the path.
        QTest::newRow("star in folder part") << u"s*/inner.dat"_s << false;
        // Read as a character set, [x]* would ask for a name beginning with x, and there is none.
        QTest::newRow("brackets are plain characters") << u"[x]*"_s << true;
    }

    void ifExistDatei()
    {
        QFETCH(QString, relative);
        QFETCH(bool, exists);
        QCOMPARE(datei::IfExistDatei(m_dir.filePath(relative)), exists);
    }

    void ifExistDatei_emptyPath_isFalse()
    {
        // Even when the working folder holds files.
        const QString old = QDir::currentPath();
        QVERIFY(QDir::setCurrent(m_dir.path()));
        const bool exists = datei::IfExistDatei(QString());
        // Restored before the check, because a failing QVERIFY returns at once and would leave the
        // later tests in the wrong working folder.
        QDir::setCurrent(old);
        QVERIFY(!exists);
    }

    void ifExistDatei_relativePattern_searchesWorkingFolder()
    {
        const QString old = QDir::currentPath();
        QVERIFY(QDir::setCurrent(m_dir.path()));
        // Both answers are taken while the working folder is moved and are judged after it is
        // back.
        const bool found = datei::IfExistDatei(u"*.txt"_s);
        const bool missing = datei::IfExistDatei(u"*.none"_s);
        QDir::setCurrent(old);
        QVERIFY(found);
        QVERIFY(!missing);
    }

    void createDatei_writesOneLineEnd_data()
    {
        QTest::addColumn<QString>("name");
        QTest::addColumn<QByteArray>("before");

        QTest::newRow("new file") << u"created.ini"_s << QByteArray();
        QTest::newRow("existing file is emptied") << u"existing.ini"_s << "[s]\r\nk=v\r\n"_ba;
    }

    void createDatei_writesOneLineEnd()
    {
        QFETCH(QString, name);
        QFETCH(QByteArray, before);
        // QByteArray() is null and stands for no file beforehand; the other row's ten bytes are
        // written first and must be gone afterwards.
        if (!before.isNull())
            createFile(name, before);
        datei::CreateDatei(m_dir.filePath(name));
        QCOMPARE(bytesOf(name), "\r\n"_ba);
        QVERIFY(datei::IfExistDatei(m_dir.filePath(name)));
    }

    void createDatei_badPath_returnsQuietly_data()
    {
        QTest::addColumn<QString>("relative");
        QTest::newRow("missing folder") << u"no-folder/new.ini"_s;
        QTest::newRow("directory") << u"sub"_s;
        QTest::newRow("empty path") << QString();
    }

    void createDatei_badPath_returnsQuietly()
    {
        QFETCH(QString, relative);
        // An empty name given to filePath would yield the temporary folder itself, and the row
        // would test a directory again instead of an empty path.
        const QString path = relative.isEmpty() ? QString() : m_dir.filePath(relative);
        datei::CreateDatei(path);
        // The failed call must neither make the missing folder nor put a file in place of sub.
        QVERIFY(!QFileInfo::exists(m_dir.filePath(u"no-folder"_s)));
        QVERIFY(QFileInfo(m_dir.filePath(u"sub"_s)).isDir());
    }
};

QTEST_GUILESS_MAIN(TestDatei)
#include "tst_datei.moc"
