// SPDX-FileCopyrightText: 2026 The Norvik developers
// SPDX-License-Identifier: GPL-3.0-or-later

#include "platform/Clipboard.h"
#include "platform/Twips.h"
#include "platform/Window.h"

#include <QMainWindow>
#include <QPlainTextEdit>
#include <QTest>
#include <QWidget>
#include <QWindow>

// Checks the unit, line break and window helpers, the latter on real widgets that are shown and
// then asked for their state. Geometry goes in as twips and is compared both as the twips read
// back and as the pixels Qt reports, at 15 twips per pixel. The expected values need 96 dpi, a
// screen 1280 pixels wide and windows without a frame. The declaration below lets a TwipsRect
// stand in a test's data column and be fetched again.
Q_DECLARE_METATYPE(platform::TwipsRect)

namespace {

// Compares the doubles exactly, with no tolerance, so a drift of a fraction of a twip counts as a
// difference.
bool sameRect(const platform::TwipsRect &a, const platform::TwipsRect &b)
{
    return a.left == b.left && a.top == b.top && a.width == b.width && a.height == b.height;
}

// Failure text for QVERIFY2, such as "2880,1440 5535x4395". number() prints six significant
// digits, so a smaller difference fails the test without showing in this text.
QByteArray describe(const platform::TwipsRect &r)
{
    return QByteArray::number(r.left) + ',' + QByteArray::number(r.top) + ' ' + QByteArray::number(r.width)
        + 'x' + QByteArray::number(r.height);
}

} // namespace

// The class has no fields and each test builds its own widgets, so no state passes from one test
// to the next.
class tst_platformWindow : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void twips_at96Dpi_are15PerPixel();
    void twipsToPixels_roundsToNearest_data();
    void twipsToPixels_roundsToNearest();
    void lineBreaks_fromDesktop_data();
    void lineBreaks_fromDesktop();
    void lineBreaks_toDesktop_data();
    void lineBreaks_toDesktop();
    void outerGeometry_beforeShow_readsWhatWasWritten_data();
    void outerGeometry_beforeShow_readsWhatWasWritten();
    void outerGeometry_survivesShowAndRoundTrips();
    void outerGeometry_zeroHeight_isAccepted();
    void outerGeometry_stepsBeforeTheWindowSystemAnswers_endAtLastStep_data();
    void outerGeometry_stepsBeforeTheWindowSystemAnswers_endAtLastStep();
    void steps_repaintTheTextOnlyWhenItsVisibleSizeChanges_data();
    void steps_repaintTheTextOnlyWhenItsVisibleSizeChanges();
    void topmost_switchesLiveWindowWithoutHiding();
    void topmost_beforeShow_appliesAtShow();
    void taskList_hiddenAndShownAgain_keepsWindowType();
};

void tst_platformWindow::twips_at96Dpi_are15PerPixel()
{
    QCOMPARE(platform::twipsPerPixelX(), 15.0);
    QCOMPARE(platform::twipsPerPixelY(), 15.0);
    // An inch has 1440 twips, and 1440 / 96 = 15. This line also fixes the width of the screen the
    // test has to run on.
    QCOMPARE(platform::screenWidthTwips(), 1280 * 15.0);
    QCOMPARE(platform::pixelsToTwipsX(369), 5535.0);
}

void tst_platformWindow::twipsToPixels_roundsToNearest_data()
{
    QTest::addColumn<double>("twips");
    QTest::addColumn<int>("pixels");

    QTest::newRow("exact") << 5535.0 << 369;
    // 19100 / 15 = 1273.33 goes down to 1273, while 19000 / 15 = 1266.67 in the next row goes up
    // to 1267; cutting off the fraction would give 1266 there.
    QTest::newRow("below half") << 19100.0 << 1273;
    QTest::newRow("above half") << 19000.0 << 1267;
    QTest::newRow("strip") << 45.0 << 3;
    QTest::newRow("zero") << 0.0 << 0;
    QTest::newRow("negative") << -300.0 << -20;
}

void tst_platformWindow::twipsToPixels_roundsToNearest()
{
    QFETCH(double, twips);
    QFETCH(int, pixels);

    QCOMPARE(platform::twipsToPixelsX(twips), pixels);
    QCOMPARE(platform::twipsToPixelsY(twips), pixels);
}

