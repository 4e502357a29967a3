// SPDX-FileCopyrightText: 2026 The Norvik developers
// SPDX-License-Identifier: GPL-3.0-or-later

#include "storage/FileAccess.h"
#include "storage/PiecewiseText.h"
#include "storage/TextCodec.h"
#include "storage/modTxtFile.h"
#include "tests/common/RerunTest.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <QTest>

#include <cerrno>
#include <csignal>
#include <cstring>
#include <sys/mount.h>
#include <sys/resource.h>

using namespace Qt::StringLiterals;

// Checks how modTxtFile reads and writes whole text files, by the exact bytes on disk and by the
// number of the Failure thrown. The tests share one temporary folder, where newPath hands out a
// fresh name for each file. The reading rows fix line ends and encodings, the writing rows fix
// trimming and the closing CR LF. Later tests let the system refuse, through permissions, a size
// limit or a full disk, and compare what is left with what was there before. failureNumber turns a
// thrown Failure into a number that a row can hold.
class TestModTxtFile : public QObject
{
    Q_OBJECT

private:
    QTemporaryDir m_dir;
    int m_fileCount = 0;

    // Hands out a name and makes no file. The counter rises first, so names begin with file1.txt
    // and don't repeat, and a link to such a name can lead nowhere at first.
    QString newPath() { return m_dir.filePath(u"file%1.txt"_s.arg(++m_fileCount)); }

    // A failure ends the whole program through qFatal, because QVERIFY returns without a value and
    // can't be used in a method that gives one back.
    QString fileWith(const QByteArray &bytes)
    {
        const QString path = newPath();
        QFile file(path);
        if (!file.open(QIODevice::WriteOnly) || file.write(bytes) != bytes.size())
            qFatal("cannot prepare %s", qPrintable(path));
        // The bytes may still be in the buffer here; file is closed when the method ends, so they
        // are stored before the caller uses the path.
        return path;
    }

    static QByteArray bytesOf(const QString &path)
    {
        QFile file(path);
        return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray("<unreadable>");
    }

    // A path of the kind a row names, made ready in the temporary folder.
    QString pathOfKind(const QString &kind)
    {
        // This name has no number, so newPath can't hand it out and the file stays missing.
        if (kind == u"missing file")
            return m_dir.filePath(u"missing.txt"_s);
        if (kind == u"directory") {
            const QString path = m_dir.filePath(u"folder"_s);
            // mkpath also succeeds when the folder is already there, so the reading and the
            // writing test can both ask for it.
            QDir().mkpath(path);
            return path;
        }
        if (kind == u"missing folder")
            return m_dir.filePath(u"no-such-folder/file.txt"_s);
        if (kind == u"read-only file") {
            const QString path = fileWith("old\r\n");
            QFile::setPermissions(path, QFileDevice::ReadOwner | QFileDevice::ReadGroup);
            return path;
        }
        // The rows called "empty path" carry a null kind, match none of the cases above and end
        // here with an empty path.
        return QString();
    }

    // Zero means that the call came through without a Failure, so it can't stand for an expected
    // failure. Exceptions of other types aren't caught and pass on.
    static int failureNumber(const std::function<void()> &call)
    {
        try {
            call();
        } catch (const Failure &failure) {
            return failure.number();
        }
        return 0;
    }

private slots:
    void initTestCase() { QVERIFY(m_dir.isValid()); }

