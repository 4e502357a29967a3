// SPDX-FileCopyrightText: 2026 The Norvik developers
// SPDX-License-Identifier: GPL-3.0-or-later

#include "PanelTestSupport.h"
#include "panel/MainForm.h"
#include "panel/modTrayIcon.h"
#include "storage/Failure.h"

#include <QAction>
#include <QApplication>
#include <QDir>
#include <QDropEvent>
#include <QFile>
#include <QMimeData>
#include <QPlainTextEdit>
#include <QTemporaryDir>
#include <QTest>
#include <QUrl>

#include <memory>

// The commands that replace the whole panel text can be taken back with Ctrl+Z.
class tst_PanelUndo : public QObject
{
    Q_OBJECT

private slots:
    void init();
    void cleanup();

    void replacing_isUndoneAndRedone_data();
    void replacing_isUndoneAndRedone();
    void replacing_isOneStepAfterTyping();
    void replacing_keepsEveryCharacter_data();
    void replacing_keepsEveryCharacter();
    void replacingFromFile_missingOrUnreadable_changesNothing();

private:
    MainForm &createPanel();
    QPlainTextEdit *text1() const { return m_panel->findChild<QPlainTextEdit *>(QStringLiteral("Text1")); }
    QString path(const QString &name) const { return m_dir->filePath(name); }
    void dropFile(const QString &file);
    void undo() { QTest::keyClick(text1(), Qt::Key_Z, Qt::ControlModifier); }
    void redo() { QTest::keyClick(text1(), Qt::Key_Z, Qt::ControlModifier | Qt::ShiftModifier); }

    std::unique_ptr<QTemporaryDir> m_dir;
    std::unique_ptr<MainForm> m_panel;
};

void tst_PanelUndo::init()
{
    m_dir = std::make_unique<QTemporaryDir>();
    QVERIFY(m_dir->isValid());
}

void tst_PanelUndo::cleanup()
{
    m_panel.reset();
    modTrayIcon::RemoveTrayIcon();
    m_dir.reset();
}

MainForm &tst_PanelUndo::createPanel()
{
    m_panel = std::make_unique<MainForm>(m_dir->path());
    return *m_panel;
}

void tst_PanelUndo::dropFile(const QString &file)
{
    QMimeData data;
    data.setUrls({ QUrl::fromLocalFile(file) });
    QWidget *target = text1()->viewport();
    const QPoint point(10, 10);
    QDragEnterEvent enter(point, Qt::CopyAction, &data, Qt::LeftButton, Qt::NoModifier);
    QCoreApplication::sendEvent(target, &enter);
    QDropEvent dropped(QPointF(point), Qt::CopyAction, &data, Qt::LeftButton, Qt::NoModifier);
    QCoreApplication::sendEvent(target, &dropped);
}

void tst_PanelUndo::replacing_isUndoneAndRedone_data()
{
    QTest::addColumn<QString>("command");
    QTest::addColumn<QString>("after");

    QTest::newRow("clear") << QStringLiteral("clear") << QString();
    QTest::newRow("dropped file") << QStringLiteral("drop") << QStringLiteral("from\r\nthe file");
    QTest::newRow("command-line file")
        << QStringLiteral("command line") << QStringLiteral("from\r\nthe file");
    QTest::newRow("dropped empty file") << QStringLiteral("drop empty") << QString();
}

