// SPDX-FileCopyrightText: 2026 The Norvik developers
// SPDX-License-Identifier: GPL-3.0-or-later

// The panel from the keyboard: the commands' shortcuts, the pin as a control of its own, the
// names accessibility tools read, and where the caret is when a text is shown anew.

#include "PanelTestSupport.h"
#include "about/frmAbout.h"
#include "panel/MainForm.h"
#include "panel/modTrayIcon.h"
#include "platform/Clipboard.h"
#include "window/XPin.h"

#include <QAccessible>
#include <QAccessibleActionInterface>
#include <QAction>
#include <QApplication>
#include <QClipboard>
#include <QHelpEvent>
#include <QMenu>
#include <QMenuBar>
#include <QMimeData>
#include <QPlainTextEdit>
#include <QScrollBar>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>
#include <QToolButton>
#include <QToolTip>

#include <memory>

using namespace Qt::StringLiterals;

// Runs a complete MainForm on a temporary folder and works it with keys, clicks, drops and
// accessibility calls. Tests of commands and focus get their panel from shownPanel(), which shows
// and activates it without loading anything; the caret test calls Form_Load() instead, because
// what the start reads is its subject. Each data row gets a new folder and a new panel. The
// clipboard and the tray icon outlive a panel, so init() clears the one and cleanup() removes the
// other.
class tst_PanelKeyboard : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void init();
    void cleanup();

    void shortcuts_runTheirCommandsFromTheTextBox_data();
    void shortcuts_runTheirCommandsFromTheTextBox();
    void shortcut_opensTheAboutBox();
    void shortcuts_showTheirCharacterCode_data();
    void shortcuts_showTheirCharacterCode();
    void tooltips_nameTheKeys_captionsStay_data();
    void tooltips_nameTheKeys_captionsStay();

    void pin_isReachedWithTab_toggledWithSpace();
    void pin_clickLeavesTheFocusInTheText();
    void ctrlTab_typesATabCharacter();
    void accessible_pinIsACheckBoxKeepOnTop();
    void accessible_textBoxHasAName();

    void caret_isAtTheEndOfTheTextShown_data();
    void caret_isAtTheEndOfTheTextShown();

private:
    MainForm &shownPanel();
    // Looks the box up by its object name in m_panel, so a test has to create the panel first.
    QPlainTextEdit *text1() const { return m_panel->findChild<QPlainTextEdit *>(u"Text1"_s); }
    XPin *xpin1() const { return m_panel->findChild<XPin *>(u"XPin1"_s); }
    QString path(const QString &name) const { return m_dir->filePath(name); }

    // Declared before m_panel, so that the folder is also destroyed after the panel that works in
    // it.
    std::unique_ptr<QTemporaryDir> m_dir;
    std::unique_ptr<MainForm> m_panel;
};

MainForm &tst_PanelKeyboard::shownPanel()
{
    m_panel = std::make_unique<MainForm>(m_dir->path());
    // Ties the pin to this window, the one whose stay-on-top flag it switches. The tests do this
    // themselves because Form_Load() is not called here.
    xpin1()->init(m_panel.get());
    m_panel->show();
    m_panel->activateWindow();
    // QApplication::focusWidget() is null while no window is active, so the focus checks depend on
    // this. A QVERIFY is not possible in a function that returns a reference, hence the warning.
    if (!QTest::qWaitForWindowActive(m_panel.get()))
        qWarning("the panel did not become active");
    return *m_panel;
}

void tst_PanelKeyboard::init()
{
    m_dir = std::make_unique<QTemporaryDir>();
    QVERIFY(m_dir->isValid());
    QGuiApplication::clipboard()->clear();
}

void tst_PanelKeyboard::cleanup()
{
    // The panel goes first, while the folder it was given still exists.
    m_panel.reset();
    modTrayIcon::RemoveTrayIcon();
    m_dir.reset();
}

void tst_PanelKeyboard::shortcuts_runTheirCommandsFromTheTextBox_data()
{
    // Each row starts with "typed" in the box, "clip" on the clipboard and the pin off; the
    // columns give the state after the keys.
    QTest::addColumn<QKeySequence>("keys");
    QTest::addColumn<QString>("panelAfter");
    QTest::addColumn<QString>("clipboardAfter");
    QTest::addColumn<bool>("pinnedAfter");

    // The clip goes in at the caret, behind "typed", and gets a line break after it.
    QTest::newRow("Ctrl+Shift+V: from Clipboard")
        << QKeySequence(Qt::CTRL | Qt::SHIFT | Qt::Key_V) << u"typedclip\r\n"_s << u"clip"_s << false;
    QTest::newRow("Ctrl+Shift+C: to Clipboard")
        << QKeySequence(Qt::CTRL | Qt::SHIFT | Qt::Key_C) << u"typed"_s << u"typed"_s << false;
    // Pinning touches neither the text nor the clipboard, so both keep their starting values.
    QTest::newRow("Ctrl+Shift+T: the pin")
        << QKeySequence(Qt::CTRL | Qt::SHIFT | Qt::Key_T) << u"typed"_s << u"clip"_s << true;
}

