// SPDX-FileCopyrightText: 2026 The Norvik developers
// SPDX-License-Identifier: GPL-3.0-or-later

#pragma once

#include "storage/FileAccess.h"
#include "storage/PiecewiseText.h"
#include "storage/TextCodec.h"

#include <QString>

// Whole-file text reading and writing. Lines are joined and written with CR LF.
namespace modTxtFile {

// The file's lines joined by CR LF, without a final line end. Throws Failure when the file
// cannot be read (missing, a directory, no access); no partial text is returned.
QString ReadTxtFile(const QString &path);

// The same, for a file that may be large: `progress` hears of the bytes read and may stop the
// read (FileAccess::ReadStopped is thrown then). Safe to call on any thread. `encoding`, when
// given, receives how the file's bytes were read.
QString ReadTxtFile(const QString &path,
                    const FileAccess::ReadProgress &progress,
                    TextCodec::Encoding *encoding = nullptr);

// Writes `text` without its leading and trailing blanks, then CR LF, as UTF-8. The old file is
// replaced atomically, so it is never left emptied or half written. Throws Failure.
void WriteTxtFile(const QString &path, const QString &text);

// The same for a text read a piece of `pieceLength` characters at a time, so that a long text is
// written without a whole copy of it in memory; the file's bytes are the same.
void WriteTxtFile(const QString &path, const PiecewiseText &text, qsizetype pieceLength = 64 * 1024);

} // namespace modTxtFile