void tst_platformWindow::lineBreaks_fromDesktop_data()
{
    QTest::addColumn<QString>("desktop");
    QTest::addColumn<QString>("panel");

    // An LF, a CR LF pair and a lone CR each count as one break and become CR LF. In the last row
    // the first CR stands alone and the second belongs to the LF, so two breaks come out.
    QTest::newRow("empty") << QString() << QString();
    QTest::newRow("LF") << QStringLiteral("a\nb\n") << QStringLiteral("a\r\nb\r\n");
    QTest::newRow("CR LF stays") << QStringLiteral("a\r\nb") << QStringLiteral("a\r\nb");
    QTest::newRow("lone CR") << QStringLiteral("a\rb") << QStringLiteral("a\r\nb");
    QTest::newRow("mixed") << QStringLiteral("a\r\n\nb\r") << QStringLiteral("a\r\n\r\nb\r\n");
    QTest::newRow("no stray CR from CR CR LF") << QStringLiteral("a\r\r\nb") << QStringLiteral("a\r\n\r\nb");
}

void tst_platformWindow::lineBreaks_fromDesktop()
{
    QFETCH(QString, desktop);
    QFETCH(QString, panel);

    QCOMPARE(platform::fromDesktopLineBreaks(desktop), panel);
}

void tst_platformWindow::lineBreaks_toDesktop_data()
{
    QTest::addColumn<QString>("panel");
    QTest::addColumn<QString>("desktop");

#ifdef Q_OS_WIN
    // On Windows the desktop's own break is CR LF already, so the text has to pass unchanged.
    QTest::newRow("CR LF") << QStringLiteral("a\r\nb\r\n") << QStringLiteral("a\r\nb\r\n");
#else
    QTest::newRow("CR LF") << QStringLiteral("a\r\nb\r\n") << QStringLiteral("a\nb\n");
    QTest::newRow("round trip of LF text")
        << platform::fromDesktopLineBreaks(QStringLiteral("x\ny")) << QStringLiteral("x\ny");
#endif
    QTest::newRow("no breaks") << QStringLiteral("abc") << QStringLiteral("abc");
}

void tst_platformWindow::lineBreaks_toDesktop()
{
    QFETCH(QString, panel);
    QFETCH(QString, desktop);

    QCOMPARE(platform::toDesktopLineBreaks(panel), desktop);
}

void tst_platformWindow::outerGeometry_beforeShow_readsWhatWasWritten_data()
{
    QTest::addColumn<platform::TwipsRect>("geometry");

    QTest::newRow("panel") << platform::TwipsRect { 2880, 1440, 5535, 5100 };
    // 19200 / 15 = 1280, the first pixel column past the screen. Such a position has to be kept as
    // asked, not pulled back onto the screen.
    QTest::newRow("beyond the right edge") << platform::TwipsRect { 19200, 0, 5535, 45 };
    QTest::newRow("negative top") << platform::TwipsRect { 90, -300, 3000, 3000 };
}

void tst_platformWindow::outerGeometry_beforeShow_readsWhatWasWritten()
{
    QFETCH(platform::TwipsRect, geometry);

    QWidget window;
    // The window has not been shown yet, so the read below has to give back the outer rectangle
    // that was asked for. Asking must not show the window either.
    platform::setOuterGeometry(&window, geometry);
    const platform::TwipsRect read = platform::outerGeometry(&window);
    QVERIFY2(sameRect(read, geometry), describe(read));
    QVERIFY(!window.isVisible());
}

void tst_platformWindow::outerGeometry_survivesShowAndRoundTrips()
{
    const platform::TwipsRect asked { 2880, 1440, 5535, 4395 };
    QWidget window;
    platform::setOuterGeometry(&window, asked);
    window.show();
    QVERIFY(QTest::qWaitForWindowExposed(&window));

    QVERIFY2(sameRect(platform::outerGeometry(&window), asked), describe(platform::outerGeometry(&window)));
    // In pixels: 2880 / 15 = 192, 1440 / 15 = 96, 5535 / 15 = 369 and 4395 / 15 = 293.
    QCOMPARE(window.frameGeometry(), QRect(192, 96, 369, 293));

    // Writing back what was read changes nothing, however often.
    for (int run = 0; run < 5; ++run)
        platform::setOuterGeometry(&window, platform::outerGeometry(&window));
    QCOMPARE(window.frameGeometry(), QRect(192, 96, 369, 293));
}

