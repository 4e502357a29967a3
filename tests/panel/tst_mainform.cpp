// SPDX-FileCopyrightText: 2026 The Norvik developers
// SPDX-License-Identifier: GPL-3.0-or-later

#include "PanelTestSupport.h"
#include "about/frmAbout.h"
#include "errors/FailureReporting.h"
#include "errors/form_exception.h"
#include "panel/MainForm.h"
#include "panel/ShutdownSignals.h"
#include "panel/modTrayIcon.h"
#include "platform/Clipboard.h"
#include "platform/MessageBox.h"
#include "platform/Twips.h"
#include "platform/Window.h"
#include "storage/read_write_INI.h"
#include "tests/common/RerunTest.h"
#include "window/XPin.h"

#include <QAction>
#include <QApplication>
#include <QClipboard>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QInputMethodEvent>
#include <QMenu>
#include <QMenuBar>
#include <QMimeData>
#include <QPlainTextEdit>
#include <QRegularExpression>
#include <QScreen>
#include <QSignalSpy>
#include <QStatusBar>
#include <QSystemTrayIcon>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>
#include <QUrl>

#include <csignal>
#include <memory>

#include <sys/resource.h>
#include <unistd.h>

namespace {

// Drives the panel window the way a user and the desktop do: menu entries, keys, drops, tray
// activations, signals, start and end. Before each test init makes a fresh temporary folder, and
// the panel is built on it, so its Norvik.dat and Norvik.ini start out absent unless the test
// writes them. State tests compare the bytes of these files and what a panel restores from them.
// Tests that call Form_Load go through the whole start with slide-in and tray icon; the others
// take a bare panel from createPanel or one bound to its pin from loadedPanel.
QList<form_exception *> errorDialogs()
{
    QList<form_exception *> dialogs;
    const QWidgetList windows = QApplication::topLevelWidgets();
    for (QWidget *window : windows) {
        if (auto *dialog = qobject_cast<form_exception *>(window))
            dialogs.append(dialog);
    }
    return dialogs;
}

// The key=value lines of the settings file, in file order.
QStringList iniKeys(const QString &path)
{
    QStringList keys;
    const QList<QByteArray> lines = readFile(path).split('\n');
    for (QByteArray line : lines) {
        // Splitting at \n leaves the \r of each CR LF on the line; trimming takes it off, so
        // expected values need no line end.
        line = line.trimmed();
        // Section headers have no equals sign and drop out here, so a test that cares about the
        // section has to look at the raw file.
        if (line.contains('='))
            keys.append(QString::fromUtf8(line));
    }
    return keys;
}

// The order is left, top, width, height, while the settings file has top, left, height, width.
// Swapping two of them compiles without a word.
platform::TwipsRect twips(double left, double top, double width, double height)
{
    return platform::TwipsRect { left, top, width, height };
}

// A failed QCOMPARE returns from this helper only. The test is marked as failed, but its remaining
// lines still run.
void compareGeometry(const platform::TwipsRect &actual, const platform::TwipsRect &expected)
{
    QCOMPARE(actual.left, expected.left);
    QCOMPARE(actual.top, expected.top);
    QCOMPARE(actual.width, expected.width);
    QCOMPARE(actual.height, expected.height);
}

} // namespace

class tst_MainForm : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void init();
    void cleanup();

    void controls_haveTheirNamesAndCaptions();
    void layout_followsOuterSize_data();
    void layout_followsOuterSize();
    void layout_minimizedKeepsText_restoreLaysOut();
    void window_canBeAStripAFewPixelsHigh();

    void fromClipboard_appendsAtTheEnd_data();
    void fromClipboard_appendsAtTheEnd();
    void toClipboard_copiesWholeText_data();
    void toClipboard_copiesWholeText();
    void clear_emptiesPanel();
    void panelText_keepsEveryCharacter();
    void about_isModalWithThePanelAsOwner();

    void keys_showCharacterCode_data();
    void keys_showCharacterCode();
    void composedCharacter_showsItsCode();
    void ctrlA_selectsAllAndInsertsNothing();
    void keysWithoutCode_leaveStatusBar();

    void drop_loadsFirstFileOnly_data();
    void drop_loadsFirstFileOnly();
    void drop_ofText_isRefused();

    void state_firstRun_restoresNothing_savesEverything();
    void state_roundTrip();
    void state_datWithoutIni_restoresTextOnly();
    void state_missingSection_unpinsAndKeepsGeometry();
    void state_onFront_data();
    void state_onFront();
    void state_text_data();
    void state_text();
    void state_negativeEdges_storedAsZero();
    void state_storedNegativeTop_isRestored();
    void state_badValues_keepCurrentGeometry();
    void state_unreadableDat_startsEmpty();
    void unreadableDat_isNeverWrittenOver_theRunsTextGoesBeside();
    void state_datAsRead_isRewrittenOnlyOnceChanged_data();
    void state_datAsRead_isRewrittenOnlyOnceChanged();
    void state_unwritableDat_keepsEarlierSettings();
    void state_readOnlyIni_isKeptSilently();
    void unload_unwritableDat_showsErrorDialog();
    void unload_textKeptNowhere_panelStaysWithItsText();

    void tray_restoresMinimizedOrMaximized_data();
    void tray_restoresMinimizedOrMaximized();
    void tray_otherNotifications_doNothing_data();
    void tray_otherNotifications_doNothing();
    void tray_rightButtonUp_opensTrayMenu();
    void mouseMoveAt517_runsNoTrayReaction();
    void tray_icon_tipAndRemoval();

    void load_setsCaptionBeforeFirstShow();
    void captionAndAboutBox_nameTheSameRelease();
    void autosave_unwritableDat_isShownEvenWhenConfiguredAsNoError();
    void load_commandLineFile_data();
    void load_commandLineFile();
    void load_offScreenGeometry_comesBackOnScreen();
    void load_partlyOnScreenGeometry_staysWhereStored();
    void load_textBoxHasItsWidthBeforeTheSlide();
    void unload_removesTrayIconBeforeSaving();
    void trayEnd_runsShutDown();
    void signal_runsShutDown_data();
    void signal_runsShutDown();
    void signalBeforeThePanel_endsItOnceItRuns();
    void closeDuringSlideIn_endsAfterStartUp();
    // Qt Test runs the slots in the order of their declaration, so a new test belongs above this
    // one.
    void closingThePanel_endsTheProgram();

private:
    MainForm &createPanel();
    static QSystemTrayIcon *trayIcon(MainForm &panel);
    MainForm &loadedPanel();
    // These lookups go through m_panel by object name on each call. They need a living panel, and
    // a pointer taken before m_panel is reset must not be used after it.
    QPlainTextEdit *text1() const { return m_panel->findChild<QPlainTextEdit *>(QStringLiteral("Text1")); }
    XPin *xpin1() const { return m_panel->findChild<XPin *>(QStringLiteral("XPin1")); }
    QAction *action(const char *name) const { return m_panel->findChild<QAction *>(QLatin1String(name)); }
    QString path(const QString &name) const { return m_dir->filePath(name); }
    QString dat() const { return path(QStringLiteral("Norvik.dat")); }
    QString ini() const { return path(QStringLiteral("Norvik.ini")); }
    bool dropUrls(const QList<QUrl> &urls);
    bool drop(QMimeData *data);

    // Declared before the panel, so that even without cleanup the folder is destroyed after the
    // panel that keeps its files there.
    std::unique_ptr<QTemporaryDir> m_dir;
    std::unique_ptr<MainForm> m_panel;
};

// A missing icon ends the whole run with qFatal, since a helper that returns a pointer can't fail
// the test by itself, and the callers emit a signal on the result at once.
QSystemTrayIcon *tst_MainForm::trayIcon(MainForm &panel)
{
    auto *icon = panel.findChild<QSystemTrayIcon *>();
    if (!icon)
        qFatal("the panel has no tray icon");
    return icon;
}

MainForm &tst_MainForm::createPanel()
{
    // The new panel is built before the assignment destroys an earlier one. A test that plays two
    // runs therefore resets m_panel first, or both panels would exist for a moment over the same
    // files.
    m_panel = std::make_unique<MainForm>(m_dir->path());
    return *m_panel;
}

// A panel ready for state tests without the slides: shown, and its pin bound to it.
MainForm &tst_MainForm::loadedPanel()
{
    MainForm &panel = createPanel();
    // FormOnFront acts on the window the pin is bound to, so the state tests need this step, which
    // they would otherwise get from no other call.
    xpin1()->init(&panel);
    panel.show();
    return panel;
}

// Runs before each data row, not just each test. The clipboard is shared by the whole process, so
// text copied by an earlier test would otherwise turn up in a later one. A failed check here makes
// Qt Test skip the test itself.
void tst_MainForm::init()
{
    m_dir = std::make_unique<QTemporaryDir>();
    QVERIFY(m_dir->isValid());
    QGuiApplication::clipboard()->clear();
}

// The panel goes first, while its folder still exists. This runs after failed tests too, where the
// tray icon may still be there; when it is already gone, RemoveTrayIcon has nothing to do.
void tst_MainForm::cleanup()
{
    m_panel.reset();
    modTrayIcon::RemoveTrayIcon();
    m_dir.reset();
}

