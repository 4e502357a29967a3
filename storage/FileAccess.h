#pragma once

#include "storage/Failure.h"

#include <QByteArray>
#include <QFileDevice>
#include <QString>

// Whole-file byte access with failures in the classic numbers (53, 57, 61, 70, 75, 76).
namespace FileAccess {

// All bytes of the plain file at `path`. Throws Failure.
QByteArray readAll(const QString &path);

// Replaces the file's contents by `bytes`, creating it when missing. The bytes go to a temporary
// file beside it that then takes its place, so the old contents survive any failure. A read-only
// file is refused, as is a folder. The file keeps its permissions. Throws Failure.
void replaceAll(const QString &path, const QByteArray &bytes);

// The failure for an operation on `path` that Qt reported as `error`.
Failure failureFor(const QString &path, QFileDevice::FileError error);

} // namespace FileAccess