void tst_PanelKeyboard::shortcuts_runTheirCommandsFromTheTextBox()
{
    QFETCH(QKeySequence, keys);
    QFETCH(QString, panelAfter);
    QFETCH(QString, clipboardAfter);
    QFETCH(bool, pinnedAfter);

    MainForm &panel = shownPanel();
    // Set after the panel is up and before the keys, so the copy row can show that "clip" was
    // replaced.
    platform::setClipboardText(u"clip"_s);
    QTest::keyClicks(text1(), u"typed"_s);
    QCOMPARE(QApplication::focusWidget(), text1());

    QTest::keySequence(text1(), keys);
    // The clipboard may be read without blocking the panel.
    QTRY_COMPARE(panel.panelText(), panelAfter);
    QCOMPARE(platform::clipboardText(), clipboardAfter);
    QCOMPARE(xpin1()->FormOnFront(), pinnedAfter);
    // The text box took none of the keys for itself.
    QCOMPARE(QApplication::focusWidget(), text1());

    // The pin's shortcut toggles: a second press unpins.
    QTest::keySequence(text1(), QKeySequence(Qt::CTRL | Qt::SHIFT | Qt::Key_T));
    // In the pin's own row this is the second press, from true to false. In the other two rows it
    // is the first, from false to true, so the negation fits each row.
    QCOMPARE(xpin1()->FormOnFront(), !pinnedAfter);
}

void tst_PanelKeyboard::shortcuts_showTheirCharacterCode_data()
{
    QTest::addColumn<QKeySequence>("keys");
    QTest::addColumn<QString>("status");
    // The code of Ctrl with a letter is the letter's place in the alphabet: C is 3, T is 20. Shift
    // does not change it.
    QTest::newRow("Ctrl+Shift+C") << QKeySequence(Qt::CTRL | Qt::SHIFT | Qt::Key_C) << u"Ascii: 3"_s;
    QTest::newRow("Ctrl+Shift+T") << QKeySequence(Qt::CTRL | Qt::SHIFT | Qt::Key_T) << u"Ascii: 20"_s;
}

void tst_PanelKeyboard::shortcuts_showTheirCharacterCode()
{
    QFETCH(QKeySequence, keys);
    QFETCH(QString, status);
    MainForm &panel = shownPanel();
    QTest::keyClicks(text1(), u"typed"_s);
    // A command takes its key before the text box, yet the key's code is shown as for any key.
    QTest::keySequence(text1(), keys);
    QCOMPARE(panel.statusText(), status);
}

void tst_PanelKeyboard::shortcut_opensTheAboutBox()
{
    shownPanel();
    bool shown = false;
    // Queued before the key is sent, because F1 opens a modal box and keyClick() returns only
    // after that box is closed. The timer fires in the box's own event loop, notes its type and
    // closes it.
    QTimer::singleShot(0, this, [&shown] {
        auto *about = qobject_cast<frmAbout *>(QApplication::activeModalWidget());
        shown = about != nullptr;
        if (about)
            about->close();
    });
    QTest::keyClick(text1(), Qt::Key_F1);
    QVERIFY(shown);
    // The box must be gone once the key has been handled, or it would block the panel.
    QCOMPARE(QApplication::activeModalWidget(), nullptr);
}

void tst_PanelKeyboard::tooltips_nameTheKeys_captionsStay_data()
{
    QTest::addColumn<QString>("action");
    QTest::addColumn<QString>("caption");
    QTest::addColumn<QString>("toolTip");

    // The caption stays free of the key, which appears only in the tool tip, in brackets after the
    // caption.
    QTest::newRow("to Clipboard") << u"mnuZwischenablage"_s << u"to Clipboard"_s
                                  << u"to Clipboard (Ctrl+Shift+C)"_s;
    QTest::newRow("from Clipboard") << u"mnuAusZwischenAblage"_s << u"from Clipboard"_s
                                    << u"from Clipboard (Ctrl+Shift+V)"_s;
    QTest::newRow("?") << u"cmdAbout"_s << u"?"_s << u"? (F1)"_s;
    // The tray menu's entries name the same keys as the matching commands of the panel.
    QTest::newRow("to Clip") << u"mnuTraytoClip"_s << u"to Clip"_s << u"to Clip (Ctrl+Shift+C)"_s;
    QTest::newRow("from Clip") << u"mnuTrayfromClip"_s << u"from Clip"_s << u"from Clip (Ctrl+Shift+V)"_s;
}

