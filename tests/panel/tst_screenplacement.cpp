#include "panel/ScreenPlacement.h"

#include <QTest>

class tst_ScreenPlacement : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void keepReachable_data();
    void keepReachable();
};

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
    QTest::newRow("partly right of the screen stays")
        << QRect(1270, 10, 369, 340) << one << oneAvailable << QRect(1270, 10, 369, 340);
    QTest::newRow("monitor gone on the right")
        << QRect(2000, 100, 369, 340) << one << oneAvailable << QRect(1280 - 369, 100, 369, 340);
    QTest::newRow("far above") << QRect(100, -2000, 369, 340) << one << oneAvailable
                               << QRect(100, 0, 369, 340);
    QTest::newRow("far below into the usable area")
        << QRect(100, 5000, 369, 340) << one << oneAvailable << QRect(100, 770 - 340, 369, 340);
    QTest::newRow("larger than the screen")
        << QRect(-5000, -5000, 2000, 1000) << one << oneAvailable << QRect(0, 0, 2000, 1000);
    QTest::newRow("nearest of two screens")
        << QRect(3500, 200, 369, 340) << two << two << QRect(3200 - 369, 200, 369, 340);
    QTest::newRow("on the second screen")
        << QRect(2000, 200, 369, 340) << two << two << QRect(2000, 200, 369, 340);
    QTest::newRow("rolled up to no height, off screen")
        << QRect(100, -900, 369, 0) << one << oneAvailable << QRect(100, 0, 369, 0);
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

QTEST_GUILESS_MAIN(tst_ScreenPlacement)
#include "tst_screenplacement.moc"