void tst_MainForm::controls_haveTheirNamesAndCaptions()
{
    MainForm &panel = createPanel();
    QCOMPARE(panel.objectName(), QStringLiteral("MainForm"));
    QVERIFY(text1());
    QVERIFY(xpin1());
    QVERIFY(panel.findChild<QStatusBar *>(QStringLiteral("StatusBar1")));

    // The menu bar, left to right, as the user sees it.
    QStringList visible;
    for (QAction *entry : panel.menuBar()->actions()) {
        if (entry->isVisible())
            visible.append(entry->objectName() + QLatin1Char('=') + entry->text());
    }
    QCOMPARE(visible,
             QStringList({ QStringLiteral("mnuZwischenablage=to Clipboard"),
                           QStringLiteral("mnuAusZwischenAblage=from Clipboard"),
                           QStringLiteral("mnuClear=clear"),
                           QStringLiteral("cmdAbout=?") }));

    auto *tray = panel.findChild<QMenu *>(QStringLiteral("mnuTray"));
    QVERIFY(tray);
    QVERIFY(!tray->menuAction()->isVisible());
    QStringList items;
    // A separator is written as "-" whatever its text is, so an ordinary entry in its place would
    // be noticed.
    for (QAction *item : tray->actions())
        items.append(item->objectName() + QLatin1Char('=')
                     + (item->isSeparator() ? QStringLiteral("-") : item->text()));
    QCOMPARE(items,
             QStringList({ QStringLiteral("mnuTraytoClip=to Clip"),
                           QStringLiteral("mnuTrayfromClip=from Clip"),
                           QStringLiteral("sdfghjk=-"),
                           QStringLiteral("mnuTrayEnd=end") }));

    // Pin in the corner, text under it at 360 twips.
    QCOMPARE(xpin1()->geometry(), QRect(0, 0, 25, 24));
    QCOMPARE(text1()->pos(), QPoint(0, 24));
    QCOMPARE(panel.findChild<QStatusBar *>(QStringLiteral("StatusBar1"))->height(), 17);
    QVERIFY(!panel.windowIcon().isNull());
    // The font asked for need not say that it is fixed pitch; QFontInfo describes the font that
    // was really matched, so either answer will do.
    QVERIFY(text1()->font().fixedPitch() || QFontInfo(text1()->font()).fixedPitch());

    // There is a focus widget only once the window is shown and active, hence the wait before
    // asking for it.
    panel.show();
    QVERIFY(QTest::qWaitForWindowExposed(&panel));
    QCOMPARE(QApplication::focusWidget(), text1());
    QCOMPARE(panel.statusText(), QString());
}

void tst_MainForm::layout_followsOuterSize_data()
{
    QTest::addColumn<double>("outerWidth");
    QTest::addColumn<double>("outerHeight");
    QTest::addColumn<QSize>("textSize");

    // Before each row the window is 7500 x 6000 twips, which gives the text 7400 x 4680.
    const QSize before(493, 312);
    // (5535 - 100) / 15 = 362.3 and (4005 - 1320) / 15 = 179.
    QTest::newRow("designed heights: 4005 high, 5535 wide") << 5535.0 << 4005.0 << QSize(362, 179);
    // 1320 - 1320 leaves no height, and then the width is not applied either, though 2900 twips
    // would give 193 pixels.
    QTest::newRow("1320 high leaves the text entirely") << 3000.0 << 1320.0 << before;
    // 15 twips are left, which is one pixel of height, and that is enough for both sides to be
    // applied.
    QTest::newRow("1335 high applies both") << 3000.0 << 1335.0 << QSize(193, 1);
    // 90 - 100 is negative, so the width stays at 493 while the height still follows.
    QTest::newRow("90 wide keeps the width") << 90.0 << 4005.0 << QSize(before.width(), 179);
}

void tst_MainForm::layout_followsOuterSize()
{
    QFETCH(double, outerWidth);
    QFETCH(double, outerHeight);
    QFETCH(QSize, textSize);

    MainForm &panel = createPanel();
    panel.show();
    QVERIFY(QTest::qWaitForWindowExposed(&panel));
    // Brings the text box to a known size first; without it, a row that expects "unchanged" would
    // have nothing definite to compare with.
    platform::setOuterGeometry(&panel, twips(1500, 1500, 7500, 6000));
    QTRY_COMPARE(text1()->size(), QSize(493, 312));

    platform::setOuterGeometry(&panel, twips(1500, 1500, outerWidth, outerHeight));
    // Waits on the window, not on the text box, because in some rows the text box isn't supposed
    // to change. The heights are multiples of 15 twips, so they come back from whole pixels
    // unaltered: 4005 is 267 pixels.
    QTRY_COMPARE(platform::outerGeometry(&panel).height, outerHeight);
    QCOMPARE(text1()->size(), textSize);
    QCOMPARE(text1()->pos(), QPoint(0, 24));
}

void tst_MainForm::layout_minimizedKeepsText_restoreLaysOut()
{
    MainForm &panel = createPanel();
    panel.show();
    QVERIFY(QTest::qWaitForWindowExposed(&panel));
    platform::setOuterGeometry(&panel, twips(1500, 1500, 5535, 4005));
    QTRY_COMPARE(text1()->size(), QSize(362, 179));

    panel.showMinimized();
    QTRY_VERIFY(panel.isMinimized());
    // A text box sized otherwise shows whether a resize of the minimized window lays it out.
    text1()->resize(50, 40);
    // Sent by hand, because minimizing doesn't have to bring a resize event of its own. The
    // handler must see that the window is minimized and leave the 50 x 40 box alone.
    QResizeEvent resize(panel.size(), panel.size());
    QCoreApplication::sendEvent(&panel, &resize);
    QCOMPARE(text1()->size(), QSize(50, 40));

    panel.showNormal();
    QTRY_VERIFY(!panel.isMinimized());
    // Restoring has to lay the text out again: the odd size set above must be replaced by the one
    // that belongs to 5535 x 4005.
    QTRY_COMPARE(text1()->size(), QSize(362, 179));
}

void tst_MainForm::window_canBeAStripAFewPixelsHigh()
{
    MainForm &panel = createPanel();
    panel.show();
    QVERIFY(QTest::qWaitForWindowExposed(&panel));
    // 45 twips are 3 pixels. A minimum height on the window, such as one coming from its contents,
    // would stop it from getting so low.
    platform::setOuterGeometry(&panel, twips(1500, 0, 5535, 45));
    QTRY_COMPARE(panel.frameGeometry().height(), 3);
    QCOMPARE(panel.minimumHeight(), 0);
}

void tst_MainForm::fromClipboard_appendsAtTheEnd_data()
{
    QTest::addColumn<QString>("command");
    QTest::addColumn<QString>("panelBefore");
    QTest::addColumn<QString>("clipboard");
    QTest::addColumn<int>("times");
    QTest::addColumn<QString>("panelAfter");

    // The menu bar and the tray menu each have an entry for this, and both must behave alike, so
    // every row is made once for each.
    for (const char *command : { "mnuAusZwischenAblage", "mnuTrayfromClip" }) {
        const QString name = QLatin1String(command);
        QTest::addRow("%s: abc + xyz", command)
            << name << QStringLiteral("abc") << QStringLiteral("xyz") << 1 << QStringLiteral("abcxyz\r\n");
        // A line end is appended even when the clipboard has nothing to give.
        QTest::addRow("%s: empty clipboard", command)
            << name << QStringLiteral("abc") << QString() << 1 << QStringLiteral("abc\r\n");
        QTest::addRow("%s: twice", command)
            << name << QString() << QStringLiteral("line") << 2 << QStringLiteral("line\r\nline\r\n");
    }
    QTest::newRow("desktop line breaks become CR LF")
        << QStringLiteral("mnuAusZwischenAblage") << QStringLiteral("a\r\nb") << QStringLiteral("x\ny") << 1
        << QStringLiteral("a\r\nbx\r\ny\r\n");
}

void tst_MainForm::fromClipboard_appendsAtTheEnd()
{
    QFETCH(QString, command);
    QFETCH(QString, panelBefore);
    QFETCH(QString, clipboard);
    QFETCH(int, times);
    QFETCH(QString, panelAfter);

    MainForm &panel = createPanel();
    panel.setPanelText(panelBefore);
    // Cleared rather than set to an empty string, so the clipboard really offers no text.
    if (clipboard.isEmpty())
        QGuiApplication::clipboard()->clear();
    else
        QGuiApplication::clipboard()->setText(clipboard);
    // Where the caret or the selection is plays no part.
    text1()->selectAll();

    QAction *entry = m_panel->findChild<QAction *>(command);
    QVERIFY(entry);
    // With two times, the second trigger comes before the test gets back to the event loop, so the
    // first read may still be pending. Both must arrive, one after the other.
    for (int i = 0; i < times; ++i)
        entry->trigger();
    // The clipboard is read without blocking: the text arrives from the event loop.
    QTRY_COMPARE(panel.panelText(), panelAfter);
}

void tst_MainForm::toClipboard_copiesWholeText_data()
{
    QTest::addColumn<QString>("command");
    QTest::addColumn<QString>("panelText");

    for (const char *command : { "mnuZwischenablage", "mnuTraytoClip" }) {
        QTest::addRow("%s: two lines", command)
            << QString::fromLatin1(command) << QStringLiteral("one\r\ntwo");
        QTest::addRow("%s: empty panel", command) << QString::fromLatin1(command) << QString();
    }
}

