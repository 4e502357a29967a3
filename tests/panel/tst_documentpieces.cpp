// SPDX-FileCopyrightText: 2026 The Norvik developers
// SPDX-License-Identifier: GPL-3.0-or-later

#include "panel/DocumentPieces.h"
#include "panel/LineBreaks.h"
#include "storage/modTxtFile.h"

#include <QFile>
#include <QPlainTextDocumentLayout>
#include <QTemporaryDir>
#include <QTest>
#include <QTextCursor>
#include <QTextDocument>

namespace {

// Checks that saving a document piece by piece gives the same bytes as saving its whole text at
// once. Each row is typed into a QTextDocument and written to two files, one from a single
// converted string, the other through StoredText with the row's piece length. The whole write
// serves as the expected value.
QByteArray bytesOf(const QString &path)
{
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray("(unreadable)");
}

} // namespace

class tst_DocumentPieces : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void panelTextSource_writesThePanelText_data();
    void panelTextSource_writesThePanelText();
};

void tst_DocumentPieces::panelTextSource_writesThePanelText_data()
{
    QTest::addColumn<QString>("typed");
    QTest::addColumn<int>("pieceLength");

    // Paragraph breaks and Shift+Enter's line separator on piece edges, blanks at both ends.
    QTest::newRow("breaks on piece edges") << QStringLiteral("  ab\ncd\u2028ef\n\ngh  ") << 2;
    // U+1F600 takes two UTF-16 units in a QString, so a piece length of 1 is shorter than this one
    // character.
    QTest::newRow("one character a piece") << QStringLiteral("a\nb\u2028\U0001F600 ") << 1;
    QString lines;
    for (int i = 0; i < 3000; ++i)
        lines += QStringLiteral("collected line %1\n").arg(i);
    // 58,890 characters five times over make 294,450, more than four pieces of 65,536.
    QTest::newRow("long text, default pieces") << lines.repeated(5) << 64 * 1024;
}

void tst_DocumentPieces::panelTextSource_writesThePanelText()
{
    QFETCH(QString, typed);
    QFETCH(int, pieceLength);

    QTextDocument document;
    document.setDocumentLayout(new QPlainTextDocumentLayout(&document));
    // insertText starts a paragraph at each \n, while U+2028 stays inside its paragraph.
    QTextCursor(&document).insertText(typed);
    QTemporaryDir dir;
    const QString whole = dir.filePath(QStringLiteral("whole.dat"));
    const QString pieces = dir.filePath(QStringLiteral("pieces.dat"));

    modTxtFile::WriteTxtFile(whole, LineBreaks::withCrLf(document.toRawText()));
    modTxtFile::WriteTxtFile(pieces, DocumentPieces::StoredText(&document), pieceLength);
    QCOMPARE(bytesOf(pieces), bytesOf(whole));
    // Two unreadable files would compare equal through the same placeholder; a CR LF shows that
    // real text was read.
    QVERIFY(bytesOf(pieces).contains("\r\n"));
}

QTEST_MAIN(tst_DocumentPieces)

#include "tst_documentpieces.moc"
