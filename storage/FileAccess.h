// SPDX-FileCopyrightText: 2026 The Norvik developers
// SPDX-License-Identifier: GPL-3.0-or-later

#pragma once

#include "storage/Failure.h"

#include <QByteArray>
#include <QFileDevice>
#include <QString>

#include <functional>

// Whole-file byte access with failures in the classic numbers (53, 57, 61, 70, 75, 76).
namespace FileAccess {

// All bytes of the plain file at `path`. Throws Failure.
QByteArray readAll(const QString &path);

// Told the bytes read so far and the file's size while a long read goes on; false stops it.
using ReadProgress = std::function<bool(qint64 done, qint64 total)>;

// Thrown when a ReadProgress stopped a read.
struct ReadStopped : std::exception
{
    const char *what() const noexcept override { return "read stopped"; }
};

// readAll() in pieces, telling `progress` after each. Throws Failure or ReadStopped.
QByteArray readAll(const QString &path, const ReadProgress &progress);

// Replaces the file's contents by `bytes`, creating it when missing. The bytes go to a temporary
// file beside it that then takes its place, so the old contents survive any failure. A read-only
// file is refused, as is a folder. The file keeps its permissions. Throws Failure.
void replaceAll(const QString &path, const QByteArray &bytes);

// The same, with the contents made a piece at a time: `nextPiece` is asked until it gives
// nothing, so a long file never needs all its bytes in memory at once.
void replaceAll(const QString &path, const std::function<QByteArray()> &nextPiece);

// The failure for an operation on `path` that Qt reported as `error`.
Failure failureFor(const QString &path, QFileDevice::FileError error);

// A file that exists and may not be written: without any write permission, also for a user (root)
// whom the system would let write it, or not writable for this user.
bool isReadOnlyFile(const QString &path);

} // namespace FileAccess
