// SPDX-FileCopyrightText: 2026 The Norvik developers
// SPDX-License-Identifier: GPL-3.0-or-later

#include "storage/BackgroundTextRead.h"
#include "storage/PieceCuts.h"
#include "storage/TextLoadLimits.h"
#include "storage/modTxtFile.h"

#include <QFile>
#include <QFileInfo>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QTest>

using namespace Qt::StringLiterals;

namespace {

// Large enough for several pieces of the chunked read.
QByteArray largeText()
{
    // The literal is split after \x9F because a hex escape takes in all hex digits that follow,
    // and the "e" would become part of it. A line is 46 bytes long, so cuts at a power-of-two
    // distance drift through it and can fall inside a two-byte letter or between CR and LF.
    QByteArray line = "Gr\xC3\xBC\xC3\x9F"
                      "e aus dem Norden, line of a large file\r\n";
    QByteArray bytes;
    while (bytes.size() < 9 * 1024 * 1024)
        bytes += line;
    return bytes + "a\rlone CR\r\n";
}

} // namespace

// Compares the ways to load a text with each other: ReadTxtFile() without a callback is the
// reference for the read with one and for BackgroundTextRead. PieceCuts and TextLoadLimits are
// checked without files. The file tests write their input through fileWith() into one temporary
// folder that they share.
class TestTextLoad : public QObject
{
    Q_OBJECT

private:
    QTemporaryDir m_dir;
    int m_count = 0;

    QString fileWith(const QByteArray &bytes)
    {
        const QString path = m_dir.filePath(u"file%1.txt"_s.arg(++m_count));
        QFile file(path);
        // A short write counts as a failure too, and qFatal ends the whole run, because a test on
        // a damaged input would mean nothing. The QFile closes on return and flushes its buffer
        // before the caller reads the path.
        if (!file.open(QIODevice::WriteOnly) || file.write(bytes) != bytes.size())
            qFatal("cannot prepare %s", qPrintable(path));
        return path;
    }

private slots:
    void readInPieces_givesTheSameTextAsAWholeRead_data()
    {
        QTest::addColumn<QByteArray>("bytes");
        QTest::newRow("empty") << QByteArray();
        QTest::newRow("CR LF lines") << QByteArray("a\r\nb\r\n");
        QTest::newRow("lone CR and LF") << QByteArray("a\rb\nc");
        QTest::newRow("Windows-1252") << QByteArray("Gr\xFC\xDF"
                                                    "e\r\n");
        // The length 10 is given because the text holds zero bytes, at which a plain C string
        // would end: two bytes of mark, then four characters of two bytes each.
        QTest::newRow("UTF-16 with mark") << QByteArray("\xFF\xFE"
                                                        "a\0\r\0\n\0b\0",
                                                        10);
        QTest::newRow("several pieces") << largeText();
    }

    void readInPieces_givesTheSameTextAsAWholeRead()
    {
        QFETCH(QByteArray, bytes);
        const QString path = fileWith(bytes);
        QList<qint64> seen;
        // Stays -1 if the callback is never called. The comparison of total then fails and ends
        // the test before seen.last() is called on an empty list. For the empty file the total
        // must have become 0.
        qint64 total = -1;
        const QString text = modTxtFile::ReadTxtFile(path, [&](qint64 done, qint64 size) {
            seen.append(done);
            total = size;
            return true;
        });
        QCOMPARE(text, modTxtFile::ReadTxtFile(path));
        QCOMPARE(total, qint64(bytes.size()));
        QCOMPARE(seen.last(), qint64(bytes.size()));
        QVERIFY(std::is_sorted(seen.cbegin(), seen.cend()));
    }

    void stoppedRead_throwsAndGivesNoText()
    {
        const QString path = fileWith(largeText());
        int calls = 0;
        // Call 1 gives 1 < 2 and lets the read go on, call 2 gives 2 < 2 and stops it. The count
        // must then stay at 2: no piece is reported after the refusal.
        QVERIFY_THROWS_EXCEPTION(FileAccess::ReadStopped,
                                 modTxtFile::ReadTxtFile(path, [&](qint64, qint64) { return ++calls < 2; }));
        QCOMPARE(calls, 2);
    }

