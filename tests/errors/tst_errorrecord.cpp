// SPDX-FileCopyrightText: 2026 The Norvik developers
// SPDX-License-Identifier: GPL-3.0-or-later

#include "errors/ErrorRecord.h"
#include "storage/read_write_INI.h"

#include <QFile>
#include <QTemporaryDir>
#include <QTest>

#include <cmath>
#include <limits>
#include <utility>

using namespace Qt::StringLiterals;
using Outcome = ErrorRecord::Outcome;

class TestErrorRecord : public QObject
{
    Q_OBJECT

private:
    QTemporaryDir m_dir;

    QString writeSettings(const QByteArray &content)
    {
        const QString path = m_dir.filePath(QStringLiteral("test.ini"));
        QFile file(path);
        if (!file.open(QIODevice::WriteOnly | QIODevice::Truncate))
            return {};
        file.write(content);
        return path;
    }

private slots:
    void initTestCase() { QVERIFY(m_dir.isValid()); }

    void fromValue_data()
    {
        QTest::addColumn<QString>("value");
        QTest::addColumn<Outcome>("outcome");
        QTest::addColumn<int>("iconType");
        QTest::addColumn<QString>("extraText");
        QTest::addColumn<int>("level");

        const auto show = Outcome::Show;
        QTest::newRow("no record") << QString() << show << 1 << QString() << 5;
        QTest::newRow("full record") << u"2|Disk full?|7"_s << show << 2 << u"Disk full?"_s << 7;
        QTest::newRow("type alone") << u"1"_s << show << 1 << QString() << 0;
        QTest::newRow("5 is silent") << u"5|x|3"_s << Outcome::Suppressed << 5 << u"x"_s << 3;
        QTest::newRow("05 is silent") << u"05|x|3"_s << Outcome::Suppressed << 5 << u"x"_s << 3;
        QTest::newRow("5 alone is silent") << u"5"_s << Outcome::Suppressed << 5 << QString() << 0;
        QTest::newRow("5.0 is silent") << u" 5.0 |x"_s << Outcome::Suppressed << 5 << u"x"_s << 0;
        QTest::newRow("silent with an unreadable level")
            << u"5|x|300"_s << Outcome::Suppressed << 1 << QString() << 5;
        QTest::newRow("4.6 is not 5") << u"4.6|x|3"_s << show << 5 << u"x"_s << 3;
        QTest::newRow("empty type field") << u"|text|3"_s << Outcome::Unusable << 1 << QString() << 5;
        QTest::newRow("type not a number") << u"abc|text|3"_s << Outcome::Unusable << 1 << QString() << 5;
        QTest::newRow("type with trailing text")
            << u"1x|text|3"_s << Outcome::Unusable << 1 << QString() << 5;
        QTest::newRow("level 0") << u"1|t|0"_s << show << 1 << u"t"_s << 0;
        QTest::newRow("level 12") << u"1|t|12"_s << show << 1 << u"t"_s << 12;
        QTest::newRow("level 255") << u"1|t|255"_s << show << 1 << u"t"_s << 255;
        QTest::newRow("level 256") << u"1|t|256"_s << Outcome::Unusable << 1 << QString() << 5;
        QTest::newRow("negative level") << u"1|t|-1"_s << Outcome::Unusable << 1 << QString() << 5;
        QTest::newRow("level with text after it") << u"1|t|7 of 10"_s << show << 1 << u"t"_s << 7;
        QTest::newRow("level not a number") << u"1|t|high"_s << show << 1 << u"t"_s << 0;
        QTest::newRow("pipe in extra text") << u"1|a|b|7"_s << show << 1 << u"a"_s << 0;
        QTest::newRow("300 in level field")
            << u"1|see page|300|5"_s << Outcome::Unusable << 1 << QString() << 5;
        QTest::newRow("type 7") << u"7|note|3"_s << show << 7 << u"note"_s << 3;
        QTest::newRow("type 0") << u"0|note|3"_s << show << 0 << u"note"_s << 3;
        QTest::newRow("type 255") << u"255||1"_s << show << 255 << QString() << 1;
        QTest::newRow("type 256") << u"256||1"_s << Outcome::Unusable << 1 << QString() << 5;
        QTest::newRow("negative type") << u"-1||1"_s << Outcome::Unusable << 1 << QString() << 5;
        QTest::newRow("type 2.5 rounds to 2") << u"2.5||1"_s << show << 2 << QString() << 1;
        QTest::newRow("type 3.5 rounds to 4") << u"3.5||1"_s << show << 4 << QString() << 1;
        QTest::newRow("level 2.5 rounds to 2") << u"1||2.5"_s << show << 1 << QString() << 2;
        QTest::newRow("level 3.5 rounds to 4") << u"1||3.5"_s << show << 1 << QString() << 4;
        QTest::newRow("type 255.5 rounds out of range")
            << u"255.5||1"_s << Outcome::Unusable << 1 << QString() << 5;
        QTest::newRow("type -0.4 rounds to 0") << u"-0.4||1"_s << show << 0 << QString() << 1;
        QTest::newRow("blanks around the type") << u" 2 |x|3"_s << show << 2 << u"x"_s << 3;
        QTest::newRow("blanks inside the level") << u"1|x| 1 0"_s << show << 1 << u"x"_s << 10;
        QTest::newRow("huge level") << u"1|x|1e999"_s << Outcome::Unusable << 1 << QString() << 5;
        QTest::newRow("tiny level") << u"1|x|1e-999"_s << show << 1 << u"x"_s << 0;
        QTest::newRow("14 fields") << u"3|a|4|d|e|f|g|h|i|j|k|l|m|n"_s << show << 3 << u"a"_s << 4;
        QTest::newRow("40 bars") << QString(40, u'|') << Outcome::Unusable << 1 << QString() << 5;
        QTest::newRow("negative type and level") << u"-1|x|-1"_s << Outcome::Unusable << 1 << QString() << 5;
        QTest::newRow("extra text kept unchanged")
            << u"1|  spaced  Text |2"_s << show << 1 << u"  spaced  Text "_s << 2;
    }

