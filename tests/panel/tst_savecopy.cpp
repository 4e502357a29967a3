// SPDX-FileCopyrightText: 2026 The Norvik developers
// SPDX-License-Identifier: GPL-3.0-or-later

#include "panel/SaveCopy.h"

#include <QTest>
#include <QTextCursor>
#include <QTextDocument>

#include <functional>
#include <optional>

namespace {

// One selection of 1000 characters per turn of the event loop, so the tests know how far the
// copy has come when they change the text.
constexpr TextSlicing kOneSlicePerTurn { 1000, 0 };

using Edit = std::function<void(QTextDocument &)>;

void insertAt(QTextDocument &document, int position, const QString &text)
{
    QTextCursor cursor(&document);
    cursor.setPosition(position);
    cursor.insertText(text);
}

// The second setPosition keeps the anchor at from, so the half-open range from..to is selected and
// goes as a single edit.
void removeRange(QTextDocument &document, int from, int to)
{
    QTextCursor cursor(&document);
    cursor.setPosition(from);
    cursor.setPosition(to, QTextCursor::KeepAnchor);
    cursor.removeSelectedText();
}

// Lines of 50 characters; a line separator and a character beyond the BMP sit on the first
// slice's edge.
QString longText()
{
    QString text;
    // "line %1 " takes 12 characters, the padding brings it to 49 and the break to 50. The loop
    // stops at exactly 9000 characters, 180 lines, so at 1000 characters a turn the copy needs
    // several turns.
    for (int line = 0; text.size() < 9000; ++line)
        text += QStringLiteral("line %1 ").arg(line, 6, 10, QLatin1Char('0')).leftJustified(49, u'.') + u'\n';
    // Four UTF-16 units replace four, so the length stays 9000. The separator lands at 998 and the
    // surrogate pair at 999 and 1000, which makes a slice of 0 to 999 end between the two halves.
    text.replace(998, 4, QStringLiteral("\u2028\U0001F600x"));
    return text;
}

} // namespace

// Lets a column of the test table hold a closure, so each row can bring its own edit.
Q_DECLARE_METATYPE(Edit)

class tst_SaveCopy : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void copy_isTheDocumentWhenTheLastSliceIsTaken_data();
    void copy_isTheDocumentWhenTheLastSliceIsTaken();
    void cancel_dropsTheCopy();
};

void tst_SaveCopy::copy_isTheDocumentWhenTheLastSliceIsTaken_data()
{
    QTest::addColumn<Edit>("edit");
    QTest::newRow("nothing") << Edit([](QTextDocument &) {});
    // characterCount() includes the final paragraph separator, so the last position a cursor can
    // take is one less.
    QTest::newRow("typed at the end")
        << Edit([](QTextDocument &d) { insertAt(d, d.characterCount() - 1, QStringLiteral("typed")); });
    QTest::newRow("typed where the copy stands")
        << Edit([](QTextDocument &d) { insertAt(d, 1000, QStringLiteral("typed")); });
    QTest::newRow("typed in the part already copied")
        << Edit([](QTextDocument &d) { insertAt(d, 10, QStringLiteral("typed\n")); });
    QTest::newRow("removed across the copy's edge")
        << Edit([](QTextDocument &d) { removeRange(d, 900, 3000); });
    QTest::newRow("removed ahead of the copy") << Edit([](QTextDocument &d) { removeRange(d, 4000, 5000); });
    QTest::newRow("replaced as a whole")
        << Edit([](QTextDocument &d) { d.setPlainText(QStringLiteral("new\ntext")); });
    QTest::newRow("emptied") << Edit([](QTextDocument &d) { d.setPlainText(QString()); });
    // The text ends up as it was, but the document has changed twice on the way.
    QTest::newRow("undone") << Edit([](QTextDocument &d) {
        insertAt(d, 5, QStringLiteral("typed"));
        d.undo();
    });
}

void tst_SaveCopy::copy_isTheDocumentWhenTheLastSliceIsTaken()
{
    QFETCH(Edit, edit);

    QTextDocument document;
    document.setPlainText(longText());
    SaveCopy snapshot(&document, kOneSlicePerTurn);
    std::optional<QString> copy;
    QString documentThen;
    // The document is read inside the callback, so documentThen is its text at the very moment the
    // copy is handed over.
    snapshot.take([&](QString raw) {
        copy = raw;
        documentThen = document.toRawText();
    });
    // The copy must still be under way here. If take() had finished at once, the edit would come
    // too late to touch it.
    QVERIFY(snapshot.taking());
    edit(document);
    // Runs the event loop, which the slices need to go on, until the callback has filled the
    // optional.
    QTRY_VERIFY(copy);
    QVERIFY(!snapshot.taking());
    QCOMPARE(copy->size(), documentThen.size());
    QVERIFY(*copy == documentThen);
    QVERIFY(*copy == document.toRawText());
}

void tst_SaveCopy::cancel_dropsTheCopy()
{
    QTextDocument document;
    document.setPlainText(longText());
    SaveCopy snapshot(&document, kOneSlicePerTurn);
    int heard = 0;
    snapshot.take([&](QString) { ++heard; });
    snapshot.cancel();
    QVERIFY(!snapshot.taking());
    // A new copy after a cancelled one starts from the beginning.
    std::optional<QString> copy;
    snapshot.take([&](QString raw) { copy = raw; });
    QTRY_VERIFY(copy);
    QVERIFY(*copy == document.toRawText());
    // Gives the event loop time to deliver a late call from the cancelled copy, which heard would
    // then count.
    QTest::qWait(20);
    QCOMPARE(heard, 0);
}

QTEST_MAIN(tst_SaveCopy)

#include "tst_savecopy.moc"
