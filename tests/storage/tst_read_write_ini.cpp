// SPDX-FileCopyrightText: 2026 The Norvik developers
// SPDX-License-Identifier: GPL-3.0-or-later

#include "storage/ProfileIni.h"
#include "storage/read_write_INI.h"
#include "storage/string_work.h"
#include "tests/common/RerunTest.h"

#include <QFile>
#include <QTemporaryDir>
#include <QTest>

using namespace Qt::StringLiterals;
using namespace read_write_INI;

// Checks how INI values are read and written by working on real files in one temporary directory
// and comparing the values read back as well as the exact bytes on disk. A typical test seeds a
// file with raw bytes, calls read_ini, write_ini or write_ini_keys on its path, then looks at the
// result and at the failures collected. The reporters that init() installs append to two lists, so
// an empty list shows that a default or a refused write passed silently. The tests share the
// directory and the file counter, but a seeded file belongs to one data row.
class TestReadWriteIni : public QObject
{
    Q_OBJECT

private:
    QTemporaryDir m_dir;
    int m_fileCount = 0;
    QList<Failure> m_readFailures;
    QList<Failure> m_writeFailures;

    // Only names a file and does not create it. The counter goes up first, so the names run
    // file1.ini, file2.ini and so on, and cannot meet the "missing.ini" that some tests need to be
    // absent.
    QString newPath() { return m_dir.filePath(u"file%1.ini"_s.arg(++m_fileCount)); }

    // Opens without the Text flag, so the line ends reach the disk as given on any platform. The
    // QFile closes on return, before the caller uses the path. A failure aborts through qFatal, as
    // QVERIFY cannot be used in a function that returns a value.
    QString fileWith(const QByteArray &bytes)
    {
        const QString path = newPath();
        QFile file(path);
        if (!file.open(QIODevice::WriteOnly) || file.write(bytes) != bytes.size())
            qFatal("cannot prepare %s", qPrintable(path));
        return path;
    }

    static QByteArray bytesOf(const QString &path)
    {
        QFile file(path);
        // The marker text keeps a file that cannot be opened from comparing equal to an empty one.
        return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray("<unreadable>");
    }

private slots:
    // If this fails, Qt Test runs none of the other tests, so none works with a directory that
    // does not exist.
    void initTestCase() { QVERIFY(m_dir.isValid()); }

    // Qt Test calls this before each test function and again before each data row, so the failure
    // counts belong to one row alone.
    void init()
    {
        m_readFailures.clear();
        m_writeFailures.clear();
        setReadFailureReporter([this](const Failure &failure) { m_readFailures.append(failure); });
        setWriteFailureReporter([this](const Failure &failure) { m_writeFailures.append(failure); });
    }

    void cleanup()
    {
        // The reporters capture this object, so they are taken out again before anything else
        // could call them.
        setReadFailureReporter({});
        setWriteFailureReporter({});
    }

    void cleanIniValue_data()
    {
        QTest::addColumn<QString>("text");
        QTest::addColumn<QString>("clean");

        const QChar nul(0);
        QTest::newRow("empty") << QString() << QString();
        QTest::newRow("NUL inside dropped") << (u"a"_s + nul + u"b"_s) << u"ab"_s;
        // Five and six leading NULs mark a border: after five the x survives, after six the result
        // is empty. Six spaces behave alike, except that the spaces themselves stay, while NULs
        // are dropped.
        QTest::newRow("five NULs then x") << (QString(5, nul) + u"x"_s) << u"x"_s;
        QTest::newRow("six NULs then x") << (QString(6, nul) + u"x"_s) << QString();
        QTest::newRow("six spaces then x") << (QString(6, u' ') + u"x"_s) << QString(6, u' ');
        // The 5 letters and 995 NULs make a buffer of 1000 characters, of which only the letters
        // may come back.
        QTest::newRow("value in a NUL buffer") << (u"value"_s + QString(995, nul)) << u"value"_s;
        QTest::newRow("empty buffer") << QString(1000, nul) << QString();
        // Ten NULs in a row do not end the text here, because they do not stand at its start.
        QTest::newRow("NULs between letters") << (u"a"_s + QString(10, nul) + u"b"_s) << u"ab"_s;
    }