void tst_MainForm::toClipboard_copiesWholeText()
{
    QFETCH(QString, command);
    QFETCH(QString, panelText);

    MainForm &panel = createPanel();
    // Known text that has to go: copying an empty panel must replace it, not leave it there.
    QGuiApplication::clipboard()->setText(QStringLiteral("old"));
    panel.setPanelText(panelText);
    QTextCursor cursor = text1()->textCursor();
    // Makes a partial selection in the two-line text, which must not narrow what is copied. The
    // minimum keeps the position valid in the empty panel, where 1 would lie past the end.
    cursor.setPosition(std::min<int>(1, panelText.size()), QTextCursor::KeepAnchor);
    text1()->setTextCursor(cursor);

    m_panel->findChild<QAction *>(command)->trigger();
    QCOMPARE(platform::clipboardText(), panelText);
}

void tst_MainForm::clear_emptiesPanel()
{
    MainForm &panel = createPanel();
    panel.setPanelText(QStringLiteral("something\r\nelse"));
    action("mnuClear")->trigger();
    QCOMPARE(panel.panelText(), QString());

    QGuiApplication::clipboard()->setText(QStringLiteral("old"));
    // Copying after clearing shows that the empty text reaches the clipboard and overwrites "old".
    action("mnuZwischenablage")->trigger();
    QCOMPARE(platform::clipboardText(), QString());
}

void tst_MainForm::panelText_keepsEveryCharacter()
{
    MainForm &panel = createPanel();
    // QPlainTextEdit::toPlainText returns U+00A0 as a plain blank, so the no-break space would be
    // lost if the panel read its text that way. The emoji takes two UTF-16 units, and the last
    // line end has to survive as well.
    const QString text = QStringLiteral("no\u00A0break, tab\there\r\n\r\nÄöü € 😀\r\nlast line\r\n");
    panel.setPanelText(text);
    QCOMPARE(panel.panelText(), text);
}

void tst_MainForm::about_isModalWithThePanelAsOwner()
{
    MainForm &panel = createPanel();
    panel.show();
    QVERIFY(QTest::qWaitForWindowExposed(&panel));
    bool aboutShown = false;
    QWidget *owner = nullptr;
    QTimer closer;
    // The trigger below doesn't return while the modal box is open, so a timer has to look at the
    // box and close it from inside that nested event loop.
    connect(&closer, &QTimer::timeout, this, [&] {
        if (QWidget *modal = QApplication::activeModalWidget()) {
            aboutShown = qobject_cast<frmAbout *>(modal) != nullptr;
            // Read before the close, after which the box may no longer exist.
            owner = modal->parentWidget();
            closer.stop();
            modal->close();
        }
    });
    // Must be started before the trigger, or nothing would ever close the box. The lambda stops it
    // once the box is found.
    closer.start(5);
    action("cmdAbout")->trigger();
    QVERIFY(aboutShown);
    QCOMPARE(owner, &panel);
    QVERIFY(!QApplication::activeModalWidget());
}

void tst_MainForm::keys_showCharacterCode_data()
{
    QTest::addColumn<int>("key");
    QTest::addColumn<Qt::KeyboardModifiers>("modifiers");
    QTest::addColumn<QString>("status");
    QTest::addColumn<QString>("text");

    QTest::newRow("a") << int(Qt::Key_A) << Qt::KeyboardModifiers() << QStringLiteral("Ascii: 97")
                       << QStringLiteral("a");
    QTest::newRow("Enter breaks the line") << int(Qt::Key_Return) << Qt::KeyboardModifiers()
                                           << QStringLiteral("Ascii: 13") << QStringLiteral("\r\n");
    // In an empty panel Backspace has nothing to delete, yet its code is still shown.
    QTest::newRow("Backspace") << int(Qt::Key_Backspace) << Qt::KeyboardModifiers()
                               << QStringLiteral("Ascii: 8") << QString();
}

void tst_MainForm::keys_showCharacterCode()
{
    QFETCH(int, key);
    QFETCH(Qt::KeyboardModifiers, modifiers);
    QFETCH(QString, status);
    QFETCH(QString, text);

    MainForm &panel = createPanel();
    QTest::keyClick(text1(), Qt::Key(key), modifiers);
    QCOMPARE(panel.statusText(), status);
    // A second key shows that the status bar follows each press and that typing goes on after the
    // first: Z is 90. For the Enter row the panel then holds "\r\nZ".
    QTest::keyClicks(text1(), QStringLiteral("Z"));
    QCOMPARE(panel.statusText(), QStringLiteral("Ascii: 90"));
    text.append(QLatin1Char('Z'));
    QCOMPARE(panel.panelText(), text);
}

void tst_MainForm::composedCharacter_showsItsCode()
{
    MainForm &panel = createPanel();
    // Dead keys and input methods deliver a character as a commit string without a key press, so
    // the status has to be set on this path too. The letter é is 233.
    QInputMethodEvent composed(QString(), {});
    composed.setCommitString(QStringLiteral("é"));
    QCoreApplication::sendEvent(text1(), &composed);
    QCOMPARE(panel.statusText(), QStringLiteral("Ascii: 233"));
    QCOMPARE(panel.panelText(), QStringLiteral("é"));

    // Composing, not yet committed: nothing to show.
    QInputMethodEvent preedit(QStringLiteral("^"), {});
    // The preedit "^" would show as 94 if composing counted as typing; the 233 from before has to
    // stay.
    QCoreApplication::sendEvent(text1(), &preedit);
    QCOMPARE(panel.statusText(), QStringLiteral("Ascii: 233"));
}

void tst_MainForm::ctrlA_selectsAllAndInsertsNothing()
{
    MainForm &panel = createPanel();
    panel.setPanelText(QStringLiteral("0123456789"));
    QTest::keyClick(text1(), Qt::Key_A, Qt::ControlModifier);

    // The key reports its control code and still selects: all ten characters are marked, and no
    // character 1 is put in place of the selection.
    QCOMPARE(panel.statusText(), QStringLiteral("Ascii: 1"));
    QCOMPARE(text1()->textCursor().selectionStart(), 0);
    QCOMPARE(text1()->textCursor().selectionEnd(), 10);
    QCOMPARE(panel.panelText(), QStringLiteral("0123456789"));
}

void tst_MainForm::keysWithoutCode_leaveStatusBar()
{
    MainForm &panel = createPanel();
    panel.setPanelText(QStringLiteral("abc"));
    // Puts a known code in the status bar, 120 for a small x, so that a key which wrongly sets or
    // empties it is noticed.
    QTest::keyClick(text1(), Qt::Key_X);
    QCOMPARE(panel.statusText(), QStringLiteral("Ascii: 120"));

    for (const Qt::Key key : { Qt::Key_Left, Qt::Key_Down, Qt::Key_F5, Qt::Key_Delete, Qt::Key_Shift })
        QTest::keyClick(text1(), key);
    QTest::keyClick(text1(), Qt::Key_F, Qt::AltModifier);
    QCOMPARE(panel.statusText(), QStringLiteral("Ascii: 120"));
}

bool tst_MainForm::drop(QMimeData *data)
{
    // A scroll area such as QPlainTextEdit takes its drags on the viewport, so events sent to the
    // edit itself would not go the way real ones do.
    QWidget *target = text1()->viewport();
    const QPoint point(10, 10);
    QDragEnterEvent enter(point, Qt::CopyAction | Qt::MoveAction, data, Qt::LeftButton, Qt::NoModifier);
    QCoreApplication::sendEvent(target, &enter);
    QDropEvent dropped(QPointF(point), Qt::CopyAction | Qt::MoveAction, data, Qt::LeftButton, Qt::NoModifier);
    // The drop is sent even if the drag was refused, so the refusing test can also show that the
    // text is untouched. The return value tells only whether the drag was let in.
    QCoreApplication::sendEvent(target, &dropped);
    return enter.isAccepted();
}

bool tst_MainForm::dropUrls(const QList<QUrl> &urls)
{
    // Can live on the stack because sendEvent handles both events before drop returns.
    QMimeData data;
    data.setUrls(urls);
    return drop(&data);
}

void tst_MainForm::drop_loadsFirstFileOnly_data()
{
    QTest::addColumn<QStringList>("dropped");
    QTest::addColumn<QString>("panelAfter");

    // Names are files of the test folder: first.txt, second.txt, empty.txt, crlf.txt, a
    // folder "folder"; "missing.txt" does not exist; a name with "://" is taken as it stands.
    QTest::newRow("one file") << QStringList { QStringLiteral("second.txt") } << QStringLiteral("second");
    QTest::newRow("two files: the first only")
        << QStringList { QStringLiteral("first.txt"), QStringLiteral("second.txt") }
        << QStringLiteral("first");
    QTest::newRow("lines come back with CR LF")
        << QStringList { QStringLiteral("crlf.txt") } << QStringLiteral("one\r\ntwo");
    // An empty file counts as loaded and replaces the text, unlike a missing file, which leaves
    // it.
    QTest::newRow("empty file empties the panel") << QStringList { QStringLiteral("empty.txt") } << QString();
    QTest::newRow("folder ignored") << QStringList { QStringLiteral("folder") } << QStringLiteral("old");
    // Only the first entry is looked at; a usable file behind a folder is not taken instead.
    QTest::newRow("folder first, file second: nothing")
        << QStringList { QStringLiteral("folder"), QStringLiteral("first.txt") } << QStringLiteral("old");
    QTest::newRow("missing file ignored")
        << QStringList { QStringLiteral("missing.txt") } << QStringLiteral("old");
    QTest::newRow("web address ignored")
        << QStringList { QStringLiteral("https://example.org/first.txt") } << QStringLiteral("old");
}

