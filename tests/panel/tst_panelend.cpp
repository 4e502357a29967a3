// SPDX-FileCopyrightText: 2026 The Norvik developers
// SPDX-License-Identifier: GPL-3.0-or-later

#include "PanelTestSupport.h"
#include "panel/MainForm.h"
#include "panel/modTrayIcon.h"
#include "platform/Clipboard.h"
#include "window/XPin.h"

#include <QAction>
#include <QApplication>
#include <QClipboard>
#include <QDropEvent>
#include <QFile>
#include <QMimeData>
#include <QPlainTextEdit>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>
#include <QUrl>

#include <memory>

// The panel text on its way to Norvik.dat: line breaks, saves while the panel runs, and the end.
class tst_PanelEnd : public QObject
{
    Q_OBJECT

private slots:
    void init();
    void cleanup();

    void shiftEnter_isACrLfLineBreak();
    void typedText_isSavedWhileThePanelRuns();
    void slideOut_takesNoEdits();

private:
    MainForm &createPanel();
    QPlainTextEdit *text1() const { return m_panel->findChild<QPlainTextEdit *>(QStringLiteral("Text1")); }
    QAction *action(const char *name) const { return m_panel->findChild<QAction *>(QLatin1String(name)); }
    QString path(const QString &name) const { return m_dir->filePath(name); }
    QString dat() const { return path(QStringLiteral("Norvik.dat")); }

    std::unique_ptr<QTemporaryDir> m_dir;
    std::unique_ptr<MainForm> m_panel;
};

void tst_PanelEnd::init()
{
    m_dir = std::make_unique<QTemporaryDir>();
    QVERIFY(m_dir->isValid());
    QGuiApplication::clipboard()->clear();
}

void tst_PanelEnd::cleanup()
{
    m_panel.reset();
    modTrayIcon::RemoveTrayIcon();
    m_dir.reset();
}

MainForm &tst_PanelEnd::createPanel()
{
    m_panel = std::make_unique<MainForm>(m_dir->path());
    return *m_panel;
}

void tst_PanelEnd::shiftEnter_isACrLfLineBreak()
{
    MainForm &panel = createPanel();
    panel.findChild<XPin *>(QStringLiteral("XPin1"))->init(&panel);
    panel.show();
    QVERIFY(QTest::qWaitForWindowExposed(&panel));
    QTest::keyClicks(text1(), QStringLiteral("one"));
    QTest::keyClick(text1(), Qt::Key_Return, Qt::ShiftModifier);
    QTest::keyClicks(text1(), QStringLiteral("two"));
    QTest::keyClick(text1(), Qt::Key_Return);
    QTest::keyClicks(text1(), QStringLiteral("three"));
    // The text box keeps Shift+Enter as a line separator inside the paragraph.
    QVERIFY(text1()->document()->toRawText().contains(QChar::LineSeparator));

    const QString expected = QStringLiteral("one\r\ntwo\r\nthree");
    QCOMPARE(panel.panelText(), expected);
    action("mnuZwischenablage")->trigger();
    QCOMPARE(platform::clipboardText(), expected);
    panel.SavePanelState();
    QCOMPARE(readFile(dat()), QByteArray("one\r\ntwo\r\nthree\r\n"));

    // The next start has the line break back.
    MainForm next(m_dir->path());
    next.findChild<XPin *>(QStringLiteral("XPin1"))->init(&next);
    next.LoadPanelState();
    QCOMPARE(next.panelText(), expected);
}

void tst_PanelEnd::typedText_isSavedWhileThePanelRuns()
{
    MainForm &panel = createPanel();
    panel.Form_Load();
    QTest::keyClicks(text1(), QStringLiteral("typed"));
    QTest::keyClick(text1(), Qt::Key_Return, Qt::ShiftModifier);
    QTest::keyClicks(text1(), QStringLiteral("not lost"));
    // A second after the last key, without any end.
    QTRY_COMPARE_WITH_TIMEOUT(readFile(dat()), QByteArray("typed\r\nnot lost\r\n"), 10000);
    QVERIFY(panel.isVisible());

    // Whatever ends the program now, the next start finds the text.
    MainForm next(m_dir->path());
    next.LoadPanelState();
    QCOMPARE(next.panelText(), QStringLiteral("typed\r\nnot lost"));
}

void tst_PanelEnd::slideOut_takesNoEdits()
{
    writeFile(path(QStringLiteral("dropped.txt")), "dropped\r\n");
    MainForm &panel = createPanel();
    panel.Form_Load();
    panel.replacePanelText(QStringLiteral("saved at the end"));
    QGuiApplication::clipboard()->setText(QStringLiteral("collected too late"));

    // Runs while the slide-out runs the event loop, after the text was saved.
    bool triedDuringSlideOut = false;
    bool readOnly = false;
    QTimer::singleShot(0, &panel, [&] {
        triedDuringSlideOut = panel.isVisible();
        readOnly = text1()->isReadOnly();
        QTest::keyClicks(text1(), QStringLiteral("typed too late"));
        QTest::keyClick(text1(), Qt::Key_Z, Qt::ControlModifier);
        action("mnuAusZwischenAblage")->trigger();
        action("mnuTrayfromClip")->trigger();
        action("mnuClear")->trigger();
        QMimeData data;
        data.setUrls({ QUrl::fromLocalFile(path(QStringLiteral("dropped.txt"))) });
        QDropEvent drop(QPointF(10, 10), Qt::CopyAction, &data, Qt::LeftButton, Qt::NoModifier);
        QCoreApplication::sendEvent(text1()->viewport(), &drop);
    });
    QVERIFY(panel.close());

    QVERIFY(triedDuringSlideOut);
    QVERIFY(readOnly);
    // Nothing was taken that the save could no longer keep.
    QCOMPARE(panel.panelText(), QStringLiteral("saved at the end"));
    QCOMPARE(readFile(dat()), QByteArray("saved at the end\r\n"));
}

int main(int argc, char *argv[])
{
    // Qt takes no test options for itself.
    int qtArgc = 1;
    QApplication app(qtArgc, argv);
    tst_PanelEnd test;
    QTEST_SET_MAIN_SOURCE_PATH
    return QTest::qExec(&test, argc, argv);
}

#include "tst_panelend.moc"