    void cleanIniValue()
    {
        QFETCH(QString, text);
        QFETCH(QString, clean);
        QCOMPARE(CleanIniValue(text), clean);
    }

    void readIni_data()
    {
        QTest::addColumn<QByteArray>("content");
        QTest::addColumn<QString>("key");
        QTest::addColumn<QString>("def");
        QTest::addColumn<QString>("value");

        const QByteArray section = "[WINDOWPOSITION]\r\n";
        QTest::newRow("value") << section + "Top=120\r\n" << u"Top"_s << u"0"_s << u"120"_s;
        QTest::newRow("missing key gives default") << section + "Top=120\r\n"
                                                   << u"Left"_s << u"7"_s << u"7"_s;
        QTest::newRow("missing section gives default")
            << "[other]\r\nTop=1\r\n"_ba << u"Top"_s << u"d"_s << u"d"_s;
        // The default comes back with its own blanks, "  d  " and not "d". The leading blanks of a
        // stored value are removed, as the row with "  x" shows.
        QTest::newRow("empty value gives default as passed") << section + "Top=\r\n"
                                                             << u"Top"_s << u"  d  "_s << u"  d  "_s;
        QTest::newRow("blank value gives default as passed") << section + "Top=    \r\n"
                                                             << u"Top"_s << u" "_s << u" "_s;
        QTest::newRow("quoted blank value gives default") << section + "Top=\"   \"\r\n"
                                                          << u"Top"_s << u"d"_s << u"d"_s;
        QTest::newRow("leading blanks removed") << section + "Top=\"  x\"\r\n"
                                                << u"Top"_s << u"d"_s << u"x"_s;
        QTest::newRow("trailing blanks inside quotes kept") << section + "Top=\"x  \"\r\n"
                                                            << u"Top"_s << u"d"_s << u"x  "_s;
        // A stored value is cut after 999 characters, so the last 201 of these 1200 are lost
        // without a failure report.
        QTest::newRow("1200 characters cut to 999") << section + "Top=" + QByteArray(1200, 'v') + "\r\n"
                                                    << u"Top"_s << u"d"_s << QString(999, u'v');
        QTest::newRow("record") << "[ERRORS]\r\n53=2|Disk full?|7\r\n"_ba << u"53"_s << QString()
                                << u"2|Disk full?|7"_s;
        QTest::newRow("legacy encoding") << section + "Name=caf\xE9\r\n"
                                         << u"Name"_s << QString() << u"café"_s;
        // One line of an older tool garbles no other line.
        const QByteArray mixed = section
            + "Utf=Gr\xC3\xBC\xC3\x9F"
              "e\r\nOld=caf\xE9\r\nEuro=\xE2\x82\xAC\r\n";
        // The three rows read the same bytes. A decoder that chose one encoding for the whole file
        // would garble either the legacy line or the UTF-8 lines around it.
        QTest::newRow("UTF-8 line beside a legacy line") << mixed << u"Utf"_s << QString() << u"Grüße"_s;
        QTest::newRow("legacy line beside UTF-8 lines") << mixed << u"Old"_s << QString() << u"café"_s;
        QTest::newRow("UTF-8 line after a legacy line") << mixed << u"Euro"_s << QString() << u"€"_s;
        // A Ctrl-Z counts as an end mark only as the last byte of the file. It must not become
        // part of the value, even with no line end before it.
        QTest::newRow("Ctrl-Z ending the file") << section + "Top=120\x1A" << u"Top"_s << u"0"_s << u"120"_s;
        QTest::newRow("Ctrl-Z after the last line end")
            << section + "Top=120\r\n\x1A" << u"Top"_s << u"0"_s << u"120"_s;
        // The literal is split because a hex escape takes in all hex digits that follow: "\x1A2"
        // would be one escape, not Ctrl-Z and the digit 2.
        QTest::newRow("Ctrl-Z inside a value stays") << section
                + "Top=1\x1A"
                  "2\r\n" << u"Top"_s << u"0"_s << u"1\u001A2"_s;
    }

