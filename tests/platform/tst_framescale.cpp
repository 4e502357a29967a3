// SPDX-FileCopyrightText: 2026 The Norvik developers
// SPDX-License-Identifier: GPL-3.0-or-later

#include "platform/FrameScale.h"

#include <QTest>

// Table-driven checks of two functions that work on plain values: one turns the bytes of a scale
// setting into a factor, the other converts a window frame's margins into the application's own
// pixels. Each _data method fills the rows that the test of the same name fetches, and Qt Test
// runs that test once per row. No window is needed, so the main function starts without a GUI.
class tst_FrameScale : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void ownScaleFactor_data();
    void ownScaleFactor();
    void frameAtOwnScale_data();
    void frameAtOwnScale();
};

void tst_FrameScale::ownScaleFactor_data()
{
    QTest::addColumn<QByteArray>("value");
    QTest::addColumn<double>("factor");

    // Input that gives no finite, positive number falls back to the neutral factor 1.0.
    QTest::newRow("unset") << QByteArray() << 1.0;
    QTest::newRow("two") << QByteArray("2") << 2.0;
    QTest::newRow("fraction") << QByteArray("1.5") << 1.5;
    QTest::newRow("blanks around") << QByteArray(" 2 ") << 2.0;
    QTest::newRow("zero") << QByteArray("0") << 1.0;
    QTest::newRow("negative") << QByteArray("-2") << 1.0;
    QTest::newRow("no number") << QByteArray("large") << 1.0;
    QTest::newRow("infinite") << QByteArray("inf") << 1.0;
}

void tst_FrameScale::ownScaleFactor()
{
    QFETCH(QByteArray, value);
    QFETCH(double, factor);
    QCOMPARE(platform::ownScaleFactor(value), factor);
}

void tst_FrameScale::frameAtOwnScale_data()
{
    QTest::addColumn<QMargins>("frame");
    QTest::addColumn<double>("unitsPerPixel");
    QTest::addColumn<double>("ownFactor");
    QTest::addColumn<QMargins>("expected");

    // Left, top, right, bottom: openbox's frame is 1, 20, 1 and 5 screen pixels.
    const QMargins openbox(1, 20, 1, 5);
    // The rows agree with side * ownFactor / unitsPerPixel, rounded per side. With desktop 2 and
    // own 2 the top is 40 * 2 / 4 = 20; in the last row it is 21 * 1 / 2 = 10.5, which becomes 11.
    QTest::newRow("scale 1") << openbox << 1.0 << 1.0 << openbox;
    QTest::newRow("own scale 2, screen pixels") << openbox << 2.0 << 2.0 << openbox;
    QTest::newRow("own scale 1.5, screen pixels") << openbox << 1.5 << 1.5 << openbox;
    // A desktop at 2 whose window manager draws at 2 too, and the application's own 2 on top.
    QTest::newRow("desktop 2 and own 2, screen pixels") << QMargins(2, 40, 2, 10) << 4.0 << 2.0 << openbox;
    // Only the application's pixels known: the frame at scale 2 as Qt rounds it.
    QTest::newRow("own scale 2, application pixels")
        << QMargins(1, 10, 1, 3) << 1.0 << 2.0 << QMargins(2, 20, 2, 6);
    QTest::newRow("halves round away from zero")
        << QMargins(1, 21, 1, 5) << 2.0 << 1.0 << QMargins(1, 11, 1, 3);
}

void tst_FrameScale::frameAtOwnScale()
{
    QFETCH(QMargins, frame);
    QFETCH(double, unitsPerPixel);
    QFETCH(double, ownFactor);
    QFETCH(QMargins, expected);
    QCOMPARE(platform::frameAtOwnScale(frame, unitsPerPixel, ownFactor), expected);
}

QTEST_GUILESS_MAIN(tst_FrameScale)
#include "tst_framescale.moc"