    void fromValue()
    {
        QFETCH(QString, value);
        QFETCH(Outcome, outcome);
        QFETCH(int, iconType);
        QFETCH(QString, extraText);
        QFETCH(int, level);

        const ErrorRecord record = ErrorRecord::fromValue(value);
        QCOMPARE(record.outcome(), outcome);
        // A record that cannot be read counts as none: the defaults, and no extra line.
        if (outcome == Outcome::Unusable)
            QCOMPARE(record.textToShow(u"d"_s), u"d"_s);
        QCOMPARE(int(record.iconType()), iconType);
        QCOMPARE(record.extraText(), extraText);
        QCOMPARE(int(record.level()), level);
    }

    void textToShow_addsLineBreakOnlyWithRecord()
    {
        QCOMPARE(ErrorRecord().textToShow(u"Disk full"_s), u"Disk full"_s);
        QCOMPARE(ErrorRecord::fromValue(u"1"_s).textToShow(u"Disk full"_s), u"Disk full\r\n"_s);
        QCOMPARE(ErrorRecord::fromValue(u"2|Check the cable|7"_s).textToShow(u"Disk full"_s),
                 u"Disk full\r\nCheck the cable"_s);
    }

    void leadingNumber_data()
    {
        QTest::addColumn<QString>("field");
        QTest::addColumn<double>("number");

        QTest::newRow("empty") << QString() << 0.0;
        QTest::newRow("digits") << u"42"_s << 42.0;
        QTest::newRow("leading zeros") << u"007"_s << 7.0;
        QTest::newRow("text after digits") << u"12abc"_s << 12.0;
        QTest::newRow("text first") << u"abc12"_s << 0.0;
        QTest::newRow("blanks ignored everywhere") << u" 1 2\t3"_s << 123.0;
        QTest::newRow("decimal point") << u"3.25"_s << 3.25;
        QTest::newRow("leading point") << u".5"_s << 0.5;
        QTest::newRow("sign") << u"-4"_s << -4.0;
        QTest::newRow("sign alone") << u"-"_s << 0.0;
        QTest::newRow("exponent") << u"1e2"_s << 100.0;
        QTest::newRow("exponent without digits") << u"2e"_s << 2.0;
        QTest::newRow("comma is no decimal point") << u"3,5"_s << 3.0;
    }