void tst_MainForm::drop_loadsFirstFileOnly()
{
    QFETCH(QStringList, dropped);
    QFETCH(QString, panelAfter);

    writeFile(path(QStringLiteral("first.txt")), "first\r\n");
    writeFile(path(QStringLiteral("second.txt")), "second\r\n");
    writeFile(path(QStringLiteral("empty.txt")), "");
    writeFile(path(QStringLiteral("crlf.txt")), "one\r\ntwo\r\n");
    QVERIFY(QDir(m_dir->path()).mkdir(QStringLiteral("folder")));

    MainForm &panel = createPanel();
    panel.setPanelText(QStringLiteral("old"));
    QList<QUrl> urls;
    // A relative name becomes a file URL in the test folder. One with "://" is already a URL and
    // must not be turned into a local path.
    for (const QString &name : dropped)
        urls.append(name.contains(QLatin1String("://")) ? QUrl(name) : QUrl::fromLocalFile(path(name)));
    // The drag is accepted in every row, also for entries that are ignored later: whether a file
    // can be loaded is decided at the drop.
    QVERIFY(dropUrls(urls));
    // "first\r\n" shows as "first": the line end that closes the file is not part of the text.
    QCOMPARE(panel.panelText(), panelAfter);
}

void tst_MainForm::drop_ofText_isRefused()
{
    MainForm &panel = createPanel();
    panel.setPanelText(QStringLiteral("old"));
    QMimeData data;
    data.setText(QStringLiteral("dropped text"));
    QVERIFY(!drop(&data));
    QCOMPARE(panel.panelText(), QStringLiteral("old"));
}

void tst_MainForm::state_firstRun_restoresNothing_savesEverything()
{
    MainForm &panel = loadedPanel();
    platform::setOuterGeometry(&panel, twips(2880, 1440, 5535, 4005));
    QTRY_COMPARE(platform::outerGeometry(&panel).height, 4005.0);

    // Neither file exists yet. Loading has to cope with that and leave the size, the place and the
    // unpinned state as they were.
    panel.LoadPanelState();
    QCOMPARE(panel.panelText(), QString());
    compareGeometry(platform::outerGeometry(&panel), twips(2880, 1440, 5535, 4005));
    QVERIFY(!xpin1()->FormOnFront());

    panel.setPanelText(QStringLiteral("hello\r\nworld"));
    panel.SavePanelState();
    // The text has no line end of its own at the end; saving adds one, which loading takes away
    // again.
    QCOMPARE(readFile(dat()), QByteArray("hello\r\nworld\r\n"));
    QCOMPARE(iniKeys(ini()),
             QStringList({ QStringLiteral("top=1440"),
                           QStringLiteral("left=2880"),
                           QStringLiteral("height=4005"),
                           QStringLiteral("width=5535"),
                           QStringLiteral("ONFRONT=False") }));
    // iniKeys leaves out headers and line ends, so the section name and the CR LF are checked on
    // the raw bytes.
    QVERIFY(readFile(ini()).contains("[WINDOWPOSITION]\r\ntop=1440\r\n"));
}

void tst_MainForm::state_roundTrip()
{
    {
        MainForm &panel = loadedPanel();
        platform::setOuterGeometry(&panel, twips(3000, 1500, 6000, 4500));
        QTRY_COMPARE(platform::outerGeometry(&panel).height, 4500.0);
        panel.setPanelText(QStringLiteral("kept\r\nfrom run one"));
        xpin1()->FormOnFront(true);
        panel.SavePanelState();
        // Ends the first run completely before the second panel is built, so what the second one
        // shows can only come from the files.
        m_panel.reset();
    }
    MainForm &panel = loadedPanel();
    panel.LoadPanelState();
    QCOMPARE(panel.panelText(), QStringLiteral("kept\r\nfrom run one"));
    QTRY_COMPARE(platform::outerGeometry(&panel).height, 4500.0);
    compareGeometry(platform::outerGeometry(&panel), twips(3000, 1500, 6000, 4500));
    QVERIFY(xpin1()->FormOnFront());
    // The pin's own flag and the window's real stacking are checked separately, because a restored
    // flag alone would not bring the window to the front.
    QVERIFY(platform::isTopmost(&panel));
}

void tst_MainForm::state_datWithoutIni_restoresTextOnly()
{
    writeFile(dat(), "restored\r\n");
    MainForm &panel = loadedPanel();
    const platform::TwipsRect before = platform::outerGeometry(&panel);
    panel.LoadPanelState();
    QCOMPARE(panel.panelText(), QStringLiteral("restored"));
    compareGeometry(platform::outerGeometry(&panel), before);
    QVERIFY(!xpin1()->FormOnFront());
}

void tst_MainForm::state_missingSection_unpinsAndKeepsGeometry()
{
    // The keys are there but in another section, so they must not be used: neither top=3000 nor
    // ONFRONT=True may take effect.
    writeFile(ini(), "[OTHER]\r\ntop=3000\r\nONFRONT=True\r\n");
    MainForm &panel = loadedPanel();
    xpin1()->FormOnFront(true);
    const platform::TwipsRect before = platform::outerGeometry(&panel);
    panel.LoadPanelState();
    compareGeometry(platform::outerGeometry(&panel), before);
    // The panel was pinned before loading, so a missing section is not "keep as is" for the pin.
    // It counts as unpinned, while the geometry does stay.
    QVERIFY(!xpin1()->FormOnFront());
    QVERIFY(!platform::isTopmost(&panel));
}

void tst_MainForm::state_onFront_data()
{
    QTest::addColumn<QByteArray>("stored");
    QTest::addColumn<bool>("pinnedBefore");
    QTest::addColumn<bool>("pinnedAfter");

    QTest::newRow("True") << QByteArray("True") << false << true;
    QTest::newRow("TRUE") << QByteArray("TRUE") << false << true;
    QTest::newRow("1") << QByteArray("1") << false << true;
    QTest::newRow("-1") << QByteArray("-1") << false << true;
    QTest::newRow("0") << QByteArray("0") << true << false;
    QTest::newRow("False") << QByteArray("False") << true << false;
    // A blank value unpins, whereas a word that is no Boolean keeps the current state. That is why
    // "maybe" is tried from both sides.
    QTest::newRow("blank value means False") << QByteArray("") << true << false;
    QTest::newRow("not a Boolean keeps on") << QByteArray("maybe") << true << true;
    QTest::newRow("not a Boolean keeps off") << QByteArray("maybe") << false << false;
}

void tst_MainForm::state_onFront()
{
    QFETCH(QByteArray, stored);
    QFETCH(bool, pinnedBefore);
    QFETCH(bool, pinnedAfter);

    writeFile(ini(), "[WINDOWPOSITION]\r\nONFRONT=" + stored + "\r\n");
    MainForm &panel = loadedPanel();
    // In the rows with a valid value this is the opposite of what is stored, so the load has to
    // change something to pass.
    xpin1()->FormOnFront(pinnedBefore);
    panel.LoadPanelState();
    QCOMPARE(xpin1()->FormOnFront(), pinnedAfter);
    QCOMPARE(platform::isTopmost(&panel), pinnedAfter);
}

void tst_MainForm::state_text_data()
{
    QTest::addColumn<QString>("panelText");
    QTest::addColumn<QByteArray>("stored");
    QTest::addColumn<QString>("restored");

    QTest::newRow("blanks around are dropped")
        << QStringLiteral("  two words  ") << QByteArray("two words\r\n") << QStringLiteral("two words");
    // Saving adds one line end and loading removes one. The panel's own final break therefore
    // appears as a second CR LF in the file and comes back as the first.
    QTest::newRow("final line break kept")
        << QStringLiteral("abc\r\n") << QByteArray("abc\r\n\r\n") << QStringLiteral("abc\r\n");
    QTest::newRow("empty panel") << QString() << QByteArray("\r\n") << QString();
    // Blanks are dropped at the ends, tabs are not, so a general whitespace trim would be wrong
    // for the stored text.
    QTest::newRow("tabs at the ends stay")
        << QStringLiteral("\tx\t") << QByteArray("\tx\t\r\n") << QStringLiteral("\tx\t");
    QTest::newRow("beyond ASCII") << QStringLiteral("Grüße € 😀") << QByteArray("Grüße € 😀\r\n")
                                  << QStringLiteral("Grüße € 😀");
}

void tst_MainForm::state_text()
{
    QFETCH(QString, panelText);
    QFETCH(QByteArray, stored);
    QFETCH(QString, restored);

    loadedPanel().setPanelText(panelText);
    m_panel->SavePanelState();
    QCOMPARE(readFile(dat()), stored);
    // The panel of the first run must be gone before the next one reads the file.
    m_panel.reset();

    MainForm &panel = loadedPanel();
    panel.LoadPanelState();
    QCOMPARE(panel.panelText(), restored);
}

