// SPDX-FileCopyrightText: 2026 The Norvik developers
// SPDX-License-Identifier: GPL-3.0-or-later

#include "panel/ScreenPlacement.h"

#include <QTest>

class tst_ScreenPlacement : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void keepReachable_data();
    void keepReachable();
    void fitSize_data();
    void fitSize();
    void valueToSave_data();
    void valueToSave();
};

// Entry n of available is the usable part of entry n of screens. A window that overlaps a screen
// keeps its place. One that overlaps none moves to the nearest usable edge, and its size stays the
// same in both cases.
void tst_ScreenPlacement::keepReachable_data()
{
    QTest::addColumn<QRect>("window");
    QTest::addColumn<QList<QRect>>("screens");
    QTest::addColumn<QList<QRect>>("available");
    QTest::addColumn<QRect>("placed");

    const QList<QRect> one { QRect(0, 0, 1280, 800) };
    const QList<QRect> oneAvailable { QRect(0, 0, 1280, 770) };
    const QList<QRect> two { QRect(0, 0, 1280, 800), QRect(1280, 0, 1920, 1080) };

    QTest::newRow("on screen") << QRect(100, 100, 369, 340) << one << oneAvailable
                               << QRect(100, 100, 369, 340);
    QTest::newRow("partly above the top stays")
        << QRect(100, -20, 369, 340) << one << oneAvailable << QRect(100, -20, 369, 340);
    // Ten columns, 1270 to 1279, are still on the screen, and that is enough to leave the window
    // alone.
    QTest::newRow("partly right of the screen stays")
        << QRect(1270, 10, 369, 340) << one << oneAvailable << QRect(1270, 10, 369, 340);
    QTest::newRow("monitor gone on the right")
        << QRect(2000, 100, 369, 340) << one << oneAvailable << QRect(1280 - 369, 100, 369, 340);
    QTest::newRow("far above") << QRect(100, -2000, 369, 340) << one << oneAvailable
                               << QRect(100, 0, 369, 340);
    // The usable height of 770 counts here, not the screen's 800, so the top goes to 430.
    QTest::newRow("far below into the usable area")
        << QRect(100, 5000, 369, 340) << one << oneAvailable << QRect(100, 770 - 340, 369, 340);
    // The window cannot fit in either direction, so its top left corner takes the usable area's
    // corner and the rest hangs over on the right and below.
    QTest::newRow("larger than the screen")
        << QRect(-5000, -5000, 2000, 1000) << one << oneAvailable << QRect(0, 0, 2000, 1000);
    // The second screen ends at 1280 + 1920 = 3200, so the window's left edge goes to 2831. The
    // first screen would have been further away.
    QTest::newRow("nearest of two screens")
        << QRect(3500, 200, 369, 340) << two << two << QRect(3200 - 369, 200, 369, 340);
    QTest::newRow("on the second screen")
        << QRect(2000, 200, 369, 340) << two << two << QRect(2000, 200, 369, 340);
    // A QRect without height counts as empty, yet it has to be moved like the others and keep its
    // height of 0.
    QTest::newRow("rolled up to no height, off screen")
        << QRect(100, -900, 369, 0) << one << oneAvailable << QRect(100, 0, 369, 0);
    // With nothing to measure against, the window comes back unchanged.
    QTest::newRow("no screens known")
        << QRect(5000, 5000, 369, 340) << QList<QRect>() << QList<QRect>() << QRect(5000, 5000, 369, 340);
}

void tst_ScreenPlacement::keepReachable()
{
    QFETCH(QRect, window);
    QFETCH(QList<QRect>, screens);
    QFETCH(QList<QRect>, available);
    QFETCH(QRect, placed);
    QCOMPARE(ScreenPlacement::keepReachable(window, screens, available), placed);
}