    // The rows follow one rule: CR LF and a lone CR end a line, a lone LF is ordinary text, the
    // lines are joined with CR LF, and one line end at the very end is dropped.
    void readTxtFile_joinsLinesWithCrLf_data()
    {
        QTest::addColumn<QByteArray>("bytes");
        QTest::addColumn<QString>("text");

        QTest::newRow("CR LF lines") << "a\r\nb\r\n"_ba << u"a\r\nb"_s;
        // The first CR LF ends the line a, the second ends an empty line; joining the two takes a
        // single CR LF.
        QTest::newRow("one of two final line ends dropped") << "a\r\n\r\n"_ba << u"a\r\n"_s;
        QTest::newRow("lone CR becomes CR LF") << "a\rb"_ba << u"a\r\nb"_s;
        QTest::newRow("lone LF is kept") << "a\nb"_ba << u"a\nb"_s;
        QTest::newRow("final LF is text") << "a\n"_ba << u"a\n"_s;
        QTest::newRow("final lone CR dropped") << "a\r"_ba << u"a"_s;
        // The first CR has no LF after it and ends the line a, the CR LF ends an empty line, and b
        // follows.
        QTest::newRow("CR CR LF") << "a\r\r\nb"_ba << u"a\r\n\r\nb"_s;
        QTest::newRow("LF CR") << "a\n\rb"_ba << u"a\n\r\nb"_s;
        QTest::newRow("no line end") << "abc"_ba << u"abc"_s;
        // QString treats a null and an empty text as equal, so these rows don't settle which of
        // the two is returned.
        QTest::newRow("empty file") << ""_ba << QString();
        QTest::newRow("CR LF alone") << "\r\n"_ba << QString();
        QTest::newRow("blanks kept") << "  a  \r\n"_ba << u"  a  "_s;
    }

    void readTxtFile_joinsLinesWithCrLf()
    {
        QFETCH(QByteArray, bytes);
        QFETCH(QString, text);
        QCOMPARE(modTxtFile::ReadTxtFile(fileWith(bytes)), text);
    }

    // Line ends at every position of a longer text, where the scan looks at several characters
    // at a time.
    void readTxtFile_lineEndsAnywhere_data()
    {
        QTest::addColumn<QByteArray>("bytes");
        QTest::addColumn<QString>("text");

        // Forty characters are longer than two steps of, say, sixteen, so the line ends fall on
        // each place within a step and on the edges between steps.
        const QByteArray filler(40, 'x');
        for (int at = 0; at < filler.size(); ++at) {
            QByteArray loneCr = filler;
            loneCr.insert(at, '\r');
            QString loneCrText = QString::fromLatin1(filler);
            loneCrText.insert(at, u"\r\n"_s);
            if (loneCrText.endsWith(u"\r\n"_s))
                loneCrText.chop(2);
            QTest::addRow("lone CR at %d", at) << loneCr << loneCrText;

            QByteArray pair = filler;
            // A CR LF must come through unchanged, so the expected text is the input itself.
            pair.insert(at, "\r\n");
            QTest::addRow("CR LF at %d", at) << pair << QString::fromLatin1(pair);
        }
        // The LF comes two places after the CR, with x between them, so it isn't the CR's partner
        // and the CR must still gain an LF of its own.
        QTest::newRow("lone CR with LF one further")
            << "0123456789\rx\n0123456789abcdef"_ba << u"0123456789\r\nx\n0123456789abcdef"_s;
        // Near the end, a lone CR becomes CR LF, the CR LF stays, the LF is kept as text, and the
        // last CR is dropped as the final line end.
        QTest::newRow("CR LF and lone CR mixed") << "0123456\r\n9abcdef\r0123456789\r\r\n\n\r"_ba
                                                 << u"0123456\r\n9abcdef\r\n0123456789\r\n\r\n\n"_s;
    }

    void readTxtFile_lineEndsAnywhere()
    {
        QFETCH(QByteArray, bytes);
        QFETCH(QString, text);
        QCOMPARE(modTxtFile::ReadTxtFile(fileWith(bytes)), text);
    }