void tst_platformWindow::outerGeometry_zeroHeight_isAccepted()
{
    QWidget window;
    platform::setOuterGeometry(&window, { 0, 0, 5535, 4395 });
    window.show();
    QVERIFY(QTest::qWaitForWindowExposed(&window));

    platform::setOuterGeometry(&window, { 0, 0, 5535, 0 });
    // A height of 0 may end as 0 or 1 pixel; both pass.
    QVERIFY(window.height() <= 1);
    // The window has to recover from the zero height: 45 / 15 = 3. height() leaves a frame out, so
    // it equals the outer height only where windows have none.
    platform::setOuterGeometry(&window, { 0, 0, 5535, 45 });
    QCOMPARE(window.height(), 3);
}

void tst_platformWindow::outerGeometry_stepsBeforeTheWindowSystemAnswers_endAtLastStep_data()
{
    QTest::addColumn<QList<platform::TwipsRect>>("steps");
    QTest::addColumn<QRect>("outer");

    // Several steps before the event loop runs: the widget hears of each step only later.
    QTest::newRow("resize, then move")
        << QList<platform::TwipsRect> { { 1500, 1500, 5535, 3000 }, { 3000, 1500, 5535, 3000 } }
        << QRect(200, 100, 369, 200);
    QTest::newRow("move, then resize")
        << QList<platform::TwipsRect> { { 3000, 1500, 5535, 1500 }, { 3000, 1500, 5535, 3000 } }
        << QRect(200, 100, 369, 200);
    // Twips steps that round to the same pixel height.
    QTest::newRow("unroll by a third of a pixel") << QList<platform::TwipsRect> { { 1500, 1500, 5535, 1510 },
                                                                                  { 1500, 1500, 5535, 1520 },
                                                                                  { 1500, 3000, 5535, 1520 },
                                                                                  { 1500, 3000, 5535, 1530 } }
                                                  << QRect(100, 200, 369, 102);
}

// Sends a burst of steps and expects the window to end at the last one. In the row with thirds of
// a pixel, the heights 1510 and 1520 both round to 101 pixels and 1530 gives 102, so a helper that
// loses the twips between steps would end elsewhere.
void tst_platformWindow::outerGeometry_stepsBeforeTheWindowSystemAnswers_endAtLastStep()
{
    QFETCH(QList<platform::TwipsRect>, steps);
    QFETCH(QRect, outer);

    QWidget window;
    platform::setOuterGeometry(&window, { 1500, 1500, 5535, 1500 });
    window.show();
    QVERIFY(QTest::qWaitForWindowExposed(&window));
    // The steps must start from a settled window; otherwise an answer to the first show could be
    // mistaken for an answer to a step.
    QTRY_COMPARE(window.windowHandle()->frameGeometry(), QRect(100, 100, 369, 100));

    // No events are processed between these calls, so each step is asked while the widget may
    // still report an older geometry.
    for (const platform::TwipsRect &step : steps)
        platform::setOuterGeometry(&window, step);
    QTRY_COMPARE(window.windowHandle()->frameGeometry(), outer);
    // No late request follows.
    QTest::qWait(50);
    QCOMPARE(window.windowHandle()->frameGeometry(), outer);
    // The native window was checked above; the widget's own idea of its geometry has to agree with
    // it.
    QCOMPARE(window.frameGeometry(), outer);
}

void tst_platformWindow::steps_repaintTheTextOnlyWhenItsVisibleSizeChanges_data()
{
    QTest::addColumn<platform::TwipsRect>("step");
    QTest::addColumn<bool>("repaints");

    // From 1500, 1500, 5535 x 4500 twips (100, 100, 369 x 300 px).
    QTest::newRow("move left") << platform::TwipsRect { 1400, 1500, 5535, 4500 } << false;
    // 1530 / 15 = 102, a move by two pixels with the size unchanged.
    QTest::newRow("move down") << platform::TwipsRect { 1500, 1530, 5535, 4500 } << false;
    // 4505 / 15 = 300.33 still rounds to 300 pixels, whereas 4515 / 15 = 301 in the next row
    // changes the visible size and so has to repaint.
    QTest::newRow("height within the same pixel") << platform::TwipsRect { 1500, 1500, 5535, 4505 } << false;
    QTest::newRow("one pixel higher") << platform::TwipsRect { 1500, 1500, 5535, 4515 } << true;
}