// Only a side that is too long is cut, and only along that side does the window move. The place of
// a window that fits is left as it is, even off screen.
void tst_ScreenPlacement::fitSize_data()
{
    QTest::addColumn<QRect>("window");
    QTest::addColumn<QList<QRect>>("screens");
    QTest::addColumn<QList<QRect>>("available");
    QTest::addColumn<QRect>("fitted");

    const QList<QRect> one { QRect(0, 0, 1280, 800) };
    // The usable area starts at 24 and ends at 770, so a mix-up of its top with the screen's top
    // shows in the results.
    const QList<QRect> oneAvailable { QRect(0, 24, 1280, 746) };
    const QList<QRect> two { QRect(0, 0, 1280, 800), QRect(1280, 0, 2560, 1440) };

    QTest::newRow("fits: stays") << QRect(100, 100, 369, 340) << one << oneAvailable
                                 << QRect(100, 100, 369, 340);
    QTest::newRow("fits, partly off screen: stays")
        << QRect(1100, 700, 369, 340) << one << oneAvailable << QRect(1100, 700, 369, 340);
    QTest::newRow("exactly the usable area: stays")
        << QRect(0, 24, 1280, 746) << one << oneAvailable << QRect(0, 24, 1280, 746);
    // The height becomes 746 and the top moves from 100 to 24, the one place where that height
    // fits. Left edge and width stay.
    QTest::newRow("height 2400 on 800: the usable height")
        << QRect(200, 100, 369, 2400) << one << oneAvailable << QRect(200, 24, 369, 746);
    QTest::newRow("width 32767: the usable width")
        << QRect(200, 100, 32767, 340) << one << oneAvailable << QRect(0, 100, 1280, 340);
    QTest::newRow("both too large") << QRect(-50, -50, 5000, 5000) << one << oneAvailable
                                    << QRect(0, 24, 1280, 746);
    // Columns 1200 to 1279 lie on the first screen, 80 of them, and the other 289 on the second.
    // The second screen's height of 1440 is therefore the limit.
    QTest::newRow("mostly on the wide screen")
        << QRect(1200, 100, 369, 2000) << two << two << QRect(1200, 0, 369, 1440);
    // The height is cut to the nearest screen's, but x stays 5000, since the width fits. Bringing
    // the window back is left to keepReachable().
    QTest::newRow("on no screen: the nearest")
        << QRect(5000, 100, 369, 2000) << two << two << QRect(5000, 0, 369, 1440);
    const QList<QRect> sideBySide { QRect(0, 0, 1280, 800), QRect(1280, 0, 1280, 800) };
    // 1500 is more than either screen's 1280 but less than the 2560 both offer side by side, so
    // the limit is the joint width.
    QTest::newRow("spanning two screens, wider than each: stays")
        << QRect(500, 100, 1500, 600) << sideBySide << sideBySide << QRect(500, 100, 1500, 600);
    QTest::newRow("wider than both screens together")
        << QRect(500, 100, 3000, 600) << sideBySide << sideBySide << QRect(0, 100, 2560, 600);
    QTest::newRow("no screens known")
        << QRect(0, 0, 9000, 9000) << QList<QRect>() << QList<QRect>() << QRect(0, 0, 9000, 9000);
}

void tst_ScreenPlacement::fitSize()
{
    QFETCH(QRect, window);
    QFETCH(QList<QRect>, screens);
    QFETCH(QList<QRect>, available);
    QFETCH(QRect, fitted);
    QCOMPARE(ScreenPlacement::fitSize(window, screens, available), fitted);
}

// A position that the user did not choose gives back the stored value, here 1500. That holds for
// 1470 and for the value in atRest. Another value is taken as the user's own and saved as it is.
void tst_ScreenPlacement::valueToSave_data()
{
    QTest::addColumn<double>("now");
    QTest::addColumn<double>("atRest");
    QTest::addColumn<double>("saved");

    // Stored 1500; the slide-in's last step left 1470.
    QTest::newRow("where the slide-in left it") << 1470.0 << 1470.0 << 1500.0;
    QTest::newRow("where the window manager put it") << 750.0 << 750.0 << 1500.0;
    // Here now equals 1470 but not atRest, so a comparison with atRest alone would save 1470 over
    // the stored 1500.
    QTest::newRow("slide-in's place, window manager's differs") << 1470.0 << 750.0 << 1500.0;
    QTest::newRow("moved by the user") << 2010.0 << 750.0 << 2010.0;
    QTest::newRow("moved by the user back to the stored place") << 1500.0 << 1470.0 << 1500.0;
}

void tst_ScreenPlacement::valueToSave()
{
    QFETCH(double, now);
    QFETCH(double, atRest);
    QFETCH(double, saved);
    // 1500 and 1470 are the same for all rows, which is why the table has no columns for them.
    QCOMPARE(ScreenPlacement::valueToSave(now, 1500, 1470, atRest), saved);
}

// The functions get all geometry as arguments, so the test needs neither a GUI application nor a
// display.
QTEST_GUILESS_MAIN(tst_ScreenPlacement)
#include "tst_screenplacement.moc"