    // A mark at the start decides the encoding. Without one, bytes that are valid as UTF-8 are
    // read as such, and otherwise the whole file is Windows-1252.
    void readTxtFile_decodesEncodings_data()
    {
        QTest::addColumn<QByteArray>("bytes");
        QTest::addColumn<QString>("text");

        QTest::newRow("ASCII") << "plain"_ba << u"plain"_s;
        QTest::newRow("UTF-8") << "caf\xC3\xA9 \xE2\x82\xAC"_ba << u"café €"_s;
        QTest::newRow("UTF-8 beyond 16 bits") << "\xF0\x9F\x98\x80"_ba << u"\U0001F600"_s;
        QTest::newRow("UTF-8 mark dropped") << "\xEF\xBB\xBFx\r\n"_ba << u"x"_s;
        QTest::newRow("UTF-8 mark alone") << "\xEF\xBB\xBF"_ba << QString();
        QTest::newRow("UTF-16 LE with mark")
            << QByteArray::fromHex("fffe6800e9000d000a007800") << u"hé\r\nx"_s;
        QTest::newRow("UTF-16 BE with mark") << QByteArray::fromHex("feff006800e9000d000a") << u"hé"_s;
        QTest::newRow("UTF-16 LE lone CR") << QByteArray::fromHex("fffe61000d006200") << u"a\r\nb"_s;
        // U+0D15 is stored as the bytes 15 0D, and the LF after it as 0A 00. A search for line
        // ends in the bytes would find 0D 0A and split the character, so it has to work on decoded
        // text.
        QTest::newRow("UTF-16 character holding a CR byte")
            << QByteArray::fromHex("fffe150d0a00") << u"\u0D15\n"_s;
        QTest::newRow("invalid UTF-8 is Windows-1252") << "\x80"_ba << u"€"_s;
        QTest::newRow("Windows-1252 letters") << "caf\xE9 \x93q\x94"_ba << u"café “q”"_s;
        // C3 opens a sequence of two bytes that the end of the file cuts off. That makes the file
        // invalid as UTF-8, so the byte becomes Ã.
        QTest::newRow("cut UTF-8 sequence") << "ab\xC3"_ba << u"abÃ"_s;
        // The mark goes even though the rest isn't valid UTF-8; read as Windows-1252 it would show
        // as three stray characters before the é.
        QTest::newRow("UTF-8 mark then Windows-1252") << "\xEF\xBB\xBF\xE9"_ba << u"é"_s;
    }

    void readTxtFile_decodesEncodings()
    {
        QFETCH(QByteArray, bytes);
        QFETCH(QString, text);
        QCOMPARE(modTxtFile::ReadTxtFile(fileWith(bytes)), text);
    }

    void readTxtFile_binaryFile_givesText()
    {
        QByteArray bytes;
        // In each round 0D is followed by 0E and 0A is preceded by 09, so no CR LF arises. The
        // data ends with FF, so no final line end is dropped either: 16384 bytes give 16448
        // characters.
        for (int round = 0; round < 64; ++round) {
            for (int b = 0; b < 256; ++b)
                bytes.append(char(b));
        }
        QString text;
        try {
            text = modTxtFile::ReadTxtFile(fileWith(bytes));
        } catch (const Failure &failure) {
            QFAIL(qPrintable(failure.message()));
        }
        // Every byte is a character of Windows-1252; 64 lone CRs each gain an LF.
        QCOMPARE(text.size(), bytes.size() + 64);
    }

    void readTxtFile_badPath_fails_data()
    {
        QTest::addColumn<QString>("kind");
        QTest::addColumn<int>("number");

        // A missing file and a missing folder have different numbers, so the reader must tell
        // which part of the path is absent.
        QTest::newRow("missing file") << u"missing file"_s << FailureNumber::kFileNotFound;
        QTest::newRow("directory") << u"directory"_s << FailureNumber::kPathFileAccessError;
        QTest::newRow("missing folder") << u"missing folder"_s << FailureNumber::kPathNotFound;
        QTest::newRow("empty path") << QString() << FailureNumber::kPathFileAccessError;
    }

    void readTxtFile_badPath_fails()
    {
        QFETCH(QString, kind);
        QFETCH(int, number);
        const QString path = pathOfKind(kind);
        QCOMPARE(failureNumber([&] { modTxtFile::ReadTxtFile(path); }), number);
    }

    void readTxtFile_unreadableFile_failsWithPermissionDenied()
    {
        // File permissions don't hold root back, so the expected failure appears just for an
        // ordinary user.
        RUN_UNPRIVILEGED_WHEN_ROOT();
        const QString path = fileWith("secret");
        QVERIFY(QFile::setPermissions(path, {}));
        QCOMPARE(failureNumber([&] { modTxtFile::ReadTxtFile(path); }), FailureNumber::kPermissionDenied);
    }