void tst_PanelUndo::replacing_isUndoneAndRedone()
{
    QFETCH(QString, command);
    QFETCH(QString, after);

    const QString before = QStringLiteral("collected\r\n\r\ntext\u00A0with  blanks ");
    writeFile(path(QStringLiteral("Norvik.dat")), before.toUtf8() + "\r\n");
    writeFile(path(QStringLiteral("file.txt")), "from\r\nthe file\r\n");
    writeFile(path(QStringLiteral("empty.txt")), "");

    if (command == QLatin1String("command line")) {
        // Start-up restores the panel, then the named file replaces it.
        createPanel().Form_Load(path(QStringLiteral("file.txt")));
    } else {
        createPanel().LoadPanelState();
        m_panel->show();
        QVERIFY(QTest::qWaitForWindowExposed(m_panel.get()));
        if (command == QLatin1String("clear"))
            m_panel->findChild<QAction *>(QStringLiteral("mnuClear"))->trigger();
        else if (command == QLatin1String("drop"))
            dropFile(path(QStringLiteral("file.txt")));
        else
            dropFile(path(QStringLiteral("empty.txt")));
    }
    QCOMPARE(m_panel->panelText(), after);

    undo();
    QCOMPARE(m_panel->panelText(), before);
    redo();
    QCOMPARE(m_panel->panelText(), after);
}

void tst_PanelUndo::replacing_isOneStepAfterTyping()
{
    MainForm &panel = createPanel();
    panel.show();
    QVERIFY(QTest::qWaitForWindowExposed(&panel));
    text1()->setFocus();
    QTest::keyClicks(text1(), QStringLiteral("typed"));
    panel.findChild<QAction *>(QStringLiteral("mnuClear"))->trigger();
    QCOMPARE(panel.panelText(), QString());

    undo();
    QCOMPARE(panel.panelText(), QStringLiteral("typed"));
    // Further back goes the typing, never a half-replaced text.
    undo();
    QVERIFY(QStringLiteral("typed").startsWith(panel.panelText()));
    QVERIFY(panel.panelText().size() < 5);
}

void tst_PanelUndo::replacing_keepsEveryCharacter_data()
{
    QTest::addColumn<QString>("text");

    QTest::newRow("empty") << QString();
    QTest::newRow("one line") << QStringLiteral("one line");
    QTest::newRow("CR LF lines") << QStringLiteral("a\r\nb\r\n\r\nc");
    QTest::newRow("ends with a line break") << QStringLiteral("a\r\n");
    QTest::newRow("tabs, no-break spaces, emoji") << QStringLiteral("\ttab\u00A0nb 😀 Grüße\r\n");
}

void tst_PanelUndo::replacing_keepsEveryCharacter()
{
    QFETCH(QString, text);

    MainForm &panel = createPanel();
    panel.setPanelText(QStringLiteral("old text\r\nhere"));
    panel.replacePanelText(text);
    QCOMPARE(panel.panelText(), text);
    // Shown at its end, where typing goes on, as the text at start.
    QVERIFY(text1()->textCursor().atEnd());
    QCOMPARE(text1()->textCursor().position(), text1()->document()->characterCount() - 1);
}

void tst_PanelUndo::replacingFromFile_missingOrUnreadable_changesNothing()
{
    MainForm &panel = createPanel();
    panel.setPanelText(QStringLiteral("kept"));
    QVERIFY(!panel.replacePanelTextFromFile(QString()));
    QVERIFY(!panel.replacePanelTextFromFile(path(QStringLiteral("missing.txt"))));
    QVERIFY(QDir(m_dir->path()).mkdir(QStringLiteral("folder")));
    QVERIFY(!panel.replacePanelTextFromFile(path(QStringLiteral("folder"))));
    // A pattern passes the existence test (it matches file.txt) but names no file to read.
    writeFile(path(QStringLiteral("file.txt")), "file\r\n");
    QVERIFY_THROWS_EXCEPTION(Failure, panel.replacePanelTextFromFile(path(QStringLiteral("fi*.txt"))));
    QCOMPARE(panel.panelText(), QStringLiteral("kept"));
    // Nothing happened that Ctrl+Z could take back.
    QVERIFY(!text1()->document()->isUndoAvailable());
}

int main(int argc, char *argv[])
{
    // Qt takes no test options for itself.
    int qtArgc = 1;
    QApplication app(qtArgc, argv);
    tst_PanelUndo test;
    QTEST_SET_MAIN_SOURCE_PATH
    return QTest::qExec(&test, argc, argv);
}

#include "tst_panelundo.moc"