    void readIni()
    {
        QFETCH(QByteArray, content);
        QFETCH(QString, key);
        QFETCH(QString, def);
        QFETCH(QString, value);
        const QString path = fileWith(content);
        // Rows that do not start with [ERRORS] look in WINDOWPOSITION. That includes the row whose
        // file holds only [other], which is how it gets its missing section.
        const QString section = content.startsWith("[ERRORS]") ? u"ERRORS"_s : u"WINDOWPOSITION"_s;
        QCOMPARE(read_ini(path, section, key, def), value);
        QVERIFY(m_readFailures.isEmpty());
    }

    // A missing file and an empty path give an empty string, whereas a missing key or section in
    // an existing file gives the default. Neither counts as a failure.
    void readIni_missingFile_givesEmptyEvenWithDefault()
    {
        QCOMPARE(read_ini(m_dir.filePath(u"missing.ini"_s), u"s"_s, u"k"_s, u"default"_s), QString());
        QCOMPARE(read_ini(QString(), u"s"_s, u"k"_s, u"default"_s), QString());
        QVERIFY(m_readFailures.isEmpty());
    }

    void readIni_unreadableFile_reportsAndGivesEmpty()
    {
        // Permission bits do not stop root from opening a file, so the read below fails only for
        // an unprivileged user.
        RUN_UNPRIVILEGED_WHEN_ROOT();
        const QString path = fileWith("[s]\r\nk=v\r\n");
        QVERIFY(QFile::setPermissions(path, {}));
        // As with a missing file, the default "d" is not used, but here the reporter is called as
        // well.
        QCOMPARE(read_ini(path, u"s"_s, u"k"_s, u"d"_s), QString());
        QCOMPARE(m_readFailures.size(), 1);
        QCOMPARE(m_readFailures.first().number(), FailureNumber::kPermissionDenied);
    }

    void writeIni_thenRead_givesValueBack_data()
    {
        QTest::addColumn<QString>("value");
        QTest::addColumn<QString>("readBack");

        QTest::newRow("number") << u"1440"_s << u"1440"_s;
        QTest::newRow("Boolean") << u"True"_s << u"True"_s;
        QTest::newRow("record") << u"2|Disk full?|7"_s << u"2|Disk full?|7"_s;
        QTest::newRow("any character") << u"Grüße € \U0001F600"_s << u"Grüße € \U0001F600"_s;
        QTest::newRow("equals sign and semicolon") << u"a=b;c"_s << u"a=b;c"_s;
        // A CR LF pair becomes one blank, not two, while a lone CR or LF becomes one blank each.
        QTest::newRow("CR LF becomes a blank") << u"one\r\ntwo"_s << u"one two"_s;
        QTest::newRow("lone CR and LF become blanks") << u"a\rb\nc"_s << u"a b c"_s;
    }

    void writeIni_thenRead_givesValueBack()
    {
        QFETCH(QString, value);
        QFETCH(QString, readBack);
        // The file must exist beforehand, since write_ini creates none. It holds just an empty
        // line, so the write also has to add the section.
        const QString path = fileWith("\r\n");
        write_ini(path, u"ERRORS"_s, u"53"_s, value);
        QCOMPARE(read_ini(path, u"ERRORS"_s, u"53"_s, QString()), readBack);
        QVERIFY(m_writeFailures.isEmpty());
    }

    // Written as it stands, this value would end its line and start a section of its own. The two
    // CR LF pairs become two blanks, so the record stays on one line and the section list still
    // holds ERRORS alone.
    void writeIni_lineBreaksInValue_addNoLines()
    {
        const QString path = fileWith("[ERRORS]\r\n53=1|x|5\r\n");
        write_ini(path, u"ERRORS"_s, u"53"_s, u"1|x\r\n[WINDOWPOSITION]\r\nTop=0|5"_s);
        QCOMPARE(bytesOf(path), "[ERRORS]\r\n53=1|x [WINDOWPOSITION] Top=0|5\r\n"_ba);
        QCOMPARE(ProfileIni::sectionNames(path), QStringList { u"ERRORS"_s });
    }

