// SPDX-FileCopyrightText: 2026 The Norvik developers
// SPDX-License-Identifier: GPL-3.0-or-later

#include "platform/Twips.h"
#include "platform/Window.h"
#include "window/modUnloadAnimation.h"

#include <QMainWindow>
#include <QMenuBar>
#include <QTest>
#include <QWindow>

// A platform whose windows get a frame once shown, as under a window manager: the outer geometry
// asked before the first show is what the framed window ends with.
class tst_framedWindow : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void framedWindow_hasAFrame();
    void geometryAskedBeforeShow_isTheOuterGeometryAfterwards();
    void saveAndRestore_fiveRuns_doNotCreep();
    void slideIn_endsWithTheFrameIncluded();
    void layoutOuterGeometry_countsTheFrameInScreenPixels();
};

namespace {

struct Run
{
    QRect frame;
    platform::TwipsRect saved;
};

Run runOnce(const platform::TwipsRect &restored, bool slide)
{
    QMainWindow window;
    window.menuBar()->addMenu(QStringLiteral("&Datei"));
    window.setMinimumSize(0, 0);
    platform::setOuterGeometry(&window, restored);
    if (slide) {
        modUnloadAnimation::LoadAnimation(&window);
    } else {
        window.show();
        if (!QTest::qWaitForWindowExposed(&window))
            return {};
    }
    QTest::qWait(600); // past the time requests count as the truth: the window system's word now
    return { window.frameGeometry(), platform::outerGeometry(&window) };
}

} // namespace

void tst_framedWindow::framedWindow_hasAFrame()
{
    QWidget window;
    window.show();
    QVERIFY(QTest::qWaitForWindowExposed(&window));
    QVERIFY(!window.windowHandle()->frameMargins().isNull());
}

void tst_framedWindow::geometryAskedBeforeShow_isTheOuterGeometryAfterwards()
{
    const Run run = runOnce({ 2880, 1440, 5535, 4395 }, false);
    QCOMPARE(run.frame, QRect(192, 96, 369, 293));
    QCOMPARE(run.saved.left, 2880.0);
    QCOMPARE(run.saved.top, 1440.0);
    QCOMPARE(run.saved.width, 5535.0);
    QCOMPARE(run.saved.height, 4395.0);
}

void tst_framedWindow::saveAndRestore_fiveRuns_doNotCreep()
{
    platform::TwipsRect stored { 2880, 1440, 5535, 4395 };
    QList<QRect> frames;
    for (int run = 0; run < 5; ++run) {
        const Run result = runOnce(stored, false);
        frames.append(result.frame);
        stored = result.saved;
    }
    QCOMPARE(frames, QList<QRect>(5, QRect(192, 96, 369, 293)));
}

void tst_framedWindow::slideIn_endsWithTheFrameIncluded()
{
    platform::TwipsRect stored { 3000, 1500, 5535, 4395 };
    QList<QRect> frames;
    for (int run = 0; run < 3; ++run) {
        const Run result = runOnce(stored, true);
        frames.append(result.frame);
        stored = result.saved;
    }
    QCOMPARE(frames, QList<QRect>(3, QRect(200, 100, 369, 293)));
}

void tst_framedWindow::layoutOuterGeometry_countsTheFrameInScreenPixels()
{
    // This platform frames every window with 2 screen pixels at each side, at any scale of the
    // application; the layout counts them as 2 of the application's pixels, as at a scale of 1.
    const platform::TwipsRect asked { 2880, 1440, 5535, 4395 };
    QMainWindow window;
    window.setMinimumSize(0, 0);
    platform::setOuterGeometry(&window, asked);
    window.show();
    QVERIFY(QTest::qWaitForWindowExposed(&window));
    QTest::qWait(600);

    const platform::TwipsRect layout = platform::layoutOuterGeometry(&window);
    const QRect expected = window.geometry().marginsAdded(QMargins(2, 2, 2, 2));
    QCOMPARE(platform::twipsToPixelsX(layout.width), expected.width());
    QCOMPARE(platform::twipsToPixelsY(layout.height), expected.height());
    // What is saved stays the geometry asked.
    const platform::TwipsRect outer = platform::outerGeometry(&window);
    QCOMPARE(outer.width, asked.width);
    QCOMPARE(outer.height, asked.height);
}

QTEST_MAIN(tst_framedWindow)
#include "tst_framedWindow.moc"