void tst_platformWindow::steps_repaintTheTextOnlyWhenItsVisibleSizeChanges()
{
    QFETCH(platform::TwipsRect, step);
    QFETCH(bool, repaints);

    class PaintCounter : public QObject
    {
    public:
        int paints = 0;

    protected:
        bool eventFilter(QObject *, QEvent *event) override
        {
            // The comparison adds 1 for a paint event and 0 for others. Returning false lets the
            // event go on to the viewport, so counting does not suppress the painting.
            paints += event->type() == QEvent::Paint;
            return false;
        }
    };

    QMainWindow window;
    auto *text = new QPlainTextEdit(QStringLiteral("one line of text\n").repeated(50));
    window.setCentralWidget(text);
    platform::setOuterGeometry(&window, { 1500, 1500, 5535, 4500 });
    window.show();
    QVERIFY(QTest::qWaitForWindowExposed(&window));
    QTRY_COMPARE(window.windowHandle()->frameGeometry(), QRect(100, 100, 369, 300));
    // Lets the paints that belong to the first show pass before counting starts.
    QTest::qWait(50);

    PaintCounter counter;
    // QPlainTextEdit draws its text on the viewport, a child widget, so a filter on the edit
    // itself would miss those paints.
    text->viewport()->installEventFilter(&counter);
    platform::setOuterGeometry(&window, step);
    QTest::qWait(50);
    // Asks only whether a paint came, not how many, because Qt may merge or split them.
    QCOMPARE(counter.paints > 0, repaints);
}

void tst_platformWindow::topmost_switchesLiveWindowWithoutHiding()
{
    QWidget window;
    window.show();
    QVERIFY(QTest::qWaitForWindowExposed(&window));
    // Kept to compare later: the same pointer after the switch shows that the native window was
    // not replaced. QWidget::setWindowFlags would hide a visible window, which the visibility
    // checks below rule out.
    QWindow *handle = window.windowHandle();

    platform::setTopmost(&window, true);
    QVERIFY(platform::isTopmost(&window));
    QVERIFY(window.isVisible());
    QCOMPARE(window.windowHandle(), handle);
    QVERIFY(handle->flags().testFlag(Qt::WindowStaysOnTopHint));

    platform::setTopmost(&window, false);
    QVERIFY(!platform::isTopmost(&window));
    QVERIFY(window.isVisible());
    QVERIFY(!handle->flags().testFlag(Qt::WindowStaysOnTopHint));
}

void tst_platformWindow::topmost_beforeShow_appliesAtShow()
{
    QWidget window;
    // There is no native window to put the flag on yet, so the wish has to be remembered until
    // show() creates one.
    platform::setTopmost(&window, true);
    window.show();
    QVERIFY(QTest::qWaitForWindowExposed(&window));
    QVERIFY(window.windowHandle()->flags().testFlag(Qt::WindowStaysOnTopHint));
}

void tst_platformWindow::taskList_hiddenAndShownAgain_keepsWindowType()
{
    QWidget window;
    platform::setHiddenFromTaskList(&window, true);
    window.show();
    QVERIFY(QTest::qWaitForWindowExposed(&window));
    QVERIFY(platform::isHiddenFromTaskList(&window));
    // Turning the window into a Qt::Tool would also drop it from many task lists, but would change
    // its type; this check rules that out.
    QCOMPARE(window.windowType(), Qt::Window);

    platform::setHiddenFromTaskList(&window, false);
    QVERIFY(!platform::isHiddenFromTaskList(&window));
    QCOMPARE(window.windowType(), Qt::Window);
    // The entry is switched back on while the window is shown, and that must not hide it.
    QVERIFY(window.isVisible());
}

QTEST_MAIN(tst_platformWindow)
#include "tst_platformWindow.moc"