    void writeIni_keepsTheRestOfTheFile()
    {
        const QString path
            = fileWith("; settings\r\n[WINDOWPOSITION]\r\nTop=1\r\n\r\n; errors\r\n[ERRORS]\r\n53=1\r\n");
        write_ini(path, u"WINDOWPOSITION"_s, u"Top"_s, u"2"_s);
        // A new key goes right after the last key of its section, so Left lands below Top and
        // above the blank line and the comment that lead to the next section.
        write_ini(path, u"WINDOWPOSITION"_s, u"Left"_s, u"3"_s);
        write_ini(path, u"ERRORS"_s, u"70"_s, u"4"_s);
        // A section that does not exist yet is added at the end of the file, with no blank line
        // before it.
        write_ini(path, u"new"_s, u"k"_s, u"5"_s);
        QCOMPARE(bytesOf(path),
                 "; settings\r\n[WINDOWPOSITION]\r\nTop=2\r\nLeft=3\r\n\r\n; "
                 "errors\r\n[ERRORS]\r\n53=1\r\n70=4\r\n"
                 "[new]\r\nk=5\r\n"_ba);
    }

    // A file never mixes encodings or line ends: a write turns all of it into UTF-8 with CR LF.
    void writeIni_rewritesWholeFileAsUtf8_data()
    {
        QTest::addColumn<QByteArray>("before");

        QTest::newRow("Windows-1252") << "[s]\r\nold=caf\xE9\r\n"_ba;
        QTest::newRow("UTF-8 with mark") << "\xEF\xBB\xBF[s]\r\nold=caf\xC3\xA9\r\n"_ba;
        QTest::newRow("UTF-16 LE with mark")
            << QByteArray::fromHex("fffe5b0073005d000d000a006f006c0064003d00630061006600e900");
        // Here the line end is LF alone, while the little-endian row has CR LF. Both lack a line
        // end after the last value, so the write has to add one before the new key.
        QTest::newRow("UTF-16 BE with mark")
            << QByteArray::fromHex("feff005b0073005d000a006f006c0064003d00630061006600e9");
        QTest::newRow("LF line ends") << "[s]\nold=caf\xC3\xA9\n"_ba;
        QTest::newRow("CR line ends") << "[s]\rold=caf\xC3\xA9"_ba;
    }

    void writeIni_rewritesWholeFileAsUtf8()
    {
        QFETCH(QByteArray, before);
        const QString path = fileWith(before);
        // Reading before the write shows that read_ini itself copes with the encoding and line
        // ends, and does not rely on an earlier conversion.
        QCOMPARE(read_ini(path, u"s"_s, u"old"_s, QString()), u"café"_s);
        write_ini(path, u"s"_s, u"new"_s, u"naïve"_s);
        // All rows must end in these same bytes: no mark, CR LF throughout and two bytes for é.
        QCOMPARE(bytesOf(path), "[s]\r\nold=caf\xC3\xA9\r\nnew=na\xC3\xAFve\r\n"_ba);
        QVERIFY(m_writeFailures.isEmpty());
    }

    // Every line keeps its characters, whichever encoding it was read in.
    void writeIni_mixedEncodings_keepsEveryCharacter()
    {
        // The literal breaks before the "e" since that is a hex digit and would join the escape
        // \x9F.
        const QString path = fileWith("[s]\r\nutf=Gr\xC3\xBC\xC3\x9F"
                                      "e\r\nold=caf\xE9\r\n");
        write_ini(path, u"s"_s, u"new"_s, u"€"_s);
        // The single byte E9 becomes C3 A9, while the ü and ß that were UTF-8 already keep their
        // bytes and are not encoded a second time.
        QCOMPARE(bytesOf(path),
                 "[s]\r\nutf=Gr\xC3\xBC\xC3\x9F"
                 "e\r\nold=caf\xC3\xA9\r\nnew=\xE2\x82\xAC\r\n"_ba);
        QCOMPARE(read_ini(path, u"s"_s, u"utf"_s, QString()), u"Grüße"_s);
        QCOMPARE(read_ini(path, u"s"_s, u"old"_s, QString()), u"café"_s);
        QVERIFY(m_writeFailures.isEmpty());
    }

    void writeIni_afterCtrlZ_dropsIt_data()
    {
        QTest::addColumn<QByteArray>("before");

        QTest::newRow("right behind the value") << "[s]\r\nk=v\x1A"_ba;
        QTest::newRow("behind the last line end") << "[s]\r\nk=v\r\n\x1A"_ba;
    }