void tst_PanelKeyboard::tooltips_nameTheKeys_captionsStay()
{
    QFETCH(QString, action);
    QFETCH(QString, caption);
    QFETCH(QString, toolTip);

    MainForm &panel = shownPanel();
    QAction *command = panel.findChild<QAction *>(action);
    QVERIFY(command);
    QCOMPARE(command->text(), caption);
    QCOMPARE(command->toolTip(), toolTip);

    QMenuBar *bar = panel.menuBar();
    // The bar holds only some of the commands; those of the tray menu are checked in the other
    // branch.
    if (bar->actions().contains(command)) {
        // The menu bar shows it where the mouse rests.
        const QPoint at = bar->actionGeometry(command).center();
        // Sent directly to the bar, so the test needs neither the real mouse nor the delay before
        // a tip appears.
        QHelpEvent help(QEvent::ToolTip, at, bar->mapToGlobal(at));
        QApplication::sendEvent(bar, &help);
        QTRY_COMPARE(QToolTip::text(), toolTip);
        QToolTip::hideText();
    } else {
        // A QMenu shows the tips of its actions only when this property is on, and it is off by
        // default.
        QVERIFY(qobject_cast<QMenu *>(command->parent())->toolTipsVisible());
    }
}

void tst_PanelKeyboard::pin_isReachedWithTab_toggledWithSpace()
{
    shownPanel();
    QCOMPARE(QApplication::focusWidget(), text1());
    QTest::keyClick(text1(), Qt::Key_Tab);
    QCOMPARE(QApplication::focusWidget(), xpin1());
    // Tab moved the focus and left no tab character behind.
    QVERIFY(text1()->toPlainText().isEmpty());

    QTest::keyClick(xpin1(), Qt::Key_Space);
    QVERIFY(xpin1()->FormOnFront());
    // The pin's own state and the window's flag are checked separately, since the one could change
    // without the other.
    QVERIFY(m_panel->windowFlags().testFlag(Qt::WindowStaysOnTopHint));
    QTest::keyClick(xpin1(), Qt::Key_Space);
    QVERIFY(!xpin1()->FormOnFront());
    QVERIFY(!m_panel->windowFlags().testFlag(Qt::WindowStaysOnTopHint));

    // Then the collect switch, with Space as well; Tab goes round, back into the text.
    QTest::keyClick(xpin1(), Qt::Key_Tab);
    auto *collect = m_panel->findChild<QToolButton *>(u"cmdCollect"_s);
    QCOMPARE(QApplication::focusWidget(), collect);
    QTest::keyClick(collect, Qt::Key_Space);
    QVERIFY(collect->isChecked());
    QTest::keyClick(collect, Qt::Key_Space);
    QVERIFY(!collect->isChecked());
    QTest::keyClick(collect, Qt::Key_Tab);
    QCOMPARE(QApplication::focusWidget(), text1());
    // Shift+Tab reaches a widget as Key_Backtab with Shift held. Going back from the text box
    // leads to the collect switch, so the round is closed in both directions.
    QTest::keyClick(text1(), Qt::Key_Backtab, Qt::ShiftModifier);
    QCOMPARE(QApplication::focusWidget(), collect);
}

void tst_PanelKeyboard::pin_clickLeavesTheFocusInTheText()
{
    shownPanel();
    QWidget *picture = xpin1()->findChild<QWidget *>(u"picPin"_s);
    // The click goes to the picture inside the pin, which is the widget under the mouse there. It
    // toggles the pin but, unlike Tab, must not move the focus, so typing can go on.
    QTest::mouseClick(picture, Qt::LeftButton, {}, QPoint(5, 5));
    QVERIFY(xpin1()->FormOnFront());
    QCOMPARE(QApplication::focusWidget(), text1());
}

void tst_PanelKeyboard::ctrlTab_typesATabCharacter()
{
    MainForm &panel = shownPanel();
    QTest::keyClicks(text1(), u"a"_s);
    // Plain Tab leaves the text box, so Ctrl+Tab is the way to type the character.
    QTest::keyClick(text1(), Qt::Key_Tab, Qt::ControlModifier);
    QTest::keyClicks(text1(), u"b"_s);
    QCOMPARE(panel.panelText(), u"a\tb"_s);
    QCOMPARE(QApplication::focusWidget(), text1());
}