    void pieces_joinToTheTextAndNeverCutAPair_data()
    {
        QTest::addColumn<QString>("text");
        QTest::addColumn<int>("maxLength");
        // With at most 3 characters the first piece would end at 3, between the CR at index 2 and
        // the LF at index 3, so the cut has to come earlier.
        QTest::newRow("CR LF at every cut") << u"ab\r\ncd\r\nef\r\ngh"_s.repeated(50) << 3;
        // The x takes index 0 and the pairs take 1-2 and 3-4, so a cut at the full length of 4
        // would split the second pair.
        QTest::newRow("surrogate pairs") << u"x\U0001F600\U0001F600y"_s.repeated(40) << 4;
        QTest::newRow("one long line") << u"0123456789"_s.repeated(100) << 64;
        QTest::newRow("short lines") << u"line\r\n"_s.repeated(100) << 64;
        QTest::newRow("shorter than a piece") << u"a\r\nb"_s << 64;
        QTest::newRow("empty") << QString() << 64;
    }

    void pieces_joinToTheTextAndNeverCutAPair()
    {
        QFETCH(QString, text);
        QFETCH(int, maxLength);
        QString joined;
        for (qsizetype from = 0; from < text.size();) {
            const qsizetype end = PieceCuts::pieceEnd(text, from, maxLength);
            // Without progress the loop would never end, so an empty piece fails here before from
            // is advanced.
            QVERIFY2(end > from && end <= from + maxLength, qPrintable(u"piece %1..%2"_s.arg(from).arg(end)));
            if (end < text.size()) {
                QVERIFY(!(text[end - 1] == u'\r' && text[end] == u'\n'));
                QVERIFY(!(text[end - 1].isHighSurrogate() && text[end].isLowSurrogate()));
            }
            joined += text.sliced(from, end - from);
            from = end;
        }
        QCOMPARE(joined, text);
    }

    void pieces_endAtALineEndWhereOneIsNear()
    {
        const QString text = u"0123456789\r\n"_s.repeated(20);
        // The piece of at most 64 characters ends after the fifth line end, at 60.
        QCOMPARE(PieceCuts::pieceEnd(text, 0, 64), qsizetype(60));
    }

    void limits_data()
    {
        QTest::addColumn<qint64>("bytes");
        QTest::addColumn<qint64>("available"); // -1: not known
        QTest::addColumn<int>("verdict");
        using TextLoadLimits::Verdict;
        const qint64 MB = 1000 * 1000;
        QTest::newRow("small, plenty of memory") << 10 * MB << 8000 * MB << int(Verdict::Fits);
        QTest::newRow("100 MB, 1 GB free") << 100 * MB << 1000 * MB << int(Verdict::Fits);
        QTest::newRow("500 MB, 1 GB free") << 500 * MB << 1000 * MB << int(Verdict::NotEnoughMemory);
        QTest::newRow("500 MB, memory not known") << 500 * MB << qint64(-1) << int(Verdict::Fits);
        // Four bytes for each of kMaxCharacters + 1 characters, so the count is over the limit
        // even at four bytes a character. The memory is not known and cannot decide the verdict.
        QTest::newRow("beyond the text box's positions")
            << (TextLoadLimits::kMaxCharacters * 4 + 4) << qint64(-1) << int(Verdict::TooManyCharacters);
    }

    void limits()
    {
        QFETCH(qint64, bytes);
        QFETCH(qint64, available);
        QFETCH(int, verdict);
        const std::optional<qint64> memory = available < 0 ? std::nullopt : std::optional<qint64>(available);
        QCOMPARE(int(TextLoadLimits::check(bytes, memory)), verdict);
    }

