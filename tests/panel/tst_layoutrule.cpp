// SPDX-FileCopyrightText: 2026 The Norvik developers
// SPDX-License-Identifier: GPL-3.0-or-later

#include "panel/LayoutRule.h"

#include <QTest>

#include <optional>

namespace {
// Checks the sizes the layout rule gives the text box for an outer window size, in twips, with
// fixed heights for pin and status bar. In the rows the width is the outer width less 100 and the
// height the outer height less 1320, each rounded to a whole number with halves going to the even
// one. An empty optional means that the side is left as it is.
constexpr double kPin = 365;
constexpr double kStatusBar = 255;
} // namespace

class tst_LayoutRule : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void textSize_data();
    void textSize();
    void minimized_changesNothing();
};

void tst_LayoutRule::textSize_data()
{
    QTest::addColumn<double>("outerWidth");
    QTest::addColumn<double>("outerHeight");
    QTest::addColumn<std::optional<double>>("height");
    QTest::addColumn<std::optional<double>>("width");

    const std::optional<double> unchanged;
    // 4000 - 1320 = 2680, where 1320 is 365 + 255 + 700; 5535 - 100 = 5435.
    QTest::newRow("designed window") << 5535.0 << 4000.0 << std::optional(2680.0) << std::optional(5435.0);
    // 1321 - 1320 = 1 is too little, and then the width stays as well, though 5435 would fit.
    QTest::newRow("height at the limit leaves both") << 5535.0 << 1321.0 << unchanged << unchanged;
    QTest::newRow("one twip above the limit")
        << 5535.0 << 1322.0 << std::optional(2.0) << std::optional(5435.0);
    QTest::newRow("zero height leaves both") << 5535.0 << 0.0 << unchanged << unchanged;
    // 101 - 100 = 1 is too narrow, but this holds back the width alone; the height still applies.
    QTest::newRow("narrow window keeps its width") << 101.0 << 4000.0 << std::optional(2680.0) << unchanged;
    QTest::newRow("width just wide enough") << 102.0 << 4000.0 << std::optional(2680.0) << std::optional(2.0);
    // 5500.5 goes to 5500 and 2680.5 to 2680; the next row's 5501.5 and 2681.5 go up to 5502 and
    // 2682.
    QTest::newRow("half rounds down to even")
        << 5600.5 << 4000.5 << std::optional(2680.0) << std::optional(5500.0);
    QTest::newRow("half rounds up to even")
        << 5601.5 << 4001.5 << std::optional(2682.0) << std::optional(5502.0);
    QTest::newRow("fraction rounds to nearest")
        << 5535.6 << 4000.4 << std::optional(2680.0) << std::optional(5436.0);
    QTest::newRow("1.5 twips rounds to 2 and applies")
        << 5535.0 << 1321.5 << std::optional(2.0) << std::optional(5435.0);
}

void tst_LayoutRule::textSize()
{
    QFETCH(double, outerWidth);
    QFETCH(double, outerHeight);
    QFETCH(std::optional<double>, height);
    QFETCH(std::optional<double>, width);

    const LayoutRule::TextSize size = LayoutRule::textSize(false, outerWidth, outerHeight, kPin, kStatusBar);
    QCOMPARE(size.height, height);
    QCOMPARE(size.width, width);
}

void tst_LayoutRule::minimized_changesNothing()
{
    // The size of the "designed window" row, which does change both sides when the window is not
    // minimized.
    const LayoutRule::TextSize size = LayoutRule::textSize(true, 5535, 4000, kPin, kStatusBar);
    QVERIFY(!size.height);
    QVERIFY(!size.width);
}

QTEST_GUILESS_MAIN(tst_LayoutRule)
#include "tst_layoutrule.moc"
