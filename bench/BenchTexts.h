// SPDX-FileCopyrightText: 2026 The Norvik developers
// SPDX-License-Identifier: GPL-3.0-or-later

#pragma once

#include <QString>

// The texts the in-process benchmarks collect, alike in all of them.
namespace BenchTexts {

// Lines of 78 characters and CR LF, as a collected log would look, `bytes` characters in all.
inline QString collectedLog(qsizetype bytes)
{
    const QString line
        = QStringLiteral("2026-12-15 05:30:00 collected line of text, some words, a number 1234567890 ab")
              .left(78)
        + QStringLiteral("\r\n");
    return line.repeated(bytes / line.size());
}

// What one "from Clipboard" appends: 1 KiB of clipboard text.
inline QString clipboardText()
{
    return QStringLiteral("clipboard text ").repeated(1024 / 15).left(1024);
}

} // namespace BenchTexts
