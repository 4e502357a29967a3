// SPDX-FileCopyrightText: 2026 The Norvik developers
// SPDX-License-Identifier: GPL-3.0-or-later

#include "storage/string_work.h"

namespace string_work {

void SplitString(const QString &text, const QString &delimiter, QStringList &parts)
{
    if (delimiter.isEmpty()) {
        // Nothing to cut at: the text is one field.
        if (!text.isEmpty() && !parts.isEmpty())
            parts[0] = text;
        return;
    }

    const QString working = text + delimiter;
    qsizetype start = 0; // just behind the delimiter consumed last
    qsizetype index = 0;
    while (true) {
        // The rest is the closing delimiter alone: the last field is empty and not stored.
        if (QStringView(working).sliced(start) == delimiter)
            break;
        const qsizetype found = working.indexOf(delimiter, start, Qt::CaseSensitive);
        if (found < 0)
            break;
        if (index >= parts.size())
            break;
        parts[index] = working.sliced(start, found - start);
        start = found + delimiter.size();
        ++index;
    }
}

} // namespace string_work