void tst_MainForm::state_negativeEdges_storedAsZero()
{
    MainForm &panel = loadedPanel();
    // 300 and 120 twips are 20 and 8 pixels beyond the left and top edges of the screen.
    platform::setOuterGeometry(&panel, twips(-300, -120, 5535, 4005));
    QTRY_COMPARE(platform::outerGeometry(&panel).top, -120.0);
    panel.SavePanelState();
    const QStringList keys = iniKeys(ini());
    // Saving raises negative edges to 0. The next test shows that loading does not do the same
    // with a negative value already in the file.
    QVERIFY2(keys.contains(QStringLiteral("top=0")), qPrintable(keys.join(QLatin1Char(' '))));
    QVERIFY(keys.contains(QStringLiteral("left=0")));
}

void tst_MainForm::state_storedNegativeTop_isRestored()
{
    writeFile(ini(), "[WINDOWPOSITION]\r\ntop=-300\r\nleft=1500\r\nheight=4005\r\nwidth=5535\r\n");
    MainForm &panel = loadedPanel();
    panel.LoadPanelState();
    QTRY_COMPARE(platform::outerGeometry(&panel).top, -300.0);
    compareGeometry(platform::outerGeometry(&panel), twips(1500, -300, 5535, 4005));
}

void tst_MainForm::state_badValues_keepCurrentGeometry()
{
    // Four kinds of bad value: no number, a number with a letter after it, a negative size and a
    // blank. A negative height is refused although a negative top is a valid place.
    writeFile(ini(), "[WINDOWPOSITION]\r\ntop=abc\r\nleft=12x\r\nheight=-45\r\nwidth=\r\nONFRONT=True\r\n");
    MainForm &panel = loadedPanel();
    platform::setOuterGeometry(&panel, twips(2880, 1440, 5535, 4005));
    QTRY_COMPARE(platform::outerGeometry(&panel).height, 4005.0);
    panel.LoadPanelState();
    // Lets a geometry change that was merely queued take effect, so that the comparison would see
    // it.
    QCoreApplication::processEvents();
    compareGeometry(platform::outerGeometry(&panel), twips(2880, 1440, 5535, 4005));
    // A bad geometry value does not stop the rest.
    QVERIFY(xpin1()->FormOnFront());
}

void tst_MainForm::state_unreadableDat_startsEmpty()
{
    // Root may read a file whatever its permission bits say, so the read below would succeed and
    // the case would not arise.
    RUN_UNPRIVILEGED_WHEN_ROOT();
    writeFile(dat(), "secret\r\n");
    QVERIFY(QFile::setPermissions(dat(), QFileDevice::WriteOwner));
    writeFile(ini(), "[WINDOWPOSITION]\r\nONFRONT=True\r\n");
    MainForm &panel = loadedPanel();
    panel.LoadPanelState();
    QCOMPARE(panel.panelText(), QString());
    // The settings are still applied when the text file can't be read.
    QVERIFY(xpin1()->FormOnFront());
}

void tst_MainForm::unreadableDat_isNeverWrittenOver_theRunsTextGoesBeside()
{
    RUN_UNPRIVILEGED_WHEN_ROOT();
    writeFile(dat(), "collected in earlier runs\r\n");
    // Write permission stays, so the system itself would not stop the panel from overwriting the
    // old text. It must keep away from the file by its own decision.
    QVERIFY(QFile::setPermissions(dat(), QFileDevice::WriteOwner));
    QList<platform::MessageBox::Shown> told;
    // Collects what each message box would say, so the test can compare the wording and no box has
    // to be answered by hand.
    platform::MessageBox::setAnswerer(
        [&told](const platform::MessageBox::Shown &shown) { told.append(shown); });
    MainForm &panel = createPanel();
    panel.Form_Load();
    QTRY_COMPARE(told.size(), 1);
    platform::MessageBox::setAnswerer({});
    // For this run textPath names a new file in the same folder instead of Norvik.dat, and later
    // saves must keep to it.
    const QString beside = panel.textPath();
    QCOMPARE(QFileInfo(beside).absolutePath(), QFileInfo(dat()).absolutePath());
    QVERIFY2(QFileInfo(beside).fileName().startsWith(QStringLiteral("Norvik-new-")), qPrintable(beside));
    // The file's name and why, and where the text goes.
    for (const QString &named : { QDir::toNativeSeparators(dat()),
                                  QStringLiteral("Permission denied"),
                                  QDir::toNativeSeparators(beside) })
        QVERIFY2(told.first().text.contains(named), qPrintable(told.first().text));

    panel.replacePanelText(QStringLiteral("typed in this run"));
    // The autosave goes there too.
    QTRY_COMPARE_WITH_TIMEOUT(readFile(beside), QByteArray("typed in this run\r\n"), 10000);
    panel.replacePanelText(QStringLiteral("typed in this run, to the end"));
    // Closing saves to the new file again: the longer text replaces the autosaved one and is not
    // appended to it.
    QVERIFY(panel.close());
    QCOMPARE(readFile(beside), QByteArray("typed in this run, to the end\r\n"));
    // The test can't read the file either without this; only then can it show that the old bytes
    // are all still there.
    QVERIFY(QFile::setPermissions(dat(), QFileDevice::ReadOwner | QFileDevice::WriteOwner));
    QCOMPARE(readFile(dat()), QByteArray("collected in earlier runs\r\n"));
}

void tst_MainForm::state_datAsRead_isRewrittenOnlyOnceChanged_data()
{
    QTest::addColumn<QByteArray>("stored");
    QTest::addColumn<QString>("shown");
    QTest::addColumn<bool>("converted");

    // "Grüße ✓" of UTF-8 with one stray byte after it.
    QTest::newRow("UTF-8, a stray byte") << QByteArray("Gr\xC3\xBC\xC3\x9F"
                                                       "e \xE2\x9C\x93\xFF\r\n")
                                         << QStringLiteral("Grüße ✓\uFFFD") << true;
    // 0xE9 followed by CR is not valid UTF-8, but it is é in Windows-1252, so the file is read in
    // that encoding.
    QTest::newRow("an older tool's Windows-1252")
        << QByteArray("caf\xE9\r\n") << QStringLiteral("café") << true;
    // The byte order mark EF BB BF is not shown as text, yet writing the file again would drop it,
    // so this counts as converted as well.
    QTest::newRow("UTF-8 with a mark") << QByteArray("\xEF\xBB\xBFx\r\n") << QStringLiteral("x") << true;
    // Plain UTF-8 is written as it was read, but for what the save itself changes.
    QTest::newRow("UTF-8, blanks and no final line end")
        << QByteArray("  \xC3\xA9  ") << QStringLiteral("  é  ") << false;
}

void tst_MainForm::state_datAsRead_isRewrittenOnlyOnceChanged()
{
    QFETCH(QByteArray, stored);
    QFETCH(QString, shown);
    QFETCH(bool, converted);

    writeFile(dat(), stored);
    MainForm &panel = loadedPanel();
    panel.LoadPanelState();
    QCOMPARE(panel.panelText(), shown);
    panel.SavePanelState();
    // Nothing was typed, so the save must leave the file byte for byte. Writing the shown text
    // would turn the stray 0xFF into the three bytes of U+FFFD and so destroy what was there.
    QCOMPARE(readFile(dat()), stored);
    QCOMPARE(panel.lastingNote(), QString());

    text1()->moveCursor(QTextCursor::End);
    QTest::keyClicks(text1(), QStringLiteral("!"));
    // One typed character makes the text differ from what was read, and from here on saving may
    // rewrite the file.
    QCOMPARE(panel.panelText(), shown + u'!');
    // Said once, and it stays beside the key codes.
    QCOMPARE(panel.lastingNote().contains(QStringLiteral("UTF-8")), converted);
    QCOMPARE(panel.statusText(), QStringLiteral("Ascii: 33"));
    panel.SavePanelState();
    // After the change the usual rules apply. "  é  !" loses the blanks in front, keeps those
    // before the mark, and is stored as UTF-8 with CR LF at the end.
    QCOMPARE(readFile(dat()), QString(shown + u'!').trimmed().toUtf8() + "\r\n");
}

void tst_MainForm::state_unwritableDat_keepsEarlierSettings()
{
    // A folder where the text file belongs cannot be written, whoever runs the test.
    QVERIFY(QDir(m_dir->path()).mkdir(QStringLiteral("Norvik.dat")));
    const QByteArray earlier
        = "[WINDOWPOSITION]\r\ntop=15\r\nleft=30\r\nheight=3000\r\nwidth=4000\r\nONFRONT=True\r\n";
    writeFile(ini(), earlier);
    MainForm &panel = loadedPanel();
    platform::setOuterGeometry(&panel, twips(2880, 1440, 5535, 4005));
    panel.setPanelText(QStringLiteral("lost"));
    // The failure has to reach the caller, and the settings must not be written when the text
    // could not be. Otherwise the file would hold the place of a run whose text is missing.
    QVERIFY_THROWS_EXCEPTION(std::exception, panel.SavePanelState());
    QCOMPARE(readFile(ini()), earlier);
}

