/*
 * Checks that a SlideLayoutCache turns on layout caching for a document's longest paragraph,
 * provided it is long enough, and that no paragraph is left cached once the object is gone. Each
 * test fills a document with paragraphs of given lengths and creates the cache in an inner scope.
 * It then reads the cacheEnabled() flag of the blocks' layouts, inside the scope and again after
 * it.
 */
#include "panel/SlideLayoutCache.h"

#include <QPlainTextDocumentLayout>
#include <QTest>
#include <QTextBlock>
#include <QTextCursor>
#include <QTextDocument>
#include <QTextLayout>

namespace {

// Paragraphs of the given lengths, the paragraph break not counted.
void fill(QTextDocument &document, const QList<int> &lengths)
{
    // The document takes ownership of the layout.
    document.setDocumentLayout(new QPlainTextDocumentLayout(&document));
    QStringList paragraphs;
    for (int length : lengths)
        paragraphs.append(QString(length, QLatin1Char('x')));
    document.setPlainText(paragraphs.join(QLatin1Char('\n')));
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

} // namespace

class tst_SlideLayoutCache : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void keepsTheLongestParagraphForTheSlideOnly_data();
    void keepsTheLongestParagraphForTheSlideOnly();
    void paragraphSplitDuringTheSlide_isLetGo();
};

// A keptBlock of -1 means that no paragraph is to be kept.
void tst_SlideLayoutCache::keepsTheLongestParagraphForTheSlideOnly_data()
{
    QTest::addColumn<QList<int>>("lengths");
    QTest::addColumn<int>("keptBlock");

    constexpr int kLong = SlideLayoutCache::kLongParagraph;
    QTest::newRow("empty") << QList<int> { 0 } << -1;
    QTest::newRow("short lines") << QList<int>(2000, 80) << -1;
    // The break ends the paragraph and counts towards its length.
    QTest::newRow("just below long") << QList<int> { 80, kLong - 2, 80 } << -1;
    // kLong - 1 characters and the break make exactly kLong, the smallest length that is kept.
    QTest::newRow("just long") << QList<int> { 80, kLong - 1, 80 } << 1;
    QTest::newRow("one line") << QList<int> { 5 * kLong } << 0;
    QTest::newRow("longest of several long") << QList<int> { 2 * kLong, 80, 3 * kLong, kLong } << 2;
}

void tst_SlideLayoutCache::keepsTheLongestParagraphForTheSlideOnly()
{
    QFETCH(QList<int>, lengths);
    QFETCH(int, keptBlock);

    QTextDocument document;
    fill(document, lengths);
    {
        const SlideLayoutCache cache(&document);
        QCOMPARE(keptParagraphs(document), keptBlock < 0 ? QList<int> {} : QList<int> { keptBlock });
        QCOMPARE(cache.keptLength(), keptBlock < 0 ? 0 : document.findBlockByNumber(keptBlock).length());
    }
    // The cache's destructor has run at the end of the scope and must have switched the flag off
    // again.
    QCOMPARE(keptParagraphs(document), QList<int> {});
}

void tst_SlideLayoutCache::paragraphSplitDuringTheSlide_isLetGo()
{
    constexpr int kLong = SlideLayoutCache::kLongParagraph;
    QTextDocument document;
    fill(document, { 80, 3 * kLong });
    {
        const SlideLayoutCache cache(&document);
        QCOMPARE(keptParagraphs(document), QList<int> { 1 });
        // A break typed before and one inside the kept paragraph, as the slide's event pump
        // lets the user do.
        QTextCursor cursor(&document);
        // The cursor stands at 0, so an empty paragraph comes in front and the kept one moves from
        // number 1 to 2.
        cursor.insertBlock();
        // Splits the 3 * kLong characters into kLong and 2 * kLong. A number or length remembered
        // from the start no longer fits either part.
        cursor.setPosition(document.findBlockByNumber(2).position() + kLong);
        cursor.insertBlock();
    }
    QCOMPARE(document.blockCount(), 4);
    // Both halves have to be uncached, whichever of them still has the old layout.
    QCOMPARE(keptParagraphs(document), QList<int> {});
}

QTEST_MAIN(tst_SlideLayoutCache)
#include "tst_slidelayoutcache.moc"