    // A failed read must leave nothing behind that disturbs the next one.
    void readTxtFile_afterFailure_nextCallWorks()
    {
        QVERIFY(failureNumber([&] { modTxtFile::ReadTxtFile(pathOfKind(u"missing file"_s)); }) != 0);
        QCOMPARE(modTxtFile::ReadTxtFile(fileWith("ok\r\n")), u"ok"_s);
    }

    // Spaces at the two outer ends go, then one CR LF is added, whatever the text ended with.
    // Anything but a space, such as a tab or a line end, stops the trimming.
    void writeTxtFile_writesTrimmedUtf8WithCrLf_data()
    {
        QTest::addColumn<QString>("text");
        QTest::addColumn<QByteArray>("bytes");

        QTest::newRow("spaces trimmed") << u"  x  "_s << "x\r\n"_ba;
        QTest::newRow("empty text") << QString() << "\r\n"_ba;
        QTest::newRow("spaces only") << u"   "_s << "\r\n"_ba;
        QTest::newRow("tabs kept") << u"\tx\t"_s << "\tx\t\r\n"_ba;
        // The file gets the text's own line end and the added one. Reading drops one of them, so
        // the text comes back as it was.
        QTest::newRow("final CR LF kept") << u"a\r\n"_s << "a\r\n\r\n"_ba;
        // The space after the line end is trimmed; the CR LF then stops the trimming and protects
        // the two spaces before it.
        QTest::newRow("spaces before final line end kept") << u" a  \r\n "_s << "a  \r\n\r\n"_ba;
        QTest::newRow("UTF-8 without mark") << u"café €"_s << "caf\xC3\xA9 \xE2\x82\xAC\r\n"_ba;
    }

    void writeTxtFile_writesTrimmedUtf8WithCrLf()
    {
        QFETCH(QString, text);
        QFETCH(QByteArray, bytes);
        const QString path = newPath();
        modTxtFile::WriteTxtFile(path, text);
        QCOMPARE(bytesOf(path), bytes);
    }

    void writeTxtFile_inPieces_sameBytesAsTheWholeText_data()
    {
        QTest::addColumn<QString>("text");
        QTest::addColumn<int>("pieceLength");

        QString lines;
        for (int i = 0; i < 500; ++i)
            lines += u"line %1 \u00fc\r\n"_s.arg(i);
        // Pieces of seven characters cut the lines at changing places, including between a CR and
        // its LF.
        QTest::newRow("many pieces") << lines << 7;
        // U+1F600 takes two QChars, so pieces of three hold a, b and its first half, then its
        // second half, c and d. Encoding each piece by itself would spoil the character.
        QTest::newRow("characters of two halves on piece edges")
            << u"ab\U0001F600cd\U0001F600\U0001F600"_s << 3;
        QTest::newRow("one character a piece") << u" a b\U0001F600c "_s << 1;
        QTest::newRow("mark at the start") << u"\uFEFFtext"_s << 1;
        // Once the blanks are trimmed, the mark is the first character written and must still be
        // treated as in the whole text.
        QTest::newRow("mark after blanks") << u"  \uFEFFx  "_s << 2;
        // Blanks count as trailing just when nothing else follows, which a single piece can't
        // tell. Here five blanks span three pieces and none may reach the file.
        QTest::newRow("blanks only") << u"     "_s << 2;
        QTest::newRow("empty") << QString() << 4;
        // The other half never comes, so the held character has to be written at the end in the
        // same way as in the whole text.
        QTest::newRow("half a character at the end") << (u"ab"_s + QChar(0xD800)) << 2;
    }

    void writeTxtFile_inPieces_sameBytesAsTheWholeText()
    {
        QFETCH(QString, text);
        QFETCH(int, pieceLength);

        qsizetype begin = 0;
        qsizetype end = text.size();
        // Comparing begin with end first stops the loop on a text of blanks: with five of them
        // begin reaches 5, the second loop doesn't run, and an empty slice is left.
        while (begin < end && text[begin] == u' ')
            ++begin;
        while (end > begin && text[end - 1] == u' ')
            --end;
        // The expectation comes from TextCodec, so this test shows that pieces and whole agree;
        // the bytes themselves are spelled out in the rows of
        // writeTxtFile_writesTrimmedUtf8WithCrLf.
        const QByteArray whole = TextCodec::encode(QStringView(text).sliced(begin, end - begin)) + "\r\n";

        const QString path = newPath();
        modTxtFile::WriteTxtFile(path, StringPiecewiseText(text), pieceLength);
        QCOMPARE(bytesOf(path), whole);
    }