    void leadingNumber()
    {
        QFETCH(QString, field);
        QFETCH(double, number);
        QCOMPARE(ErrorRecord::leadingNumber(field), number);
    }

    void roundedByte_halvesGoToEven()
    {
        QCOMPARE(ErrorRecord::roundedByte(0.5), std::optional<quint8>(0));
        QCOMPARE(ErrorRecord::roundedByte(1.5), std::optional<quint8>(2));
        QCOMPARE(ErrorRecord::roundedByte(2.5), std::optional<quint8>(2));
        QCOMPARE(ErrorRecord::roundedByte(3.5), std::optional<quint8>(4));
        QCOMPARE(ErrorRecord::roundedByte(2.51), std::optional<quint8>(3));
        QCOMPARE(ErrorRecord::roundedByte(254.5), std::optional<quint8>(254));
        QCOMPARE(ErrorRecord::roundedByte(-0.5), std::optional<quint8>(0));
        QCOMPARE(ErrorRecord::roundedByte(-0.6), std::nullopt);
        QCOMPARE(ErrorRecord::roundedByte(std::numeric_limits<double>::quiet_NaN()), std::nullopt);
    }

    void toValue_data()
    {
        QTest::addColumn<int>("iconType");
        QTest::addColumn<QString>("text");
        QTest::addColumn<int>("level");
        QTest::addColumn<QString>("value");

        QTest::newRow("plain") << 2 << u"Disk full?"_s << 7 << u"2|Disk full?|7"_s;
        QTest::newRow("nothing chosen") << 0 << QString() << 0 << u"0||0"_s;
        QTest::newRow("separator becomes a broken bar")
            << 1 << u"see page|300"_s << 5 << u"1|see page\u00A6300|5"_s;
        QTest::newRow("blanks kept") << 1 << u" a "_s << 3 << u"1| a |3"_s;
        QTest::newRow("CR LF becomes one blank")
            << 3 << u"Disk full\r\nold note"_s << 4 << u"3|Disk full old note|4"_s;
        QTest::newRow("LF and CR become blanks") << 3 << u"a\nb\rc"_s << 4 << u"3|a b c|4"_s;
        QTest::newRow("Unicode line breaks become blanks")
            << 3 << u"a\u2028b\u2029c"_s << 4 << u"3|a b c|4"_s;
        QTest::newRow("NUL dropped") << 2 << u"a"_s + QChar(0) + u"|9"_s << 4 << u"2|a\u00A69|4"_s;
        QTest::newRow("section injection stays on one line")
            << 1 << u"x\n[WINDOWPOSITION]\nTop=0"_s << 2 << u"1|x [WINDOWPOSITION] Top=0|2"_s;
        QTest::newRow("too long for the read buffer is cut")
            << 1 << QString(996, u'x') << 5 << u"1|"_s + QString(995, u'x') + u"|5"_s;
        QTest::newRow("a cut never splits a surrogate pair")
            << 1 << QString(994, u'x') + u"\U0001F600"_s << 10 << u"1|"_s + QString(994, u'x') + u"|10"_s;
    }

    void toValue()
    {
        QFETCH(int, iconType);
        QFETCH(QString, text);
        QFETCH(int, level);
        QFETCH(QString, value);
        QCOMPARE(ErrorRecord::toValue(iconType, text, level), value);
    }

    // Whatever the user types as the extra text, the stored record reads back from the file with
    // the type and level it was saved with.
    void toValue_anyText_readsBackFromTheFileWithItsTypeAndLevel_data()
    {
        QTest::addColumn<QString>("text");

        QTest::newRow("separator and a number") << u"see page|300"_s;
        QTest::newRow("separators only") << QString(40, u'|');
        QTest::newRow("NUL before a number") << u"a"_s + QChar(0) + u"300"_s;
        QTest::newRow("996 characters") << QString(996, u'x');
        QTest::newRow("2000 characters with separators") << QString(2000, u'|');
        QTest::newRow("line breaks") << u"a\r\n|7\rb\n\u2028c"_s;
        QTest::newRow("quotes around the text") << u"\"quoted\""_s;
        QTest::newRow("equals signs and a section") << u"=x=\n[ERRORS]\n53=5"_s;
        QTest::newRow("non-Latin text") << u"Fehler \u00FC\u00DF \u4E2D\U0001F600"_s;
    }

