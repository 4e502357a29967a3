// SPDX-FileCopyrightText: 2026 The Norvik developers
// SPDX-License-Identifier: GPL-3.0-or-later

#include "storage/PieceCuts.h"

namespace PieceCuts {

qsizetype pieceEnd(QStringView text, qsizetype from, qsizetype maxLength)
{
    const qsizetype size = text.size();
    maxLength = qMax(maxLength, qsizetype(2));
    if (from >= size)
        return size;
    if (size - from <= maxLength)
        return size;
    qsizetype end = from + maxLength;
    // A line end in the second half of the piece: the pieces then hold whole lines.
    const qsizetype lineEnd = text.sliced(from + maxLength / 2, maxLength - maxLength / 2).lastIndexOf(u'\n');
    if (lineEnd >= 0)
        return from + maxLength / 2 + lineEnd + 1;
    if (text[end - 1] == u'\r' && text[end] == u'\n')
        --end;
    else if (text[end - 1].isHighSurrogate() && text[end].isLowSurrogate())
        --end;
    return end;
}

} // namespace PieceCuts
