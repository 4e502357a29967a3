// SPDX-FileCopyrightText: 2026 The Norvik developers
// SPDX-License-Identifier: GPL-3.0-or-later

#include "storage/Failure.h"
#include "storage/ProfileIni.h"

#include <QFile>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QStringDecoder>
#include <QTemporaryDir>
#include <QTest>

using namespace Qt::StringLiterals;

// Replays cases recorded from GetPrivateProfileStringA and WritePrivateProfileStringA (Windows-1252,
// 1000-byte buffer): every read gives the recorded value, and the file left behind reads back with
// the same values as the one the recording left behind.
class TestIniCompat : public QObject
{
    Q_OBJECT

private:
    // Passed as the default when two files are compared: a key that one file lacks then differs
    // from the same key with an empty value.
    const QString kMissing = u"\u0001missing"_s;

    static QByteArray bytesOf(const QString &path)
    {
        QFile file(path);
        return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
    }

    // True means that all bytes were taken. The callers wrap it in QVERIFY, so a case whose file
    // can't be prepared stops there.
    static bool writeBytes(const QString &path, const QByteArray &bytes)
    {
        QFile file(path);
        return file.open(QIODevice::WriteOnly | QIODevice::Truncate) && file.write(bytes) == bytes.size();
    }

    // Where a read here differs from the recording by design: the recording read every byte as
    // Windows-1252, while a line that is valid UTF-8 is UTF-8 here.
    struct Departure
    {
        QString caseId;
        qsizetype step; // counted from 1
        QString value;
    };
    // The two UTF-8 bytes of é, C3 and A9, are two characters in Windows-1252, where this value
    // would read cafÃ©.
    const QList<Departure> kDepartures { { u"I03"_s, 1, u"café"_s } };
    // Ids of the cases whose departure was applied. One test object serves all rows, so entries
    // stay from one row to the next.
    QList<QString> m_departuresSeen;

    // Gives the recorded value unless kDepartures names this very case and step. Each use is noted
    // in m_departuresSeen, which replay looks at once the steps are done.
    QString expectedHere(const QString &caseId, qsizetype step, const QString &recorded)
    {
        for (const Departure &departure : kDepartures) {
            if (departure.caseId == caseId && departure.step == step) {
                m_departuresSeen.append(caseId);
                return departure.value;
            }
        }
        return recorded;
    }

    static bool isUtf8(const QByteArray &bytes)
    {
        QStringDecoder utf8(QStringConverter::Utf8);
        // The text itself isn't needed, but hasError tells about bytes that have already been
        // decoded, so this must come first.
        const QString text = utf8.decode(bytes);
        return !utf8.hasError();
    }

    // Walks through the sections and keys of both files together, so an entry that is missing on
    // either side shows up too. Both files are read through ProfileIni, which makes this a
    // comparison of values and not of layout or encoding.
    void compareValues(const QString &ours, const QString &recorded)
    {
        QStringList sections = ProfileIni::sectionNames(ours) + ProfileIni::sectionNames(recorded);
        sections.removeDuplicates();
        for (const QString &section : std::as_const(sections)) {
            QStringList keys = ProfileIni::keyNames(ours, section) + ProfileIni::keyNames(recorded, section);
            keys.removeDuplicates();
            for (const QString &key : std::as_const(keys)) {
                const QString mine = ProfileIni::readString(ours, section, key, kMissing);
                const QString theirs = ProfileIni::readString(recorded, section, key, kMissing);
                if (mine != theirs) {
                    // The form of arg with several texts fills all places at once, so a %1 inside
                    // a value isn't taken for a place. QFAIL leaves just this method; replay goes
                    // on, with the row already failed.
                    QFAIL(qPrintable(u"[%1] %2: \"%3\" here, \"%4\" in the recorded file"_s.arg(
                        section, key, mine, theirs)));
                }
            }
        }
    }

private slots:
    void replay_data()
    {
        QTest::addColumn<QJsonObject>("recording");

        // The path begins with a colon, so the cases come from the resources built into the test
        // and don't depend on the working folder.
        QFile file(u":/inicompat/ini-compat-cases.jsonl"_s);
        QVERIFY(file.open(QIODevice::ReadOnly));
        int count = 0;
        while (!file.atEnd()) {
            const QByteArray line = file.readLine().trimmed();
            if (line.isEmpty())
                continue;
            QJsonParseError error {};
            const QJsonDocument document = QJsonDocument::fromJson(line, &error);
            QVERIFY2(error.error == QJsonParseError::NoError, qPrintable(error.errorString()));
            const QJsonObject recording = document.object();
            QTest::newRow(qPrintable(recording[u"id"].toString() + u' ' + recording[u"title"].toString()))
                << recording;
            ++count;
        }
        // Without a lower limit, a resource cut short would leave few rows or none, and the replay
        // would pass while testing next to nothing.
        QVERIFY(count >= 50);
    }

