// SPDX-FileCopyrightText: 2026 The Norvik developers
// SPDX-License-Identifier: GPL-3.0-or-later

#include "panel/LineBreaks.h"

#include <QTest>

// Checks that withCrLf turns the paragraph separator U+2029 and the line separator U+2028 into CR
// LF and leaves other characters as they are. Each row is compared as it stands and then again
// with padding around it, which moves its breaks through the string.
class tst_LineBreaks : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void withCrLf_data();
    void withCrLf();
};

void tst_LineBreaks::withCrLf_data()
{
    QTest::addColumn<QString>("raw");
    QTest::addColumn<QString>("text");

    QTest::newRow("empty") << QString() << QString();
    QTest::newRow("one line") << QStringLiteral("one line") << QStringLiteral("one line");
    QTest::newRow("paragraphs") << QStringLiteral("a\u2029b\u2029\u2029c")
                                << QStringLiteral("a\r\nb\r\n\r\nc");
    QTest::newRow("Shift+Enter") << QStringLiteral("a\u2028b") << QStringLiteral("a\r\nb");
    QTest::newRow("both, at the ends")
        << QStringLiteral("\u2028a\u2029b\u2028\u2029") << QStringLiteral("\r\na\r\nb\r\n\r\n");
    // U+2027 and U+202A stand directly beside the two breaks in Unicode, and U+3028 and U+2128
    // share the low byte of U+2028, so a comparison that is too wide or looks at one byte would
    // show here.
    QTest::newRow("neighbours of the breaks stay")
        << QStringLiteral("\u2027\u202A\u2030\u3028\u2128\u00A0\t\u2029x")
        << QStringLiteral("\u2027\u202A\u2030\u3028\u2128\u00A0\t\r\nx");
    // Long enough for the wide scan, with breaks on every position of its 8-character steps.
    QTest::newRow("breaks at every offset")
        << QStringLiteral("0123456789abcdef\u2028").repeated(3) + QStringLiteral("01234567\u2029")
            + QStringLiteral("x")
        << QStringLiteral("0123456789abcdef\r\n").repeated(3) + QStringLiteral("01234567\r\nx");
    QTest::newRow("emoji") << QStringLiteral("😀\u2028😀") << QStringLiteral("😀\r\n😀");
}

void tst_LineBreaks::withCrLf()
{
    QFETCH(QString, raw);
    QFETCH(QString, text);
    QCOMPARE(LineBreaks::withCrLf(raw), text);

    // Each break wherever it stands in the wide scan.
    for (int offset = 0; offset < 9; ++offset) {
        // The dots shift the row by one more place each round, so a break passes through all eight
        // places of an 8-character step. The 17 dashes keep two full steps of text after it.
        const QString padded = QString(offset, u'.') + raw + QString(17, u'-');
        QCOMPARE(LineBreaks::withCrLf(padded), QString(offset, u'.') + text + QString(17, u'-'));
    }
}

QTEST_GUILESS_MAIN(tst_LineBreaks)

#include "tst_linebreaks.moc"
