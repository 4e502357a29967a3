// SPDX-FileCopyrightText: 2026 The Norvik developers
// SPDX-License-Identifier: GPL-3.0-or-later

#include "panel/TextBoxMenu.h"

#include <QAction>
#include <QApplication>
#include <QClipboard>
#include <QMenu>
#include <QMimeData>
#include <QPlainTextEdit>
#include <QTest>
#include <QTextCursor>

#include <memory>

namespace {

// Clipboard data that counts how often it is asked what it holds, and for what.
class CountingData : public QMimeData
{
public:
    // Mutable because the overrides that count are const.
    mutable int asked = 0;

    QStringList formats() const override
    {
        ++asked;
        return { QStringLiteral("text/plain") };
    }
    // Counted on its own, so that a question for one format shows up just as a call of formats()
    // does.
    bool hasFormat(const QString &mimeType) const override
    {
        ++asked;
        return mimeType == QLatin1String("text/plain");
    }

protected:
    // The readers of QMimeData, such as text() and data(), end up here, so reading the content
    // counts as well.
    QVariant retrieveData(const QString &, QMetaType) const override
    {
        ++asked;
        return QStringLiteral("Pa55-w0rd");
    }
};

// Writes the menu as a list that can be compared in one go: object names in menu order, "-" for a
// separator and "(off)" behind a disabled entry.
QStringList entries(const QMenu &menu)
{
    QStringList names;
    for (const QAction *action : menu.actions()) {
        if (action->isSeparator())
            names.append(QStringLiteral("-"));
        else
            names.append(action->objectName() + (action->isEnabled() ? QString() : QStringLiteral("(off)")));
    }
    return names;
}

} // namespace

class tst_TextBoxMenu : public QObject
{
    Q_OBJECT

private slots:
    void create_neverAsksTheClipboard();
    void create_entriesFollowTheTextBox_data();
    void create_entriesFollowTheTextBox();
    void deleteEntry_removesTheSelectionOnly();
};

void tst_TextBoxMenu::create_neverAsksTheClipboard()
{
    // The clipboard takes ownership in setMimeData(), so this pointer is good only until the
    // clipboard is cleared or filled anew.
    auto *data = new CountingData;
    QApplication::clipboard()->setMimeData(data);
    QPlainTextEdit text(QStringLiteral("abc"));

    // Qt's own menu asks, which is what waits on an owner that does not answer.
    delete text.createStandardContextMenu();
    // Shows that the counter works. Without this, the 0 below could also mean that nobody's
    // questions are counted.
    QVERIFY(data->asked > 0);

    data->asked = 0;
    // Whether pasting is possible comes in as an argument, so the menu can be built without a look
    // at the clipboard. The caller owns the menu.
    std::unique_ptr<QMenu> menu(TextBoxMenu::create(&text, true));
    QCOMPARE(data->asked, 0);
    // Comes after the last use of data, which is deleted here.
    QApplication::clipboard()->clear();
}

void tst_TextBoxMenu::create_entriesFollowTheTextBox_data()
{
    QTest::addColumn<bool>("readOnly");
    QTest::addColumn<bool>("select");
    QTest::addColumn<bool>("typed");
    QTest::addColumn<bool>("mayPaste");
    QTest::addColumn<QString>("expected");

    // Paste is on because mayPaste says so. Undo is off, since the text given to the constructor
    // is not an undo step.
    QTest::newRow("fresh, clipboard with text")
        << false << false << false << true
        << QStringLiteral("edit-undo(off) edit-redo(off) - edit-cut(off) edit-copy(off) edit-paste "
                          "edit-delete(off) - select-all");
    // Typing gives undo a step, but redo stays off until something has been undone.
    QTest::newRow("typed and selected, clipboard without text")
        << false << true << true << false
        << QStringLiteral("edit-undo edit-redo(off) - edit-cut edit-copy edit-paste(off) edit-delete - "
                          "select-all");
    // While a file goes in the text box takes no edits: only what reads it is offered.
    QTest::newRow("read-only") << true << true << true << true << QStringLiteral("edit-copy - select-all");
}

void tst_TextBoxMenu::create_entriesFollowTheTextBox()
{
    QFETCH(bool, readOnly);
    QFETCH(bool, select);
    QFETCH(bool, typed);
    QFETCH(bool, mayPaste);
    QFETCH(QString, expected);

    QPlainTextEdit text(QStringLiteral("abc"));
    // Typing comes before selecting, because insertPlainText() replaces a selection and would
    // leave nothing selected.
    if (typed)
        text.insertPlainText(QStringLiteral("def"));
    if (select)
        text.selectAll();
    text.setReadOnly(readOnly);
    std::unique_ptr<QMenu> menu(TextBoxMenu::create(&text, mayPaste));
    QCOMPARE(entries(*menu).join(QLatin1Char(' ')), expected);
}

void tst_TextBoxMenu::deleteEntry_removesTheSelectionOnly()
{
    QPlainTextEdit text(QStringLiteral("keep this, not that"));
    QTextCursor cursor = text.textCursor();
    // Position 10 is just behind the comma, so the selection is " not that" with its leading
    // space.
    cursor.setPosition(10);
    cursor.movePosition(QTextCursor::End, QTextCursor::KeepAnchor);
    text.setTextCursor(cursor);
    std::unique_ptr<QMenu> menu(TextBoxMenu::create(&text, true));
    // If no entry had this name, nothing would be triggered and the comparison below would fail.
    for (QAction *action : menu->actions()) {
        if (action->objectName() == QLatin1String("edit-delete"))
            action->trigger();
    }
    QCOMPARE(text.toPlainText(), QStringLiteral("keep this,"));
    // One undo brings the whole selection back, so the entry has to delete through the document's
    // undo history.
    text.undo();
    QCOMPARE(text.toPlainText(), QStringLiteral("keep this, not that"));
}

QTEST_MAIN(tst_TextBoxMenu)
#include "tst_textboxmenu.moc"