void tst_MainForm::state_readOnlyIni_isKeptSilently()
{
    const QByteArray earlier = "[WINDOWPOSITION]\r\ntop=15\r\nleft=30\r\nheight=3000\r\nwidth=4000\r\n";
    writeFile(ini(), earlier);
    QVERIFY(QFile::setPermissions(ini(), QFileDevice::ReadOwner));
    QList<int> failures;
    // Collects reported write failures by number. It refers to the local list, so it has to be
    // taken out again before the test ends.
    read_write_INI::setWriteFailureReporter(
        [&failures](const Failure &failure) { failures.append(failure.number()); });
    MainForm &panel = loadedPanel();
    platform::setOuterGeometry(&panel, twips(2880, 1440, 5535, 4005));
    // The window differs from the stored geometry by now, so a settings file that was written
    // after all would not equal the earlier one.
    QTRY_COMPARE(platform::outerGeometry(&panel).height, 4005.0);
    panel.setPanelText(QStringLiteral("saved"));
    panel.SavePanelState();
    // Taken out before the checks, since a failed check returns at once and the list it refers to
    // would be gone.
    read_write_INI::setWriteFailureReporter({});
    // The user's lock on the place and pin: nothing said, nothing changed; the text is saved.
    QCOMPARE(failures, QList<int>());
    QCOMPARE(readFile(ini()), earlier);
    QCOMPARE(readFile(dat()), QByteArray("saved\r\n"));
}

void tst_MainForm::unload_unwritableDat_showsErrorDialog()
{
    const QString settings = m_dir->filePath(QStringLiteral("test.ini"));
    const QString rescue = m_dir->filePath(QStringLiteral("user data"));
    // The reporters are shared by the whole process. They are removed again further down, before
    // the first check that follows the close.
    FailureReporting::installFailureReporters(settings);
    // A folder with the name of the text file makes the save fail, even for root.
    QVERIFY(QDir(m_dir->path()).mkdir(QStringLiteral("Norvik.dat")));
    MainForm &panel = createPanel();
    panel.setRescueDir(rescue);
    panel.Form_Load();
    panel.setPanelText(QStringLiteral("not saved"));

    // The close goes through although the save failed, because the text has been kept in the
    // rescue folder by then.
    QVERIFY(panel.close());
    // Looked up among the top-level windows, since the error dialog stands on its own and remains
    // after the panel is closed.
    const QList<form_exception *> dialogs = errorDialogs();
    read_write_INI::setReadFailureReporter({});
    read_write_INI::setWriteFailureReporter({});
    QCOMPARE(dialogs.size(), 1);
    QVERIFY(dialogs.first()->isVisible());
    const QString shown
        = dialogs.first()->findChild<QPlainTextEdit *>(QStringLiteral("txtError"))->toPlainText();
    QVERIFY(shown.contains(QStringLiteral("Norvik.dat")));

    // Kept in a file of its own, named in the dialog, before the user is asked anything.
    const QStringList kept = QDir(rescue).entryList(QDir::Files);
    QCOMPARE(kept.size(), 1);
    QVERIFY2(shown.contains(QDir(rescue).filePath(kept.first())), qPrintable(shown));
    // The rescue file has the same form as the normal one, with a CR LF at the end.
    QCOMPARE(readFile(QDir(rescue).filePath(kept.first())), QByteArray("not saved\r\n"));

    // The user makes room and presses OK: the text is saved where it belongs before the end.
    QVERIFY(QDir(m_dir->path()).rmdir(QStringLiteral("Norvik.dat")));
    // Closing the dialog starts another attempt at saving. The folder that stood in the way is
    // gone now, so the text reaches its proper file.
    dialogs.first()->close();
    QCOMPARE(readFile(dat()), QByteArray("not saved\r\n"));
}

void tst_MainForm::unload_textKeptNowhere_panelStaysWithItsText()
{
    const QString settings = m_dir->filePath(QStringLiteral("test.ini"));
    FailureReporting::installFailureReporters(settings);
    // Every place a rescue could go, in the test's folder.
    const QByteArray oldTmpDir = qgetenv("TMPDIR");
    const QByteArray oldRuntime = qgetenv("XDG_RUNTIME_DIR");
    // The rescue folder, the panel's own folder, the runtime folder and the temporary folder, in
    // that order. The dialog has to name all four, and none may be left with a rescue file.
    const QStringList places { m_dir->filePath(QStringLiteral("user data")),
                               m_dir->path(),
                               m_dir->filePath(QStringLiteral("runtime")),
                               m_dir->filePath(QStringLiteral("tmp")) };
    // The runtime and temporary folders have to exist, so that writing fails for lack of room and
    // not for lack of a folder.
    QVERIFY(QDir().mkpath(places[2]) && QDir().mkpath(places[3]));
    qputenv("XDG_RUNTIME_DIR", QFile::encodeName(places[2]));
    qputenv("TMPDIR", QFile::encodeName(places[3]));
    MainForm &panel = createPanel();
    panel.setRescueDir(places[0]);
    panel.Form_Load();
    // 18 characters a thousand times make 18,000 bytes, far above the 4096 that a file may reach
    // below. A short text would fit and the save would succeed.
    const QString text = QStringLiteral("kept nowhere else ").repeated(1000);
    panel.setPanelText(text);

    // No file may grow past 4 KiB now, whoever runs the test: like a full disk under each place.
    const auto oldHandler = std::signal(SIGXFSZ, SIG_IGN);
    rlimit oldLimit {};
    QCOMPARE(getrlimit(RLIMIT_FSIZE, &oldLimit), 0);
    rlimit small = oldLimit;
    // Only the soft limit is lowered; with the hard one untouched, the process may raise it again
    // afterwards without special rights.
    small.rlim_cur = 4096;
    // A write past the limit raises SIGXFSZ, which ends the process by default. With the signal
    // ignored, the write fails with an error that the panel can handle.
    QCOMPARE(setrlimit(RLIMIT_FSIZE, &small), 0);
    // The result is stored and checked later. A failed check here would return with the file
    // limit, the signal handling and the environment still altered for the tests that follow.
    const bool closed = panel.close();
    setrlimit(RLIMIT_FSIZE, &oldLimit);
    std::signal(SIGXFSZ, oldHandler);
    qputenv("TMPDIR", oldTmpDir);
    qputenv("XDG_RUNTIME_DIR", oldRuntime);

    const QList<form_exception *> dialogs = errorDialogs();
    QCOMPARE(dialogs.size(), 1);
    const QString shown
        = dialogs.first()->findChild<QPlainTextEdit *>(QStringLiteral("txtError"))->toPlainText();
    QVERIFY2(shown.contains(QStringLiteral("could not be kept anywhere")), qPrintable(shown));
    for (const QString &place : places)
        QVERIFY2(shown.contains(QDir::toNativeSeparators(place)), qPrintable(shown));
    // No empty or cut rescue file anywhere would pretend to hold the text.
    for (const QString &place : places)
        QCOMPARE(QDir(place).entryList({ QStringLiteral("Norvik-rescued-*") }, QDir::Files), QStringList());
    // The panel stays as it was, with its text, for the user to copy it out or type on.
    QVERIFY(!closed);
    // With no copy of the text anywhere, the close must be refused: the window is then the last
    // place that holds it.
    QVERIFY(panel.isVisible());
    QCOMPARE(text1()->toPlainText(), text);
    QVERIFY(!text1()->isReadOnly());
    QVERIFY(action("mnuZwischenablage")->isEnabled());
    // The tray icon has to be there too, or the panel could no longer be reached from the tray.
    QVERIFY(modTrayIcon::isTrayIconAdded());

    // With room again, the next end saves it and ends.
    dialogs.first()->close();
    QVERIFY(panel.close());
    read_write_INI::setReadFailureReporter({});
    read_write_INI::setWriteFailureReporter({});
    // The repeated text ends with a blank, which saving drops, so the expected value is trimmed as
    // well.
    QCOMPARE(readFile(dat()), (text.trimmed() + QStringLiteral("\r\n")).toUtf8());
}

void tst_MainForm::autosave_unwritableDat_isShownEvenWhenConfiguredAsNoError()
{
    // "No Error" for every number a failed write can carry: the text is shown all the same.
    const QString settings = m_dir->filePath(QStringLiteral("test.ini"));
    // Written before the reporters are installed, which are given this file's path for their
    // settings.
    writeFile(settings, "[ERRORS]\r\n53=5\r\n57=5\r\n61=5\r\n70=5\r\n75=5\r\n76=5\r\n");
    FailureReporting::installFailureReporters(settings);
    QVERIFY(QDir(m_dir->path()).mkdir(QStringLiteral("Norvik.dat")));
    MainForm &panel = createPanel();
    panel.Form_Load();
    panel.setPanelText(QStringLiteral("not saved"));

    // The test neither saves nor closes. The dialog must come from the autosave alone, which gets
    // up to ten seconds.
    QTRY_COMPARE_WITH_TIMEOUT(errorDialogs().size(), 1, 10000);
    read_write_INI::setReadFailureReporter({});
    read_write_INI::setWriteFailureReporter({});
    // errorDialogs looks through all top-level windows, so a dialog left over would be counted by
    // a later test.
    qDeleteAll(errorDialogs());
}

void tst_MainForm::tray_restoresMinimizedOrMaximized_data()
{
    QTest::addColumn<QSystemTrayIcon::ActivationReason>("reason");
    QTest::addColumn<bool>("minimized");

    QTest::newRow("click on a minimized panel") << QSystemTrayIcon::Trigger << true;
    QTest::newRow("double click on a minimized panel") << QSystemTrayIcon::DoubleClick << true;
    QTest::newRow("click on a maximized panel") << QSystemTrayIcon::Trigger << false;
}