    // Writing adds one CR LF and reading drops one, so a text returns unchanged except for its
    // outer spaces and for lone CRs, which come back as CR LF.
    void writeTxtFile_thenRead_givesTextBack_data()
    {
        QTest::addColumn<QString>("text");
        QTest::addColumn<QString>("readBack");

        QTest::newRow("lines") << u"one\r\ntwo\r\nthree"_s << u"one\r\ntwo\r\nthree"_s;
        QTest::newRow("final line end") << u"a\r\n"_s << u"a\r\n"_s;
        QTest::newRow("empty lines") << u"\r\n\r\na"_s << u"\r\n\r\na"_s;
        QTest::newRow("lone CR") << u"a\rb"_s << u"a\r\nb"_s;
        QTest::newRow("lone LF") << u"a\nb\n"_s << u"a\nb\n"_s;
        QTest::newRow("outer spaces") << u"  a b  "_s << u"a b"_s;
        QTest::newRow("any character") << u"Ωμέγα \U0001F600 ü\u0001"_s << u"Ωμέγα \U0001F600 ü\u0001"_s;
    }

    void writeTxtFile_thenRead_givesTextBack()
    {
        QFETCH(QString, text);
        QFETCH(QString, readBack);
        const QString path = newPath();
        modTxtFile::WriteTxtFile(path, text);
        QCOMPARE(modTxtFile::ReadTxtFile(path), readBack);
    }

    void writeTxtFile_replacesExistingFile()
    {
        // The old content is longer than the new, so a file that was overwritten without being cut
        // would keep a tail of it.
        const QString path = fileWith("a much longer old content\r\n");
        modTxtFile::WriteTxtFile(path, u"new"_s);
        QCOMPARE(bytesOf(path), "new\r\n"_ba);
        // Looks for leftovers whose names begin with that of the file, as a temporary copy with a
        // suffix would; the file itself must be the one match.
        QCOMPARE(QDir(m_dir.path())
                     .entryList({ u"%1*"_s.arg(QFileInfo(path).fileName()) }, QDir::Files | QDir::Hidden),
                 QStringList { QFileInfo(path).fileName() });
    }

    void writeTxtFile_badPath_failsAndKeepsFile_data()
    {
        QTest::addColumn<QString>("kind");
        QTest::addColumn<int>("number");

        // The folder allows writing here, so replacing the file by a rename would get past its own
        // permissions; the writer has to refuse all the same.
        QTest::newRow("read-only file") << u"read-only file"_s << FailureNumber::kPathFileAccessError;
        QTest::newRow("directory") << u"directory"_s << FailureNumber::kPathFileAccessError;
        QTest::newRow("missing folder") << u"missing folder"_s << FailureNumber::kPathNotFound;
        QTest::newRow("empty path") << QString() << FailureNumber::kPathFileAccessError;
    }

    void writeTxtFile_badPath_failsAndKeepsFile()
    {
        QFETCH(QString, kind);
        QFETCH(int, number);
        const QString path = pathOfKind(kind);
        const QFileInfo before(path);
        const QByteArray bytes = before.isFile() ? bytesOf(path) : QByteArray();

        QCOMPARE(failureNumber([&] { modTxtFile::WriteTxtFile(path, u"new"_s); }), number);

        // QFileInfo keeps what it has read, so the state after the call needs an object of its
        // own.
        const QFileInfo after(path);
        QCOMPARE(after.exists(), before.exists());
        QCOMPARE(after.isDir(), before.isDir());
        if (before.isFile()) {
            QCOMPARE(bytesOf(path), bytes);
            QCOMPARE(after.permissions(), before.permissions());
        }
    }