    void writeIni_afterCtrlZ_dropsIt()
    {
        QFETCH(QByteArray, before);
        const QString path = fileWith(before);
        write_ini(path, u"s"_s, u"n"_s, u"1"_s);
        // The 1A byte is gone in both rows, so the new key does not follow an end mark. The first
        // row also gets the line end it lacked after k=v.
        QCOMPARE(bytesOf(path), "[s]\r\nk=v\r\nn=1\r\n"_ba);
    }

    // The panel's settings go in one replacement of the file, which holds what the single
    // writes one after the other leave.
    void writeIniKeys_sameBytesAsSingleWrites_data()
    {
        QTest::addColumn<QByteArray>("before");
        QTest::addColumn<QStringList>("values");

        // The order matches the key list in the test: top, left, height, width, ONFRONT.
        const QStringList all { u"1440"_s, u"2880"_s, u"5100"_s, u"5535"_s, u"True"_s };
        QTest::newRow("new file") << "\r\n"_ba << all;
        QTest::newRow("earlier run") << "[WINDOWPOSITION]\r\ntop=0\r\nleft=15\r\nheight=1\r\nwidth=2\r\n"
                                        "ONFRONT=False\r\n"_ba
                                     << all;
        // Only left differs from the new values, 15 against 2880.
        QTest::newRow("some values unchanged")
            << "[WINDOWPOSITION]\r\ntop=1440\r\nleft=15\r\nheight=5100\r\nwidth=5535\r\nONFRONT=True\r\n"_ba
            << all;
        // All five values match already, blanks around the equals sign aside. If just one of the
        // two ways rewrote the file, the LF line ends and the missing last one would give it away.
        QTest::newRow("nothing changes")
            << "; mine\n[WINDOWPOSITION]\ntop = 1440\nleft=2880\nheight=5100\nwidth=5535\nONFRONT=True"_ba
            << all;
        // An empty value means that the key is not written at all, so height=9 takes no part in
        // either way.
        QTest::newRow("no height and width")
            << "[WINDOWPOSITION]\r\nheight=9\r\n"_ba
            << QStringList { u"0"_s, u"0"_s, QString(), QString(), u"False"_s };
        // Section and key differ in letter case from the ones asked for, and the file mixes a
        // mark, a legacy byte, a lone CR and a final Ctrl-Z.
        QTest::newRow("other sections, legacy bytes, Ctrl-Z")
            << "\xEF\xBB\xBF; caf\xE9\r\n[ERRORS]\r\n53=1|x|5\r\n\r\n[windowposition]\rTOP=3\nleft=\xC3\xA9\x1A"_ba
            << all;
        QTest::newRow("no final line end, blank lines at the end") << "[other]\r\nk=v\r\n\r\n\r\n"_ba << all;
    }

    void writeIniKeys_sameBytesAsSingleWrites()
    {
        QFETCH(QByteArray, before);
        QFETCH(QStringList, values);
        const QStringList keys { u"top"_s, u"left"_s, u"height"_s, u"width"_s, u"ONFRONT"_s };
        const QString single = fileWith(before);
        const QString batch = fileWith(before);
        QList<ProfileIni::KeyValue> batchValues;
        for (qsizetype i = 0; i < keys.size(); ++i) {
            if (values[i].isEmpty())
                continue;
            write_ini(single, u"WINDOWPOSITION"_s, keys[i], values[i]);
            batchValues.append({ keys[i], values[i] });
        }
        write_ini_keys(batch, u"WINDOWPOSITION"_s, batchValues);
        // The single writes serve as the reference, so this test spells out no bytes. It rests on
        // the write_ini tests for their being right.
        QCOMPARE(bytesOf(batch), bytesOf(single));
        QVERIFY(m_writeFailures.isEmpty());
    }

    // A read-only file is its user's lock: the write is refused and nothing is said, whatever
    // the folder would allow.
    void writeIni_readOnlyFile_changesNothingAndReportsNothing_data()
    {
        QTest::addColumn<bool>("batch");
        QTest::newRow("one key") << false;
        QTest::newRow("several keys") << true;
    }