    void backgroundRead_deliversTheTextOnItsThread()
    {
        const QString path = fileWith(largeText());
        BackgroundTextRead read;
        QSignalSpy finished(&read, &BackgroundTextRead::finished);
        QSignalSpy progress(&read, &BackgroundTextRead::progress);
        read.start(path);
        QVERIFY(finished.wait(30000));
        const std::optional<BackgroundTextRead::Result> result = read.take();
        QVERIFY(result);
        QCOMPARE(result->path, path);
        QVERIFY(!result->failure);
        QCOMPARE(result->text, modTxtFile::ReadTxtFile(path));
        QVERIFY(!progress.isEmpty());
        QCOMPARE(progress.last().at(0).toInt(), 100);
        QVERIFY(!read.isBusy());
        QVERIFY(!read.take());
    }

    void backgroundRead_failureComesAsAResult()
    {
        BackgroundTextRead read;
        read.start(m_dir.filePath(u"missing.txt"_s));
        // The test runs no event loop of its own here: wait() must be enough for take() to have
        // the result. The failure arrives inside it, not as an exception.
        QVERIFY(read.wait(30000));
        const std::optional<BackgroundTextRead::Result> result = read.take();
        QVERIFY(result);
        QVERIFY(result->failure);
        QCOMPARE(result->failure->number(), 53);
        QVERIFY(result->text.isEmpty());
    }

    void cancelledRead_deliversNothing()
    {
        const QString path = fileWith(largeText());
        BackgroundTextRead read;
        QSignalSpy finished(&read, &BackgroundTextRead::finished);
        read.start(path);
        read.cancel();
        QVERIFY(!read.isBusy());
        // This runs the event loop for the full 300 ms, which gives a finished signal that was
        // already queued the time to arrive.
        QVERIFY(!finished.wait(300));
        QVERIFY(!read.take());
    }

    void checks_missingPathComesBackAsMissing_data()
    {
        QTest::addColumn<QString>("name");
        QTest::newRow("no such file") << u"missing.txt"_s;
        QTest::newRow("folder") << QString();
    }

    void checks_missingPathComesBackAsMissing()
    {
        QFETCH(QString, name);
        BackgroundTextRead read;
        BackgroundTextRead::Checks checks;
        // With skipMissing a path that is no file sets missing and leaves failure empty. Without
        // it, as in the failure test above, the same missing file gives a failure.
        checks.skipMissing = true;
        read.start(name.isEmpty() ? m_dir.path() : m_dir.filePath(name), checks);
        QVERIFY(read.wait(30000));
        const std::optional<BackgroundTextRead::Result> result = read.take();
        QVERIFY(result);
        QVERIFY(result->missing);
        QVERIFY(!result->failure);
    }

    void checks_fileTooLargeForTheMemory_isRefusedUnread()
    {
        const QString path = fileWith(largeText());
        BackgroundTextRead read;
        QSignalSpy sized(&read, &BackgroundTextRead::sized);
        BackgroundTextRead::Checks checks;
        checks.availableMemory = [] {
            return std::optional<qint64>(1024);
        };
        read.start(path, checks);
        QVERIFY(read.wait(30000));
        const std::optional<BackgroundTextRead::Result> result = read.take();
        QVERIFY(result);
        QCOMPARE(result->refused, TextLoadLimits::Verdict::NotEnoughMemory);
        QCOMPARE(result->size, QFileInfo(path).size());
        QCOMPARE(result->availableMemory, std::optional<qint64>(1024));
        QVERIFY(result->text.isEmpty());
        // A signal queued for this thread is delivered by the event loop. Without this call sized
        // could be empty although the signal had been emitted.
        QCoreApplication::processEvents();
        QVERIFY(sized.isEmpty());
    }

    void secondStart_replacesTheFirst()
    {
        BackgroundTextRead read;
        read.start(fileWith(largeText()));
        const QString second = fileWith("second\r\n");
        read.start(second);
        QVERIFY(read.wait(30000));
        const std::optional<BackgroundTextRead::Result> result = read.take();
        QVERIFY(result);
        // The CR LF at the end of the file is not part of the text that is delivered.
        QCOMPARE(result->text, u"second"_s);
    }
};

QTEST_GUILESS_MAIN(TestTextLoad)
#include "tst_textload.moc"