void tst_PanelKeyboard::accessible_pinIsACheckBoxKeepOnTop()
{
    shownPanel();
    QAccessibleInterface *pin = QAccessible::queryAccessibleInterface(xpin1());
    QVERIFY(pin);
    QCOMPARE(pin->role(), QAccessible::CheckBox);
    QCOMPARE(pin->text(QAccessible::Name), u"Keep on top"_s);
    // The description carries the shortcut, while the name stays short.
    QCOMPARE(pin->text(QAccessible::Description), u"Keep on top (Ctrl+Shift+T)"_s);
    QVERIFY(pin->state().checkable);
    QVERIFY(pin->state().focusable);
    QVERIFY(!pin->state().checked);
    // The pin contains the widget picPin, but accessibility tools are to see a single check box
    // with nothing inside.
    QCOMPARE(pin->childCount(), 0);

    QVERIFY(pin->actionInterface());
    // Takes the way an accessibility tool would, without key or mouse, and must end in the same
    // state as Space.
    pin->actionInterface()->doAction(QAccessibleActionInterface::toggleAction());
    QVERIFY(xpin1()->FormOnFront());
    QVERIFY(pin->state().checked);
    // A state set from elsewhere (the stored pin at start) is what the tool reads too.
    xpin1()->FormOnFront(false);
    // The interface fetched at the beginning is still in use, so it has to read the state live.
    QVERIFY(!pin->state().checked);
}

void tst_PanelKeyboard::accessible_textBoxHasAName()
{
    shownPanel();
    QAccessibleInterface *text = QAccessible::queryAccessibleInterface(text1());
    QCOMPARE(text->role(), QAccessible::EditableText);
    QCOMPARE(text->text(QAccessible::Name), u"Panel text"_s);
}

void tst_PanelKeyboard::caret_isAtTheEndOfTheTextShown_data()
{
    // The row's value also steers the test: it decides which file is written and how that file
    // reaches the panel.
    QTest::addColumn<QString>("source");
    QTest::newRow("the saved text at start") << u"saved"_s;
    QTest::newRow("a command-line file at start") << u"command line"_s;
    QTest::newRow("a dropped file") << u"dropped"_s;
}

void tst_PanelKeyboard::caret_isAtTheEndOfTheTextShown()
{
    QFETCH(QString, source);

    // Far longer than the text box is high: the last line is out of sight unless scrolled to.
    QByteArray text;
    for (int line = 1; line <= 300; ++line)
        text += "line " + QByteArray::number(line) + "\r\n";
    const QString file = path(u"given.txt"_s);
    // The saved text goes into Norvik.dat, which the panel reads at start. In the other rows that
    // file does not exist, so the lines can only come from given.txt.
    writeFile(source == u"saved"_s ? path(u"Norvik.dat"_s) : file, text);

    m_panel = std::make_unique<MainForm>(m_dir->path());
    // Only the command-line row passes a file; the dropped row starts with an empty panel.
    m_panel->Form_Load(source == u"command line"_s ? file : QString());
    if (source == u"dropped"_s) {
        QMimeData data;
        data.setUrls({ QUrl::fromLocalFile(file) });
        const QPoint at(10, 10);
        // In a real drag the enter event comes before the drop, so both are sent, and to the
        // viewport, the part of the text box that lies under the mouse.
        QDragEnterEvent enter(at, Qt::CopyAction, &data, Qt::LeftButton, Qt::NoModifier);
        QApplication::sendEvent(text1()->viewport(), &enter);
        QDropEvent drop(QPointF(at), Qt::CopyAction, &data, Qt::LeftButton, Qt::NoModifier);
        QApplication::sendEvent(text1()->viewport(), &drop);
    }
    // The text may go in while the event loop runs, so the first and the last line are both waited
    // for before the caret is looked at.
    QTRY_VERIFY_WITH_TIMEOUT(m_panel->panelText().startsWith(u"line 1\r\n"_s), 20000);
    QTRY_VERIFY(m_panel->panelText().endsWith(u"line 300"_s));

    QVERIFY(text1()->textCursor().atEnd());
    // cursorRect() is in viewport coordinates, so this holds only when the caret's line is
    // scrolled into sight.
    QTRY_VERIFY(text1()->viewport()->rect().contains(text1()->cursorRect()));
    // Scrolled down to it, not shown from the top.
    QVERIFY(text1()->verticalScrollBar()->value() > text1()->verticalScrollBar()->maximum() / 2);

    // Typing goes on after what is there.
    QTest::keyClicks(text1(), u"!"_s);
    QVERIFY(m_panel->panelText().endsWith(u"line 300!"_s));
}

QTEST_MAIN(tst_PanelKeyboard)
#include "tst_panelkeyboard.moc"