    void writeIni_readOnlyFile_changesNothingAndReportsNothing()
    {
        QFETCH(bool, batch);
        const QString path = fileWith("[s]\r\nk=old\r\n");
        QVERIFY(QFile::setPermissions(path, QFileDevice::ReadOwner));
        // The changed key stands between two new ones, so a batch applied in part would show in
        // the bytes.
        if (batch)
            write_ini_keys(path, u"s"_s, { { u"a"_s, u"1"_s }, { u"k"_s, u"new"_s }, { u"b"_s, u"2"_s } });
        else
            write_ini(path, u"s"_s, u"k"_s, u"new"_s);
        QCOMPARE(bytesOf(path), "[s]\r\nk=old\r\n"_ba);
        // The file must still lack its write permission, so a writer may not lift it to get its
        // work done.
        QCOMPARE(QFileInfo(path).permissions() & QFileDevice::WriteOwner, QFileDevice::Permissions());
        QVERIFY(m_writeFailures.isEmpty());
    }

    void writeIniKeys_missingFile_createsNothing()
    {
        const QString path = m_dir.filePath(u"missing.ini"_s);
        write_ini_keys(path, u"s"_s, { { u"a"_s, u"1"_s }, { u"b"_s, u"2"_s } });
        // Other tests expect the same name to be absent, so a file created here would disturb them
        // too.
        QVERIFY(!QFile::exists(path));
        QVERIFY(m_writeFailures.isEmpty());
    }

    void writeIni_missingFile_createsNothingAndReportsNothing()
    {
        const QString path = m_dir.filePath(u"missing.ini"_s);
        write_ini(path, u"s"_s, u"k"_s, u"v"_s);
        QVERIFY(!QFile::exists(path));
        QVERIFY(m_writeFailures.isEmpty());
    }

    void writeIni_sameValue_leavesFileAlone()
    {
        // The stored value equals the new one once the blanks around it are left out. A rewrite
        // would have turned the LF into CR LF, so the unchanged bytes show that none took place.
        const QString path = fileWith("[s]\nk = v  \n");
        QVERIFY(QFile::setPermissions(path, QFileDevice::ReadOwner));
        write_ini(path, u"s"_s, u"k"_s, u"v"_s);
        QCOMPARE(bytesOf(path), "[s]\nk = v  \n"_ba);
        QVERIFY(m_writeFailures.isEmpty());
    }

    // A failure inside the write (not a refusal) goes to the reporter, once.
    void writeIni_failure_isReportedOnce()
    {
        const QString path = fileWith("[s]\r\nk=old\r\n");
        // The empty key is what makes the write fail. The file keeps its old bytes, and the
        // reporter gets a single failure with number 5.
        write_ini(path, u"s"_s, QString(), u"new"_s);
        QCOMPARE(bytesOf(path), "[s]\r\nk=old\r\n"_ba);
        QCOMPARE(m_writeFailures.size(), 1);
        QCOMPARE(m_writeFailures.first().number(), 5);
    }

    void writeIni_withoutReporter_failureIsDropped()
    {
        // Replaces the reporter that init() installed for this test. The failing write must then
        // return normally, with nobody to tell.
        setWriteFailureReporter({});
        const QString path = fileWith("[s]\r\nk=old\r\n");
        write_ini(path, u"s"_s, QString(), u"new"_s);
        QCOMPARE(bytesOf(path), "[s]\r\nk=old\r\n"_ba);
    }

    void recordOfTwelveFields_keepsElevenAfterSplit()
    {
        QStringList fields;
        for (int i = 1; i <= 12; ++i)
            fields.append(u"f%1"_s.arg(i));
        const QString path = fileWith("\r\n");
        write_ini(path, u"ERRORS"_s, u"53"_s, fields.join(u'|'));
        const QString record = read_ini(path, u"ERRORS"_s, u"53"_s, QString());
        QCOMPARE(record, fields.join(u'|'));

        // SplitString fills the elements that are there and does not lengthen the list, so the
        // size of 11 sets the limit. The twelfth field is dropped and not joined to the eleventh,
        // which stays "f11".
        QStringList parts(11);
        string_work::SplitString(record, u"|"_s, parts);
        QCOMPARE(parts, fields.mid(0, 11));
    }
};

QTEST_GUILESS_MAIN(TestReadWriteIni)
#include "tst_read_write_ini.moc"
