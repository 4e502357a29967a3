// SPDX-FileCopyrightText: 2026 The Norvik developers
// SPDX-License-Identifier: GPL-3.0-or-later

#include "storage/string_work.h"

#include <QTest>

using namespace Qt::StringLiterals;

// Checks how a text is split into a list that the caller has sized beforehand. The list goes in
// with known contents and is changed in place, so the rows show which elements are overwritten as
// well as what is stored in them. The main table uses one delimiter character, and two further
// tests cover a longer and an empty delimiter.
class TestStringWork : public QObject
{
    Q_OBJECT

private slots:
    void splitString_data()
    {
        QTest::addColumn<QString>("text");
        QTest::addColumn<QStringList>("before");
        QTest::addColumn<QStringList>("after");

        // Null and empty strings compare equal, so rows that start from this list cannot tell an
        // element set to empty from one left alone. The rows that start with letters such as x and
        // y can.
        const QStringList empty3 { QString(), QString(), QString() };
        QTest::newRow("three fields") << u"a|b|c"_s << empty3 << QStringList { u"a"_s, u"b"_s, u"c"_s };
        // An empty text has no fields, not one empty field, so even the first element keeps its x.
        QTest::newRow("empty text stores nothing")
            << QString() << QStringList { u"x"_s, u"y"_s } << QStringList { u"x"_s, u"y"_s };
        QTest::newRow("no delimiter") << u"abc"_s << empty3 << QStringList { u"abc"_s, QString(), QString() };
        QTest::newRow("empty first field")
            << u"|a"_s << empty3 << QStringList { QString(), u"a"_s, QString() };
        QTest::newRow("empty middle field")
            << u"a||b"_s << empty3 << QStringList { u"a"_s, QString(), u"b"_s };
        QTest::newRow("empty last field dropped")
            << u"a|"_s << QStringList { u"x"_s, u"y"_s } << QStringList { u"a"_s, u"y"_s };
        // Only the empty field after the last delimiter is dropped. "a||" therefore stores "a" and
        // one empty field, and z stays.
        QTest::newRow("two trailing delimiters") << u"a||"_s << QStringList { u"x"_s, u"y"_s, u"z"_s }
                                                 << QStringList { u"a"_s, QString(), u"z"_s };
        QTest::newRow("delimiter alone is one empty field")
            << u"|"_s << QStringList { u"x"_s, u"y"_s } << QStringList { QString(), u"y"_s };
        QTest::newRow("untouched elements keep contents")
            << u"1|2"_s << QStringList { u"x"_s, u"y"_s, u"z"_s, u"w"_s }
            << QStringList { u"1"_s, u"2"_s, u"z"_s, u"w"_s };
        QTest::newRow("blanks kept") << u" a | b "_s << QStringList { QString(), QString() }
                                     << QStringList { u" a "_s, u" b "_s };
        // With no elements to fill, nothing is stored and the list does not grow.
        QTest::newRow("no room") << u"a|b"_s << QStringList() << QStringList();

        QStringList twelve;
        for (int i = 1; i <= 12; ++i)
            twelve.append(QString::number(i));
        QStringList eleven = twelve.mid(0, 11);
        QTest::newRow("12 fields into 11 slots") << twelve.join(u'|') << QStringList(11, QString()) << eleven;
        // The extra delimiter must not change the result, as the list is full after eleven fields.
        QTest::newRow("12 fields into 11 slots, empty last")
            << twelve.join(u'|') + u'|' << QStringList(11, QString()) << eleven;
    }

    void splitString()
    {
        QFETCH(QString, text);
        QFETCH(QStringList, before);
        QFETCH(QStringList, after);

        QStringList parts = before;
        string_work::SplitString(text, u"|"_s, parts);
        QCOMPARE(parts, after);
    }

    void splitString_longerDelimiter_consumesItWhole()
    {
        QStringList parts(3);
        // Both characters of the delimiter are skipped, so no ":" is left at the start of "b". The
        // final "::" adds no field.
        string_work::SplitString(u"a::b::"_s, u"::"_s, parts);
        QCOMPARE(parts, (QStringList { u"a"_s, u"b"_s, QString() }));
    }

    void splitString_emptyDelimiter_keepsTextWhole()
    {
        QStringList parts(2);
        // An empty delimiter would match at any position without moving forward, so the text goes
        // whole into the first element.
        string_work::SplitString(u"a|b"_s, QString(), parts);
        QCOMPARE(parts, (QStringList { u"a|b"_s, QString() }));
    }
};

QTEST_GUILESS_MAIN(TestStringWork)
#include "tst_string_work.moc"