void tst_MainForm::tray_restoresMinimizedOrMaximized()
{
    QFETCH(QSystemTrayIcon::ActivationReason, reason);
    QFETCH(bool, minimized);

    MainForm &panel = createPanel();
    panel.Form_Load();
    QVERIFY(QTest::qWaitForWindowExposed(&panel));
    if (minimized)
        panel.showMinimized();
    else
        panel.showMaximized();
    // The window system may carry out the change of state later, and a tray click before that
    // would restore nothing.
    QTRY_VERIFY(minimized ? panel.isMinimized() : panel.isMaximized());

    // Emits the icon's own signal in place of a real click, so the test doesn't depend on a
    // desktop with a tray.
    Q_EMIT trayIcon(panel)->activated(reason);
    QTRY_VERIFY(!panel.isMinimized() && !panel.isMaximized());
    QVERIFY(panel.isVisible());
}

void tst_MainForm::tray_otherNotifications_doNothing_data()
{
    QTest::addColumn<QSystemTrayIcon::ActivationReason>("reason");
    QTest::newRow("middle click") << QSystemTrayIcon::MiddleClick;
    QTest::newRow("unknown") << QSystemTrayIcon::Unknown;
}

void tst_MainForm::tray_otherNotifications_doNothing()
{
    QFETCH(QSystemTrayIcon::ActivationReason, reason);

    MainForm &panel = createPanel();
    panel.Form_Load();
    // Maximized is the state that a click would undo, so a reaction to the wrong button shows at
    // once.
    panel.showMaximized();
    QTRY_VERIFY(panel.isMaximized());
    bool popupSeen = false;
    QTimer watch;
    // An open popup could hold up the test, so the watcher notes it and closes it straight away.
    connect(&watch, &QTimer::timeout, this, [&] {
        if (QWidget *popup = QApplication::activePopupWidget()) {
            popupSeen = true;
            popup->close();
        }
    });
    watch.start(5);
    Q_EMIT trayIcon(panel)->activated(reason);
    // Gives about ten rounds of the 5 ms watcher. That nothing happens can only be shown by
    // waiting a while.
    QTest::qWait(50);
    QVERIFY(panel.isMaximized());
    QVERIFY(!popupSeen);
}

void tst_MainForm::tray_rightButtonUp_opensTrayMenu()
{
    MainForm &panel = createPanel();
    panel.Form_Load();
    QVERIFY(QTest::qWaitForWindowExposed(&panel));
    panel.setPanelText(QStringLiteral("abc"));
    QGuiApplication::clipboard()->setText(QStringLiteral("xyz"));

    // Choose "from Clip" in the menu as soon as it is open.
    QWidget *opened = nullptr;
    QTimer chooser;
    connect(&chooser, &QTimer::timeout, this, [&] {
        if (auto *popup = qobject_cast<QMenu *>(QApplication::activePopupWidget())) {
            opened = popup;
            chooser.stop();
            // Makes the entry current so that Return chooses it, as a user would with the
            // keyboard. Triggering the action directly would not show that the menu works.
            popup->setActiveAction(popup->findChild<QAction *>(QStringLiteral("mnuTrayfromClip")));
            QTest::keyClick(popup, Qt::Key_Return);
        }
    });
    // Started before the signal is emitted, because the menu may keep control until something is
    // chosen.
    chooser.start(5);
    Q_EMIT trayIcon(panel)->activated(QSystemTrayIcon::Context);
    QTRY_COMPARE(opened, panel.findChild<QMenu *>(QStringLiteral("mnuTray")));
    // Two things come late here, the menu's choice and the clipboard's text, so the result is
    // waited for.
    QTRY_COMPARE(panel.panelText(), QStringLiteral("abcxyz\r\n"));
}

void tst_MainForm::mouseMoveAt517_runsNoTrayReaction()
{
    MainForm &panel = createPanel();
    panel.resize(900, 400);
    panel.showMaximized();
    QTRY_VERIFY(panel.isMaximized());
    // The moves below go as far as x = 518, and a narrower window would not have those positions
    // inside it.
    QVERIFY(panel.width() > 600);

    bool popupSeen = false;
    QTimer watch;
    connect(&watch, &QTimer::timeout, this, [&] {
        if (QWidget *popup = QApplication::activePopupWidget()) {
            popupSeen = true;
            popup->close();
        }
    });
    watch.start(5);
    // Over the strip right of the pin, above the text box, and over the text itself.
    for (const int y : { 5, 30, 100 }) {
        // Tries the positions on both sides of 517 as well; a mere move over any of them must
        // neither restore the window nor open a menu.
        for (const int x : { 513, 514, 515, 516, 517, 518 }) {
            QWidget *under = panel.childAt(x, panel.menuBar()->height() + y);
            QTest::mouseMove(under ? under : &panel, (under ? under : &panel)->mapFrom(&panel, QPoint(x, y)));
        }
    }
    QTest::qWait(50);
    QVERIFY(panel.isMaximized());
    QVERIFY(!popupSeen);
}

void tst_MainForm::tray_icon_tipAndRemoval()
{
    MainForm &panel = createPanel();
    modTrayIcon::AddTrayIcon(&panel, QStringLiteral("Norvik"));
    auto *icon = panel.findChild<QSystemTrayIcon *>();
    QVERIFY(icon);
    QCOMPARE(icon->toolTip(), QStringLiteral("Norvik"));
    QVERIFY(!icon->icon().isNull());
    QVERIFY(modTrayIcon::isTrayIconAdded());

    const QString longTip(100, QLatin1Char('x'));
    modTrayIcon::AddTrayIcon(&panel, longTip);
    // Adding again while an icon is there must leave a single one with the new tip, not a second
    // icon beside the first.
    QCOMPARE(panel.findChildren<QSystemTrayIcon *>().size(), 1);
    // The tip is cut at 64 characters: of the 100 given, the first 64 remain.
    QCOMPARE(panel.findChild<QSystemTrayIcon *>()->toolTip(), longTip.left(64));

    modTrayIcon::RemoveTrayIcon();
    QVERIFY(!modTrayIcon::isTrayIconAdded());
    QVERIFY(!panel.findChild<QSystemTrayIcon *>());
    // A second removal with no icon left has to pass quietly; cleanup relies on this after each
    // test.
    modTrayIcon::RemoveTrayIcon();
}

void tst_MainForm::load_setsCaptionBeforeFirstShow()
{
    MainForm &panel = createPanel();
    QString captionAtShow;
    struct ShowWatcher : QObject
    {
        QString *caption;
        bool eventFilter(QObject *watched, QEvent *event) override
        {
            // The title is taken at the moment of the Show event, before the window is seen. Once
            // one is recorded, later Show events don't replace it.
            if (event->type() == QEvent::Show && caption->isEmpty())
                *caption = static_cast<QWidget *>(watched)->windowTitle();
            // Returning false passes the event on; true would swallow it and the window would not
            // be shown properly.
            return false;
        }
    } watcher;
    watcher.caption = &captionAtShow;
    panel.installEventFilter(&watcher);

    panel.Form_Load();
    // Built from the name of the running program, so the check holds whatever the test binary is
    // called.
    const QString expected = QFileInfo(QCoreApplication::applicationFilePath()).completeBaseName()
        + QStringLiteral("   Vers.1.01");
    QCOMPARE(captionAtShow, expected);
    QCOMPARE(panel.windowTitle(), expected);
    QVERIFY(panel.isVisible());
    panel.removeEventFilter(&watcher);
}

void tst_MainForm::captionAndAboutBox_nameTheSameRelease()
{
    MainForm &panel = createPanel();
    panel.Form_Load();
    const QRegularExpressionMatch caption
        = QRegularExpression(QStringLiteral("   Vers\\.(\\d+)\\.(\\d)(\\d)$")).match(panel.windowTitle());
    QVERIFY2(caption.hasMatch(), qPrintable(panel.windowTitle()));
    frmAbout about(&panel);
    const QRegularExpressionMatch title
        = QRegularExpression(QStringLiteral(" v(\\d+)\\.(\\d+)\\.(\\d+)$")).match(about.windowTitle());
    QVERIFY2(title.hasMatch(), qPrintable(about.windowTitle()));
    // Entry 0 is the whole match, which differs between the two titles; only the three numbers
    // after it are compared.
    QCOMPARE(caption.capturedTexts().mid(1), title.capturedTexts().mid(1));
}

void tst_MainForm::load_commandLineFile_data()
{
    QTest::addColumn<QString>("commandLine");
    QTest::addColumn<QString>("panelText");

    // %1 stands for the test folder. The data function runs before init makes that folder, so the
    // test itself puts the path in.
    QTest::newRow("no command line: restored text") << QString() << QStringLiteral("restored");
    QTest::newRow("a file replaces the restored text")
        << QStringLiteral("%1/named.txt") << QStringLiteral("named\r\nfile");
    QTest::newRow("an empty file empties the panel") << QStringLiteral("%1/empty.txt") << QString();
    // The quotes are not stripped, so no file of that name is found and the restored text stays.
    QTest::newRow("quotes are part of the name")
        << QStringLiteral("\"%1/named.txt\"") << QStringLiteral("restored");
    QTest::newRow("missing file: restored text")
        << QStringLiteral("%1/missing.txt") << QStringLiteral("restored");
    QTest::newRow("a folder: restored text") << QStringLiteral("%1") << QStringLiteral("restored");
}

