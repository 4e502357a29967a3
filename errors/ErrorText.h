// SPDX-FileCopyrightText: 2026 The Norvik developers
// SPDX-License-Identifier: GPL-3.0-or-later

#pragma once

#include <QString>

namespace ErrorText {

// Error texts carry CR LF line breaks; Qt's text boxes would show the CR as a line of its own.
inline QString forEditor(const QString &text)
{
    QString editorText = text;
    editorText.replace(QStringLiteral("\r\n"), QStringLiteral("\n"));
    return editorText;
}

} // namespace ErrorText