    // Prepares the file from before_hex, runs the steps in order on that one path, and then
    // compares existence, values and, depending on who wrote last, bytes.
    void replay()
    {
        QFETCH(QJsonObject, recording);
        QTemporaryDir dir;
        QVERIFY(dir.isValid());
        const QString path = dir.filePath(u"case.ini"_s);

        const QJsonValue before = recording[u"before_hex"];
        // Null means that the case starts without a file; an empty text would make an empty file
        // instead.
        if (!before.isNull())
            QVERIFY(writeBytes(path, QByteArray::fromHex(before.toString().toLatin1())));

        // A set step turns it on and a rewrite step turns it off again, so after set, rewrite, set
        // it is true. It decides which byte rules hold at the end.
        bool written = false; // the file holds what this engine wrote last
        const QJsonArray steps = recording[u"steps"].toArray();
        for (qsizetype i = 0; i < steps.size(); ++i) {
            const QJsonObject step = steps[i].toObject();
            const QString op = step[u"op"].toString();
            const QString where = u"step %1 (%2)"_s.arg(i + 1).arg(op);
            if (op == u"get") {
                const QString expected
                    = expectedHere(recording[u"id"].toString(), i + 1, step[u"expect"].toString());
                const QString actual = ProfileIni::readString(
                    path, step[u"section"].toString(), step[u"key"].toString(), step[u"default"].toString());
                QVERIFY2(actual == expected, qPrintable(where + u": got \"%1\""_s.arg(actual.left(80))));
            } else if (op == u"set") {
                bool accepted = true;
                // ProfileIni refuses a write by throwing, while the recording holds a yes or no.
                // accepted turns the one into the other, so a refusal passes where it was
                // recorded.
                try {
                    ProfileIni::writeString(path,
                                            step[u"section"].toString(),
                                            step[u"key"].toString(),
                                            step[u"value"].toString());
                } catch (const Failure &failure) {
                    accepted = false;
                    qWarning("%s", qPrintable(failure.message()));
                }
                QVERIFY2(accepted == step[u"expect_ok"].toBool(), qPrintable(where));
                written = true;
            } else if (op == u"rewrite") {
                // Changes the file without going through ProfileIni, so a later get fails if it
                // answers from older contents.
                QVERIFY(writeBytes(path, QByteArray::fromHex(step[u"content_hex"].toString().toLatin1())));
                written = false;
            } else {
                QFAIL(qPrintable(u"unknown step "_s + op));
            }
        }

        // A departure that its case no longer reaches would hide a change of the reader.
        for (const Departure &departure : kDepartures) {
            if (departure.caseId == recording[u"id"].toString())
                QVERIFY(m_departuresSeen.contains(departure.caseId));
        }

        QCOMPARE(QFileInfo::exists(path), recording[u"after_exists"].toBool());
        const QJsonValue after = recording[u"after_hex"];
        // With no recorded bytes there is nothing left to compare; whether the file exists was
        // checked just before.
        if (after.isNull())
            return;
        const QByteArray afterBytes = QByteArray::fromHex(after.toString().toLatin1());
        const QString recordedPath = dir.filePath(u"recorded.ini"_s);
        QVERIFY(writeBytes(recordedPath, afterBytes));
        compareValues(path, recordedPath);

        const QByteArray ours = bytesOf(path);
        // When a rewrite step came last and the recorded bytes differ from the starting ones,
        // neither branch applies and the comparison of values above is the whole check.
        if (!written && !before.isNull() && afterBytes == QByteArray::fromHex(before.toString().toLatin1())) {
            // The recording left the file alone, so must we.
            QCOMPARE(ours, afterBytes);
        } else if (written) {
            // Written here: UTF-8 without a mark, every line ended by CR LF.
            QVERIFY(isUtf8(ours));
            QVERIFY(!ours.startsWith("\xEF\xBB\xBF"));
            QVERIFY(ours.endsWith("\r\n"));
            // Equal counts mean that no LF stands alone: "a\r\nb\n" has two LF but one CR LF and
            // would fail. The next line does the same for CR.
            QCOMPARE(ours.count("\n"), ours.count("\r\n"));
            QCOMPARE(ours.count("\r"), ours.count("\r\n"));
        }
    }
};

QTEST_GUILESS_MAIN(TestIniCompat)
#include "tst_inicompat.moc"
