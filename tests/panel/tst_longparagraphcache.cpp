// SPDX-FileCopyrightText: 2026 The Norvik developers
// SPDX-License-Identifier: GPL-3.0-or-later

#include "panel/LongParagraphCache.h"

#include <QPlainTextDocumentLayout>
#include <QSignalSpy>
#include <QTest>
#include <QTextBlock>
#include <QTextCursor>
#include <QTextDocument>
#include <QTextLayout>

namespace {

// Checks which paragraph of a document has its layout cache switched on: the longest one that is
// at least kLong and not above kMostKept, or none. Documents are built from lists of paragraph
// lengths, and keptParagraphs reads the result from the blocks themselves, not from the cache
// object. Two tests call refresh to have the result at once; the last one leaves it to the
// document's changes and waits.
constexpr int kLong = LongParagraphCache::kLongParagraph;

// Paragraphs of the given lengths, the paragraph break not counted.
QString paragraphs(const QList<int> &lengths)
{
    QStringList texts;
    for (int length : lengths)
        texts.append(QString(length, QLatin1Char('x')));
    return texts.join(QLatin1Char('\n'));
}

QList<int> keptParagraphs(const QTextDocument &document)
{
    QList<int> kept;
    for (QTextBlock block = document.begin(); block.isValid(); block = block.next()) {
        if (block.layout()->cacheEnabled())
            kept.append(block.blockNumber());
    }
    return kept;
}

struct Panel
{
    // Declared before the cache, which takes its address: the document is built first and
    // destroyed last.
    QTextDocument document;
    LongParagraphCache cache { &document };

    Panel() { document.setDocumentLayout(new QPlainTextDocumentLayout(&document)); }
};

} // namespace

class tst_LongParagraphCache : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void keepsTheLongestParagraph_data();
    void keepsTheLongestParagraph();
    void followsTheText_data();
    void followsTheText();
    void changes_refreshByThemselves();
};

void tst_LongParagraphCache::keepsTheLongestParagraph_data()
{
    QTest::addColumn<QList<int>>("lengths");
    QTest::addColumn<int>("keptBlock");

    QTest::newRow("empty") << QList<int> { 0 } << -1;
    // Parentheses, not braces: 2000 paragraphs of 80 characters, not a list of two lengths.
    QTest::newRow("short lines") << QList<int>(2000, 80) << -1;
    // The break ends the paragraph and counts towards its length.
    QTest::newRow("just below long") << QList<int> { 80, kLong - 2, 80 } << -1;
    // kLong - 1 characters and the break make exactly kLong, the shortest length that counts.
    QTest::newRow("just long") << QList<int> { 80, kLong - 1, 80 } << 1;
    QTest::newRow("one line") << QList<int> { 5 * kLong } << 0;
    QTest::newRow("longest of several long") << QList<int> { 2 * kLong, 80, 3 * kLong, kLong } << 2;
    // With its break this paragraph is kMostKept + 1 long, one too many.
    QTest::newRow("too long to keep") << QList<int> { LongParagraphCache::kMostKept } << -1;
    QTest::newRow("longest that may be kept")
        << QList<int> { LongParagraphCache::kMostKept, 80, 2 * kLong } << 2;
}

void tst_LongParagraphCache::keepsTheLongestParagraph()
{
    QFETCH(QList<int>, lengths);
    QFETCH(int, keptBlock);

    Panel panel;
    panel.document.setPlainText(paragraphs(lengths));
    panel.cache.refresh();
    // A keptBlock of -1 stands for "none", so the expected list is empty then.
    QCOMPARE(keptParagraphs(panel.document), keptBlock < 0 ? QList<int> {} : QList<int> { keptBlock });
    QCOMPARE(panel.cache.keptLength(),
             keptBlock < 0 ? 0 : panel.document.findBlockByNumber(keptBlock).length());
}

void tst_LongParagraphCache::followsTheText_data()
{
    QTest::addColumn<QList<int>>("before");
    QTest::addColumn<int>("position");
    QTest::addColumn<int>("removed");
    QTest::addColumn<QString>("inserted");
    QTest::addColumn<QList<int>>("kept");

    // Blocks: 0 short, 1 long (3 * kLong), 2 short.
    const QList<int> oneLong { 80, 3 * kLong, 80 };
    // The long paragraph starts at 81, after 80 characters and their break, so this is kLong
    // characters into it.
    const int inLong = 81 + kLong;
    QTest::newRow("typing in the long one")
        << oneLong << inLong << 0 << QStringLiteral("abc") << QList<int> { 1 };
    QTest::newRow("a break before it") << oneLong << 0 << 0 << QStringLiteral("\n") << QList<int> { 2 };
    // The first part is the longer, and both are long.
    QTest::newRow("split in two long parts")
        << oneLong << inLong + kLong << 0 << QStringLiteral("\n") << QList<int> { 1 };
    // The pasted paragraph becomes block 0 and pushes the earlier long one to block 2, which has
    // to lose its cache.
    QTest::newRow("a longer one pasted")
        << oneLong << 0 << 0 << QString(4 * kLong, QLatin1Char('y')) + QLatin1Char('\n') << QList<int> { 0 };
    // 80 + 1 + 3 * kLong + 1 + 80 characters is the whole text.
    QTest::newRow("cleared") << oneLong << 0 << 3 * kLong + 162 << QString() << QList<int> {};
}

void tst_LongParagraphCache::followsTheText()
{
    QFETCH(QList<int>, before);
    QFETCH(int, position);
    QFETCH(int, removed);
    QFETCH(QString, inserted);
    QFETCH(QList<int>, kept);

    Panel panel;
    panel.document.setPlainText(paragraphs(before));
    panel.cache.refresh();
    QTextCursor cursor(&panel.document);
    cursor.setPosition(position);
    cursor.setPosition(position + removed, QTextCursor::KeepAnchor);
    cursor.insertText(inserted);
    panel.cache.refresh();
    // The full list is compared, so a cache left on in the paragraph kept before the edit fails
    // the test too.
    QCOMPARE(keptParagraphs(panel.document), kept);
}

void tst_LongParagraphCache::changes_refreshByThemselves()
{
    Panel panel;
    panel.document.setPlainText(paragraphs({ 80, 2 * kLong }));
    // No refresh is called here; QTRY_COMPARE runs the event loop until the cache has followed the
    // change.
    QTRY_COMPARE(keptParagraphs(panel.document), QList<int> { 1 });
    // A new cursor stands at position 0, so the longer paragraph goes in front and becomes block
    // 0.
    QTextCursor(&panel.document).insertText(QString(3 * kLong, QLatin1Char('y')) + QLatin1Char('\n'));
    QTRY_COMPARE(keptParagraphs(panel.document), QList<int> { 0 });
}

QTEST_MAIN(tst_LongParagraphCache)
#include "tst_longparagraphcache.moc"
