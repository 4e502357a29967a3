// SPDX-FileCopyrightText: 2026 The Norvik developers
// SPDX-License-Identifier: GPL-3.0-or-later

#pragma once

#include <QStringView>

// Where a long text may be cut into pieces that, inserted one after the other into a text box,
// give the same text: never inside a CR LF pair (each half would be a line break of its own) or
// a surrogate pair, and at a line end where one is near.
namespace PieceCuts {

// The end of the piece that starts at `from`, at most `maxLength` characters long (unless a
// pair forces one more) and never empty while text is left.
qsizetype pieceEnd(QStringView text, qsizetype from, qsizetype maxLength);

} // namespace PieceCuts