    void writeTxtFile_folderWithoutWriteAccess_failsWithPermissionDenied()
    {
        RUN_UNPRIVILEGED_WHEN_ROOT();
        QTemporaryDir locked(m_dir.filePath(u"locked-XXXXXX"_s));
        const QString path = locked.filePath(u"file.txt"_s);
        // Without write access to the folder no file can be made in it, though it can still be
        // entered.
        QVERIFY(QFile::setPermissions(locked.path(), QFileDevice::ReadOwner | QFileDevice::ExeOwner));
        QCOMPARE(failureNumber([&] { modTxtFile::WriteTxtFile(path, u"x"_s); }),
                 FailureNumber::kPermissionDenied);
        // Write access comes back so that QTemporaryDir can empty and remove the folder when it is
        // destroyed.
        QFile::setPermissions(locked.path(),
                              QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ExeOwner);
        QVERIFY(!QFile::exists(path));
    }

    // Renaming a new file onto the path would replace the link and leave the target with its old
    // text, so the link has to be followed first.
    void writeTxtFile_throughLink_keepsLink()
    {
        const QString target = fileWith("old\r\n");
        const QString link = newPath();
        QVERIFY(QFile::link(target, link));
        modTxtFile::WriteTxtFile(link, u"new"_s);
        QVERIFY(QFileInfo(link).isSymLink());
        QCOMPARE(bytesOf(target), "new\r\n"_ba);
    }

    void writeTxtFile_linkToAMissingFile_makesItThere()
    {
        const QString target = newPath();
        const QString link = newPath();
        // newPath made no file for target, so the link leads nowhere until the text is written
        // through it.
        QVERIFY(QFile::link(target, link));
        modTxtFile::WriteTxtFile(link, u"new"_s);
        QVERIFY(QFileInfo(link).isSymLink());
        QCOMPARE(bytesOf(target), "new\r\n"_ba);
    }

    void writeTxtFile_linkIntoAMissingFolder_failureNamesWhereItLeads()
    {
        // The folder is never made, so the link exists while the place it leads to can't take a
        // file.
        const QString target = m_dir.filePath(u"unplugged/Norvik.dat"_s);
        const QString link = newPath();
        QVERIFY(QFile::link(target, link));
        try {
            modTxtFile::WriteTxtFile(link, u"new"_s);
            QFAIL("written through a link into no folder");
        } catch (const Failure &failure) {
            // Not "File not found" for the link, which is there: the user is told where it leads.
            QCOMPARE(failure.number(), FailureNumber::kPathNotFound);
            QVERIFY2(failure.description().contains(target), qPrintable(failure.description()));
            QVERIFY2(failure.description().contains(link), qPrintable(failure.description()));
        }
        QVERIFY(QFileInfo(link).isSymLink());
        // The writer must not make the missing folder on its own.
        QVERIFY(!QFileInfo::exists(m_dir.filePath(u"unplugged"_s)));
    }

    void writeTxtFile_keepsPermissions()
    {
        const QString path = fileWith("old\r\n");
        const auto permissions = QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ReadGroup;
        QVERIFY(QFile::setPermissions(path, permissions));
        modTxtFile::WriteTxtFile(path, u"new"_s);
        // The mask leaves out the digit for the current user, which QFileInfo reports besides
        // owner, group and others and which depends on who runs the test.
        QCOMPARE(QFileInfo(path).permissions() & 0x7077, permissions);
    }

    void writeTxtFile_failingWrite_keepsOldContents()
    {
        const QString path = fileWith("old contents\r\n");
        // The limit makes every write past 4 KiB fail, whoever runs the test.
        const auto oldHandler = std::signal(SIGXFSZ, SIG_IGN);
        rlimit oldLimit {};
        QCOMPARE(getrlimit(RLIMIT_FSIZE, &oldLimit), 0);
        rlimit small = oldLimit;
        // Just the soft limit is lowered; the hard limit stays, so the old value can be put back
        // without special rights.
        small.rlim_cur = 4096;
        QCOMPARE(setrlimit(RLIMIT_FSIZE, &small), 0);

        const int number = failureNumber([&] { modTxtFile::WriteTxtFile(path, QString(100000, u'x')); });

        // Limit and handler hold for the whole process, so they are restored before the checks,
        // which return at the first failure.
        setrlimit(RLIMIT_FSIZE, &oldLimit);
        std::signal(SIGXFSZ, oldHandler);
        // Some failure is enough here; the number isn't fixed, since a size limit isn't a full
        // disk.
        QVERIFY(number != 0);
        QCOMPARE(bytesOf(path), "old contents\r\n"_ba);
        QCOMPARE(QDir(m_dir.path())
                     .entryList({ u"%1*"_s.arg(QFileInfo(path).fileName()) }, QDir::Files | QDir::Hidden),
                 QStringList { QFileInfo(path).fileName() });
    }