    void toValue_anyText_readsBackFromTheFileWithItsTypeAndLevel()
    {
        QFETCH(QString, text);
        const QString path = writeSettings("[ERRORS]\r\n");
        QVERIFY(!path.isEmpty());
        for (const auto &[type, level] : { std::pair { 2, 7 }, std::pair { 5, 10 }, std::pair { 0, 0 } }) {
            read_write_INI::write_ini(path, u"ERRORS"_s, u"53"_s, ErrorRecord::toValue(type, text, level));
            const ErrorRecord record = ErrorRecord::load(path, 53);
            QCOMPARE(record.outcome(), type == 5 ? Outcome::Suppressed : Outcome::Show);
            QCOMPARE(int(record.iconType()), type);
            QCOMPARE(int(record.level()), level);
            // The whole value came back: nothing was cut behind the text.
            QCOMPARE(QString::number(type) + u'|' + record.extraText() + u'|' + QString::number(level),
                     ErrorRecord::toValue(type, text, level));
        }
    }

    void toValue_multiLineText_readsBackWithItsLevel()
    {
        const ErrorRecord record = ErrorRecord::fromValue(ErrorRecord::toValue(2, u"a\r\nb"_s, 8));
        QCOMPARE(record.outcome(), Outcome::Show);
        QCOMPARE(record.extraText(), u"a b"_s);
        QCOMPARE(int(record.level()), 8);
    }

    void load_missingFile_isCreatedAndDefaultsApply()
    {
        const QString path = m_dir.filePath(QStringLiteral("fresh.ini"));
        QFile::remove(path);
        const ErrorRecord record = ErrorRecord::load(path, 53);
        QVERIFY(QFile::exists(path));
        QCOMPARE(record.outcome(), Outcome::Show);
        QVERIFY(!record.hasRecord());
        QCOMPARE(int(record.iconType()), 1);
        QCOMPARE(int(record.level()), 5);
        QCOMPARE(record.textToShow(u"File not found"_s), u"File not found"_s);
    }

    void load_findsKeysOfNegativeAndZeroNumbers()
    {
        const QString path = writeSettings("[ERRORS]\r\n-5=2|minus five|3\r\n0=3|zero|4\r\n5=4|five|6\r\n");
        const ErrorRecord minusFive = ErrorRecord::load(path, -5);
        QCOMPARE(int(minusFive.iconType()), 2);
        QCOMPARE(minusFive.extraText(), u"minus five"_s);
        const ErrorRecord zero = ErrorRecord::load(path, 0);
        QCOMPARE(int(zero.iconType()), 3);
        QCOMPARE(zero.extraText(), u"zero"_s);
        QVERIFY(!ErrorRecord::load(path, 1).hasRecord());
    }

    void load_suppressedRecord()
    {
        const QString path = writeSettings("[ERRORS]\r\n53=05|quiet|3\r\n");
        QCOMPARE(ErrorRecord::load(path, 53).outcome(), Outcome::Suppressed);
    }

    void load_longRecordIsCutAt999Characters()
    {
        // The extra text fills the read buffer, so the level field falls off and reads as 0.
        const QByteArray extra(1200 - 4, 'x');
        const QString path = writeSettings("[ERRORS]\r\n7=2|" + extra + "|9\r\n");
        const ErrorRecord record = ErrorRecord::load(path, 7);
        QCOMPARE(record.outcome(), Outcome::Show);
        QCOMPARE(record.extraText().size(), 999 - 2);
        QCOMPARE(int(record.level()), 0);
    }
};

QTEST_GUILESS_MAIN(TestErrorRecord)
#include "tst_errorrecord.moc"
