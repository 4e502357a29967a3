// SPDX-FileCopyrightText: 2026 The Norvik developers
// SPDX-License-Identifier: GPL-3.0-or-later

#include "panel/KeyCode.h"

#include <QTest>

#include <optional>

// Checks which character code a key press yields, given the key, its modifiers and the text the
// platform sends with it. The data slot fills a table and Qt Test runs characterCode once for each
// row, comparing optionals, so "no code" is told apart from a code of 0. Several rows carry text
// that must not be used, and others have no text but still expect a code.
class tst_KeyCode : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void characterCode_data();
    void characterCode();
};

void tst_KeyCode::characterCode_data()
{
    QTest::addColumn<int>("key");
    QTest::addColumn<Qt::KeyboardModifiers>("modifiers");
    QTest::addColumn<QString>("text");
    QTest::addColumn<std::optional<int>>("code");

    const Qt::KeyboardModifiers none = Qt::NoModifier;
    const Qt::KeyboardModifiers ctrl = Qt::ControlModifier;
    const std::optional<int> noCode;

    QTest::newRow("a") << int(Qt::Key_A) << none << QStringLiteral("a") << std::optional(97);
    QTest::newRow("A") << int(Qt::Key_A) << Qt::KeyboardModifiers(Qt::ShiftModifier) << QStringLiteral("A")
                       << std::optional(65);
    QTest::newRow("blank") << int(Qt::Key_Space) << none << QStringLiteral(" ") << std::optional(32);
    QTest::newRow("digit on the keypad") << int(Qt::Key_5) << Qt::KeyboardModifiers(Qt::KeypadModifier)
                                         << QStringLiteral("5") << std::optional(53);
    QTest::newRow("umlaut") << int(Qt::Key_Adiaeresis) << none << QStringLiteral("ä") << std::optional(228);
    // Key 0 names no key, so the code can come only from the text: U+20AC is 8364.
    QTest::newRow("euro") << 0 << none << QStringLiteral("€") << std::optional(8364);
    // The text holds two UTF-16 units, 0xD83D and 0xDE00; the whole code point is expected, not
    // the first unit.
    QTest::newRow("beyond the BMP") << 0 << none << QStringLiteral("😀") << std::optional(0x1F600);
    QTest::newRow("Ctrl+A, platform gives text")
        << int(Qt::Key_A) << ctrl << QStringLiteral("\x01") << std::optional(1);
    // Without text the code has to follow from the key: A is 65, and 65 - 64 = 1. In the same way
    // Z gives 90 - 64 = 26 and [ gives 91 - 64 = 27.
    QTest::newRow("Ctrl+A, no text") << int(Qt::Key_A) << ctrl << QString() << std::optional(1);
    QTest::newRow("Ctrl+Shift+A") << int(Qt::Key_A) << (ctrl | Qt::ShiftModifier) << QString()
                                  << std::optional(1);
    QTest::newRow("Ctrl+Z") << int(Qt::Key_Z) << ctrl << QString() << std::optional(26);
    QTest::newRow("Ctrl+[") << int(Qt::Key_BracketLeft) << ctrl << QString() << std::optional(27);
    // The platform's text "1" must be ignored here, because Ctrl is held and the digit has no
    // control code.
    QTest::newRow("Ctrl+1 types nothing") << int(Qt::Key_1) << ctrl << QStringLiteral("1") << noCode;
    QTest::newRow("Enter") << int(Qt::Key_Return) << none << QStringLiteral("\r") << std::optional(13);
    QTest::newRow("keypad Enter") << int(Qt::Key_Enter) << Qt::KeyboardModifiers(Qt::KeypadModifier)
                                  << QStringLiteral("\r") << std::optional(13);
    // Ctrl changes the code of Enter from 13 to 10.
    QTest::newRow("Ctrl+Enter") << int(Qt::Key_Return) << ctrl << QString() << std::optional(10);
    QTest::newRow("Backspace") << int(Qt::Key_Backspace) << none << QStringLiteral("\b") << std::optional(8);
    QTest::newRow("Tab") << int(Qt::Key_Tab) << none << QStringLiteral("\t") << std::optional(9);
    QTest::newRow("Escape") << int(Qt::Key_Escape) << none << QStringLiteral("\x1b") << std::optional(27);
    // Delete is refused by its key although it brings text, unlike Backspace above.
    QTest::newRow("Delete with text") << int(Qt::Key_Delete) << none << QStringLiteral("\x7f") << noCode;
    QTest::newRow("arrow") << int(Qt::Key_Left) << none << QString() << noCode;
    QTest::newRow("F5") << int(Qt::Key_F5) << none << QString() << noCode;
    QTest::newRow("Shift alone") << int(Qt::Key_Shift) << Qt::KeyboardModifiers(Qt::ShiftModifier)
                                 << QString() << noCode;
    QTest::newRow("Alt+a is a menu key")
        << int(Qt::Key_A) << Qt::KeyboardModifiers(Qt::AltModifier) << QStringLiteral("a") << noCode;
    // AltGr arrives as Ctrl and Alt together. Either one alone would bar the text, but the pair
    // lets it through.
    QTest::newRow("AltGr+q types @") << int(Qt::Key_At) << (ctrl | Qt::AltModifier) << QStringLiteral("@")
                                     << std::optional(64);
    QTest::newRow("dead key") << int(Qt::Key_Dead_Circumflex) << none << QString() << noCode;
}

void tst_KeyCode::characterCode()
{
    QFETCH(int, key);
    QFETCH(Qt::KeyboardModifiers, modifiers);
    QFETCH(QString, text);
    QFETCH(std::optional<int>, code);
    QCOMPARE(KeyCode::characterCode(key, modifiers, text), code);
}

QTEST_GUILESS_MAIN(tst_KeyCode)
#include "tst_keycode.moc"
