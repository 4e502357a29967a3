// SPDX-FileCopyrightText: 2026 The Norvik developers
// SPDX-License-Identifier: GPL-3.0-or-later

#pragma once

#include "storage/Failure.h"
#include "storage/ProfileIni.h"

#include <QString>

#include <functional>

// Single values of INI files, read and written the way the Windows profile functions do it.
namespace read_write_INI {

// The value of `key` in `section`, without leading blanks and cut to 999 characters; `def`
// exactly as passed when the key is missing or blank; "" when the file does not exist.
// A failure is handed to the read reporter and the result so far is returned.
QString read_ini(const QString &file, const QString &section, const QString &key, const QString &def);

// Writes the value when the file exists (a missing file is skipped silently). A read-only file is
// its user's lock on it: the write is refused, silently. Any other failure is handed to the write
// reporter; nothing reaches the caller.
void write_ini(const QString &file, const QString &section, const QString &key, const QString &value);

// Writes several keys of one section as one replacement of the file, with the bytes that
// write_ini for each of them in turn would leave. A failure is reported once.
void write_ini_keys(const QString &file, const QString &section, const QList<ProfileIni::KeyValue> &values);

// The text without NUL characters; stops once past the fifth position while the result is blank.
QString CleanIniValue(const QString &text);

// Where failures go. The widgets layer installs a message box for reads and the error
// reporter for writes; until then they are dropped.
using FailureReporter = std::function<void(const Failure &)>;
void setReadFailureReporter(FailureReporter reporter);
void setWriteFailureReporter(FailureReporter reporter);

} // namespace read_write_INI
