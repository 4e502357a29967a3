// SPDX-FileCopyrightText: 2026 The Norvik developers
// SPDX-License-Identifier: GPL-3.0-or-later

#include "window/PinState.h"

#include <QTest>

using PinState::ResizeStep;

// Checks the pin's size rule and its click rule as plain functions, without a window. The size
// rule gives one step per call: the first three rows follow one control from 1515 x 1740 over 1515
// x 375 to 375 x 375, where the answer is None.
class tst_PinState : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void resizeStep_shrinksHeightFirstThenWidth_data();
    void resizeStep_shrinksHeightFirstThenWidth();
    void click_toggles();
};

void tst_PinState::resizeStep_shrinksHeightFirstThenWidth_data()
{
    QTest::addColumn<double>("width");
    QTest::addColumn<double>("height");
    QTest::addColumn<ResizeStep>("step");

    QTest::newRow("design size: height first") << 1515.0 << 1740.0 << ResizeStep::ShrinkHeight;
    QTest::newRow("height done: width next") << 1515.0 << 375.0 << ResizeStep::ShrinkWidth;
    QTest::newRow("pin size: done") << 375.0 << 375.0 << ResizeStep::None;
    // The pin size is an upper limit only: 365 is not raised to 375.
    QTest::newRow("panel's 375 x 365 kept") << 375.0 << 365.0 << ResizeStep::None;
    QTest::newRow("smaller kept") << 200.0 << 200.0 << ResizeStep::None;
    // Each side is judged alone: 400 is above 375 and shrinks the height although the width is
    // already below the limit.
    QTest::newRow("only too high") << 200.0 << 400.0 << ResizeStep::ShrinkHeight;
    QTest::newRow("only too wide") << 400.0 << 200.0 << ResizeStep::ShrinkWidth;
    // Compared as single-precision values: a difference below float resolution is no difference.
    QTest::newRow("single precision equal") << 375.0 << 375.00000001 << ResizeStep::None;
}

void tst_PinState::resizeStep_shrinksHeightFirstThenWidth()
{
    QFETCH(double, width);
    QFETCH(double, height);
    QFETCH(ResizeStep, step);

    QCOMPARE(PinState::resizeStep(width, height, 375, 375), step);
}

void tst_PinState::click_toggles()
{
    QCOMPARE(PinState::clickTarget(false), true);
    QCOMPARE(PinState::clickTarget(true), false);
}

QTEST_GUILESS_MAIN(tst_PinState)
#include "tst_PinState.moc"
