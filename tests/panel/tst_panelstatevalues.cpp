// SPDX-FileCopyrightText: 2026 The Norvik developers
// SPDX-License-Identifier: GPL-3.0-or-later

#include "panel/PanelStateValues.h"

#include <QTest>

#include <optional>

class tst_PanelStateValues : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void edgeValue_data();
    void edgeValue();
    void sizeValue_data();
    void sizeValue();
    void onFrontValue_data();
    void onFrontValue();
    void edgeText_data();
    void edgeText();
    void sizeText_data();
    void sizeText();
    void onFrontText();
};

void tst_PanelStateValues::edgeValue_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<std::optional<double>>("value");

    const std::optional<double> bad;
    QTest::newRow("plain") << QStringLiteral("1440") << std::optional(1440.0);
    QTest::newRow("negative top is kept") << QStringLiteral("-300") << std::optional(-300.0);
    QTest::newRow("blanks around") << QStringLiteral("  2880 ") << std::optional(2880.0);
    QTest::newRow("decimal point") << QStringLiteral("1440.5") << std::optional(1440.5);
    QTest::newRow("empty") << QString() << bad;
    QTest::newRow("word") << QStringLiteral("left") << bad;
    QTest::newRow("trailing garbage") << QStringLiteral("1440px") << bad;
    QTest::newRow("decimal comma") << QStringLiteral("1440,5") << bad;
    QTest::newRow("not a number") << QStringLiteral("nan") << bad;
    QTest::newRow("infinite") << QStringLiteral("inf") << bad;
    QTest::newRow("beyond any screen") << QStringLiteral("1e30") << bad;
}

void tst_PanelStateValues::edgeValue()
{
    QFETCH(QString, text);
    QFETCH(std::optional<double>, value);
    QCOMPARE(PanelStateValues::edgeValue(text), value);
}

void tst_PanelStateValues::sizeValue_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<std::optional<double>>("value");

    const std::optional<double> bad;
    QTest::newRow("plain") << QStringLiteral("5535") << std::optional(5535.0);
    QTest::newRow("one pixel") << QStringLiteral("15") << std::optional(15.0);
    // A window of no size shows nothing: such a value counts as missing.
    QTest::newRow("zero") << QStringLiteral("0") << bad;
    QTest::newRow("less than a pixel") << QStringLiteral("14") << bad;
    QTest::newRow("negative is refused") << QStringLiteral("-15") << bad;
    QTest::newRow("word") << QStringLiteral("wide") << bad;
    QTest::newRow("huge") << QStringLiteral("123456789012") << bad;
}

void tst_PanelStateValues::sizeValue()
{
    QFETCH(QString, text);
    QFETCH(std::optional<double>, value);
    QCOMPARE(PanelStateValues::sizeValue(text), value);
}

void tst_PanelStateValues::onFrontValue_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<std::optional<bool>>("value");

    const std::optional<bool> bad;
    QTest::newRow("True") << QStringLiteral("True") << std::optional(true);
    QTest::newRow("TRUE") << QStringLiteral("TRUE") << std::optional(true);
    QTest::newRow("true") << QStringLiteral("true") << std::optional(true);
    QTest::newRow("False") << QStringLiteral("False") << std::optional(false);
    QTest::newRow("fAlSe") << QStringLiteral("fAlSe") << std::optional(false);
    QTest::newRow("1") << QStringLiteral("1") << std::optional(true);
    QTest::newRow("-1") << QStringLiteral("-1") << std::optional(true);
    QTest::newRow("0") << QStringLiteral("0") << std::optional(false);
    QTest::newRow("0.5") << QStringLiteral("0.5") << std::optional(true);
    QTest::newRow("blanks around") << QStringLiteral(" True ") << std::optional(true);
    QTest::newRow("yes") << QStringLiteral("yes") << bad;
    QTest::newRow("Truely") << QStringLiteral("Truely") << bad;
    QTest::newRow("empty") << QString() << bad;
}

void tst_PanelStateValues::onFrontValue()
{
    QFETCH(QString, text);
    QFETCH(std::optional<bool>, value);
    QCOMPARE(PanelStateValues::onFrontValue(text), value);
}

void tst_PanelStateValues::edgeText_data()
{
    QTest::addColumn<double>("twips");
    QTest::addColumn<QString>("text");

    QTest::newRow("positive") << 1440.0 << QStringLiteral("1440");
    QTest::newRow("zero") << 0.0 << QStringLiteral("0");
    QTest::newRow("negative stored as 0") << -120.0 << QStringLiteral("0");
    QTest::newRow("fraction to whole twips") << 1439.6 << QStringLiteral("1440");
    QTest::newRow("half to even") << 1442.5 << QStringLiteral("1442");
    QTest::newRow("large") << 123456.0 << QStringLiteral("123456");
}

void tst_PanelStateValues::edgeText()
{
    QFETCH(double, twips);
    QFETCH(QString, text);
    QCOMPARE(PanelStateValues::edgeText(twips), text);
}

void tst_PanelStateValues::sizeText_data()
{
    QTest::addColumn<double>("twips");
    QTest::addColumn<std::optional<QString>>("text");

    QTest::newRow("positive") << 5535.0 << std::optional(QStringLiteral("5535"));
    QTest::newRow("zero not stored") << 0.0 << std::optional<QString>();
    QTest::newRow("less than a pixel not stored") << 14.0 << std::optional<QString>();
    QTest::newRow("one pixel") << 15.0 << std::optional(QStringLiteral("15"));
    QTest::newRow("negative not stored") << -15.0 << std::optional<QString>();
}

void tst_PanelStateValues::sizeText()
{
    QFETCH(double, twips);
    QFETCH(std::optional<QString>, text);
    QCOMPARE(PanelStateValues::sizeText(twips), text);
}

void tst_PanelStateValues::onFrontText()
{
    QCOMPARE(PanelStateValues::onFrontText(true), QStringLiteral("True"));
    QCOMPARE(PanelStateValues::onFrontText(false), QStringLiteral("False"));
}

QTEST_GUILESS_MAIN(tst_PanelStateValues)
#include "tst_panelstatevalues.moc"
