// SPDX-FileCopyrightText: 2026 The Norvik developers
// SPDX-License-Identifier: GPL-3.0-or-later

#pragma once

#include <QList>
#include <QString>
#include <QStringList>

// INI values read and written the way GetPrivateProfileStringA and WritePrivateProfileStringA
// do it, so that files move between the two without a value changing.
//
// Names match without regard to ASCII case (other letters must match exactly); blanks around
// names and values do not count; one matching pair of quotes around a value is removed; the
// first of duplicate sections and keys wins; a line without "=" holds no key. Nothing is cached:
// every call reads the file anew.
namespace ProfileIni {

// Characters a read hands back at most (the buffer of 1000 less its terminating NUL).
constexpr qsizetype kMaxValueLength = 999;

// The value of `key` in `section`, or `def` (without trailing blanks and quotes) when the file,
// the section or the key is missing; cut to kMaxValueLength. Throws Failure when an existing
// file cannot be read.
QString readString(const QString &file, const QString &section, const QString &key, const QString &def);

// Sets `key` in `section` to `value`. A new key goes behind the last entry of the first matching
// section, a new section to the end of the file; a missing file is created. The rest of the file
// keeps its lines; it is written back as UTF-8 with CR LF. Line breaks in the value become blanks,
// so a value can never add lines. Writing the value a key already holds leaves the file alone.
// Throws Failure when the file cannot be read or replaced.
void writeString(const QString &file, const QString &section, const QString &key, const QString &value);

struct KeyValue
{
    QString key;
    QString value;
};

// Sets several keys of `section` in one replacement of the file, which then holds the same bytes
// as the single writes in this order would leave. Nothing is written when a name is blank, nor
// to a read-only file (refused without a failure).
void writeStrings(const QString &file, const QString &section, const QList<KeyValue> &values);

// The section names of the file in their order, duplicates included.
QStringList sectionNames(const QString &file);

// The key names of the first section named `section`, in their order.
QStringList keyNames(const QString &file, const QString &section);

} // namespace ProfileIni