void tst_MainForm::load_commandLineFile()
{
    QFETCH(QString, commandLine);
    QFETCH(QString, panelText);

    writeFile(dat(), "restored\r\n");
    writeFile(path(QStringLiteral("named.txt")), "named\r\nfile\r\n");
    writeFile(path(QStringLiteral("empty.txt")), "");
    MainForm &panel = createPanel();
    // QString::arg prints a warning when there is no %1 to replace, so the empty command line is
    // passed on as it is.
    panel.Form_Load(commandLine.contains(QLatin1String("%1")) ? commandLine.arg(m_dir->path()) : commandLine);
    QCOMPARE(panel.panelText(), panelText);
}

void tst_MainForm::load_offScreenGeometry_comesBackOnScreen()
{
    // 60000 twips is 4000 pixels: right of and below the only 1280 x 800 screen.
    writeFile(ini(), "[WINDOWPOSITION]\r\ntop=60000\r\nleft=60000\r\nheight=4005\r\nwidth=5535\r\n");
    MainForm &panel = createPanel();
    panel.Form_Load();
    // On the screen but for the few pixels the slide-in may end right of its target.
    const QRect screen = QGuiApplication::primaryScreen()->geometry().adjusted(0, 0, 7, 0);
    QVERIFY2(screen.contains(panel.frameGeometry()),
             qPrintable(QStringLiteral("%1,%2 %3x%4")
                            .arg(panel.frameGeometry().x())
                            .arg(panel.frameGeometry().y())
                            .arg(panel.frameGeometry().width())
                            .arg(panel.frameGeometry().height())));
    // The window is moved back onto the screen but not made smaller: its stored height still
    // holds.
    QCOMPARE(platform::outerGeometry(&panel).height, 4005.0);
}

void tst_MainForm::load_textBoxHasItsWidthBeforeTheSlide()
{
    // The slide shows the window as a strip first, too low to size the text box: a long text
    // laid out before it gets its width would be laid out again during the slide.
    writeFile(ini(), "[WINDOWPOSITION]\r\ntop=1500\r\nleft=1500\r\nheight=6000\r\nwidth=7500\r\n");
    MainForm &panel = createPanel();
    xpin1()->init(&panel);
    // Called without Form_Load, so the window is never shown. Qt holds back the resize event of a
    // hidden window until it is shown, so loading has to size the text box itself.
    panel.LoadPanelState();
    QVERIFY(!panel.isVisible());
    // 7500 x 6000 twips gives the text 7400 x 4680, which is 493 x 312 pixels.
    QCOMPARE(text1()->size(), QSize(493, 312));
}

void tst_MainForm::load_partlyOnScreenGeometry_staysWhereStored()
{
    // 1200 pixels from the left: only 80 pixels of the window are on the screen.
    writeFile(ini(), "[WINDOWPOSITION]\r\ntop=1500\r\nleft=18000\r\nheight=4005\r\nwidth=5535\r\n");
    MainForm &panel = createPanel();
    panel.Form_Load();
    const platform::TwipsRect outer = platform::outerGeometry(&panel);
    // The slide-in ends within 100 twips right of the stored left.
    QVERIFY2(outer.left >= 18000 && outer.left < 18100, qPrintable(QString::number(outer.left)));
    QCOMPARE(outer.top, 1500.0);
}

void tst_MainForm::unload_removesTrayIconBeforeSaving()
{
    MainForm &panel = createPanel();
    panel.Form_Load();
    auto *icon = panel.findChild<QSystemTrayIcon *>();
    QVERIFY(icon);
    // Starts as true, so the test also fails if the icon is never destroyed and the lambda never
    // runs.
    bool savedBeforeRemoval = true;
    // Looks for the text file at the very moment the icon goes. The folder is new for this test,
    // so a file found there would mean that saving came first.
    connect(icon, &QObject::destroyed, this, [&] { savedBeforeRemoval = QFile::exists(dat()); });

    panel.setPanelText(QStringLiteral("saved at the end"));
    QVERIFY(panel.close());
    QVERIFY(!savedBeforeRemoval);
    QVERIFY(!modTrayIcon::isTrayIconAdded());
    QCOMPARE(readFile(dat()), QByteArray("saved at the end\r\n"));
    QVERIFY(iniKeys(ini()).contains(QStringLiteral("ONFRONT=False")));
    QVERIFY(!panel.isVisible());
}

void tst_MainForm::trayEnd_runsShutDown()
{
    MainForm &panel = createPanel();
    panel.Form_Load();
    panel.setPanelText(QStringLiteral("ended from the tray"));
    action("mnuTrayEnd")->trigger();
    // No waiting here: the window, the icon and the file are all dealt with before trigger
    // returns.
    QVERIFY(!panel.isVisible());
    QVERIFY(!modTrayIcon::isTrayIconAdded());
    QCOMPARE(readFile(dat()), QByteArray("ended from the tray\r\n"));
}

void tst_MainForm::signal_runsShutDown_data()
{
    QTest::addColumn<int>("signalNumber");
    QTest::newRow("SIGTERM") << SIGTERM;
    QTest::newRow("SIGINT") << SIGINT;
    QTest::newRow("SIGHUP") << SIGHUP;
}

void tst_MainForm::signal_runsShutDown()
{
    QFETCH(int, signalNumber);

    // The word struct is needed because a function of the same name hides the type. With no new
    // action given, the call below only reads the current handling.
    struct sigaction before = {};
    ::sigaction(signalNumber, nullptr, &before);
    MainForm &panel = createPanel();
    panel.Form_Load();
    panel.setPanelText(QStringLiteral("saved on a signal"));
    ::raise(signalNumber);
    // The signal's work is done later from the event loop, so raise returns with the panel still
    // open and the end has to be waited for.
    QTRY_VERIFY(!panel.isVisible());
    QVERIFY(!modTrayIcon::isTrayIconAdded());
    QCOMPARE(readFile(dat()), QByteArray("saved on a signal\r\n"));

    // With the panel gone, the earlier handling is back.
    m_panel.reset();
    struct sigaction current = {};
    ::sigaction(signalNumber, nullptr, &current);
    // Destroying the panel must give the signal back, or one that arrives later would meet a
    // handler whose panel no longer exists.
    QVERIFY(current.sa_handler == before.sa_handler);
}

void tst_MainForm::signalBeforeThePanel_endsItOnceItRuns()
{
    writeFile(dat(), "kept\r\n");
    // As the program's first step does: a session's end that comes before the panel waits for it.
    ShutdownSignals::holdUntilTaken();
    ::raise(SIGTERM);
    // At this point the signal has been raised with no panel there to act on it. SIGTERM would end
    // the process by default, so reaching this line already shows that it was held.
    MainForm &panel = createPanel();
    panel.Form_Load();
    QTRY_VERIFY(!panel.isVisible());
    QVERIFY(!modTrayIcon::isTrayIconAdded());
    // The panel that ends at once still went through its loading, so it saves the text it had read
    // and not an empty one.
    QCOMPARE(readFile(dat()), QByteArray("kept\r\n"));
}

void tst_MainForm::closeDuringSlideIn_endsAfterStartUp()
{
    writeFile(path(QStringLiteral("named.txt")), "from the command line\r\n");
    MainForm &panel = createPanel();
    // Arrives while the slide-in runs the event loop.
    QTimer::singleShot(0, &panel, &QWidget::close);
    panel.Form_Load(path(QStringLiteral("named.txt")));
    // The close request came during the slide-in but must wait until Form_Load is through.
    // Otherwise the panel would end before the named file is loaded, and that text would never be
    // saved.
    QVERIFY(panel.isVisible());
    QCOMPARE(panel.panelText(), QStringLiteral("from the command line"));

    // The request is put off, not dropped: once the event loop runs again, the panel closes
    // without being asked a second time.
    QTRY_VERIFY(!panel.isVisible());
    QCOMPARE(readFile(dat()), QByteArray("from the command line\r\n"));
}

void tst_MainForm::closingThePanel_endsTheProgram()
{
    // Last: the application's event loop ends here.
    MainForm &panel = createPanel();
    panel.Form_Load();
    // Runs once exec has started its loop; closing the panel earlier would leave nothing to end
    // that loop.
    QTimer::singleShot(0, &panel, &QWidget::close);
    // If the panel doesn't end the program, this does so after 20 seconds with code 1, so the
    // comparison fails instead of the run hanging.
    QTimer::singleShot(20000, qApp, [] { QCoreApplication::exit(1); });
    QCOMPARE(QApplication::exec(), 0);
    QVERIFY(QFile::exists(dat()));
}

int main(int argc, char *argv[])
{
    // Qt takes no test options for itself.
    int qtArgc = 1;
    // QApplication keeps a reference to the count it is given, so qtArgc has to live as long as
    // app. With a count of 1 it sees the program's name only, and qExec below gets the full list
    // of arguments.
    QApplication app(qtArgc, argv);
    tst_MainForm test;
    QTEST_SET_MAIN_SOURCE_PATH
    return QTest::qExec(&test, argc, argv);
}

#include "tst_mainform.moc"