    // A file system of its own in the test's own mount namespace, filled up: no room for the
    // text, or no room for one more file.
    void writeTxtFile_fullDisk_failsWithDiskFullAndKeepsFile_data()
    {
        QTest::addColumn<bool>("noFileLeft");
        QTest::addColumn<int>("length");

        // Ten characters can wait in a buffer, so the lack of room may not show until they are
        // flushed; the long text is meant to fill more than one block of 4096 bytes.
        QTest::newRow("no room, short text") << false << 10;
        QTest::newRow("no room, long text") << false << 20000;
        QTest::newRow("no file left") << true << 10;
    }

    void writeTxtFile_fullDisk_failsWithDiskFullAndKeepsFile()
    {
        RUN_WITH_PRIVATE_MOUNTS();
        QFETCH(bool, noFileLeft);
        QFETCH(int, length);
        QTemporaryDir disk;
        QVERIFY(disk.isValid());
        // The small size and the limit of 32 inodes keep the filling loops below short.
        QVERIFY2(::mount("norvik-test",
                         qPrintable(disk.path()),
                         "tmpfs",
                         MS_NOSUID | MS_NODEV,
                         "size=64k,nr_inodes=32")
                     == 0,
                 std::strerror(errno));
        const QString path = disk.filePath(u"Norvik.dat"_s);
        {
            // The inner block closes the file, so its 14 bytes are stored before the room is used
            // up.
            QFile old(path);
            QVERIFY(old.open(QIODevice::WriteOnly) && old.write("old contents\r\n") == 14);
        }
        if (noFileLeft) {
            // Each file is closed at once and takes up an inode, not data space. The loop ends
            // when the next one can't be made.
            for (int i = 0; QFile(disk.filePath(u"empty%1"_s.arg(i))).open(QIODevice::WriteOnly); ++i) { }
        } else {
            QFile filler(disk.filePath(u"filler"_s));
            // Unbuffered, so that each block goes straight to the file system and a full disk
            // shows as a short count, which ends the loop.
            QVERIFY(filler.open(QIODevice::WriteOnly | QIODevice::Unbuffered));
            const QByteArray block(4096, 'f');
            while (filler.write(block) == block.size()) { }
        }
        // Listed after the filling, so the fillers are in both lists and a difference can come
        // just from the write.
        const QStringList before = QDir(disk.path()).entryList(QDir::Files | QDir::Hidden);

        const int number = failureNumber([&] { modTxtFile::WriteTxtFile(path, QString(length, u'x')); });

        // Contents and listing are read while the file system is mounted; afterwards the path
        // shows the bare folder beneath it.
        const QByteArray left = bytesOf(path);
        const QStringList after = QDir(disk.path()).entryList(QDir::Files | QDir::Hidden);
        // Unmounted before the other checks, as a failing one would return and leave it mounted.
        // It also fails if a file on it is still open, so a handle left behind by the writer would
        // show here.
        QCOMPARE(::umount(qPrintable(disk.path())), 0);
        QCOMPARE(number, FailureNumber::kDiskFull);
        QCOMPARE(left, "old contents\r\n"_ba);
        QCOMPARE(after, before);
    }

    void failureFor_fullDisk_isDiskFull()
    {
        // Tests the step from Qt's error to the failure number by itself, without a mount or a
        // file that exists.
        QCOMPARE(FileAccess::failureFor(newPath(), QFileDevice::ResourceError).number(),
                 FailureNumber::kDiskFull);
    }
};

QTEST_GUILESS_MAIN(TestModTxtFile)
#include "tst_modtxtfile.moc"
