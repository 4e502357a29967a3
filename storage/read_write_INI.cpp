// SPDX-FileCopyrightText: 2026 The Norvik developers
// SPDX-License-Identifier: GPL-3.0-or-later

#include "storage/read_write_INI.h"

#include "storage/FailureStyles.h"
#include "storage/ProfileIni.h"
#include "storage/datei.h"

#include <utility>

namespace read_write_INI {

namespace {

// The profile read fills a buffer of this many characters, the last one a NUL.
constexpr qsizetype kBufferSize = ProfileIni::kMaxValueLength + 1;

FailureReporter &readReporter()
{
    static FailureReporter reporter;
    return reporter;
}

FailureReporter &writeReporter()
{
    static FailureReporter reporter;
    return reporter;
}

// True for an empty text as well; a tab is not a blank here.
bool isBlank(QStringView text)
{
    for (QChar c : text) {
        if (c != u' ')
            return false;
    }
    return true;
}

QStringView trimmedSpaces(QStringView text)
{
    while (!text.isEmpty() && text.front() == u' ')
        text = text.sliced(1);
    while (!text.isEmpty() && text.back() == u' ')
        text.chop(1);
    return text;
}

} // namespace

QString read_ini(const QString &file, const QString &section, const QString &key, const QString &def)
{
    // Stays empty, not `def`, when the file does not exist or the read throws.
    QString result;
    try {
        if (!datei::IfExistDatei(file))
            return result;
        QString buffer = ProfileIni::readString(file, section, key, def);
        // Pads with NULs up to 1000 characters. They stand behind the value, so the trim below
        // reaches leading blanks only, and `CleanIniValue` then drops the NULs.
        buffer.resize(kBufferSize, QChar(0));
        result = CleanIniValue(trimmedSpaces(buffer).toString());
        if (isBlank(result))
            result = def;
    } catch (...) {
        // This must stay inside the catch block, where `std::current_exception` still yields the
        // failure.
        const FailureReporter &report = readReporter();
        if (report) {
            skipOnFailure([&] { report(asFailure(std::current_exception())); });
        }
    }
    return result;
}

void write_ini(const QString &file, const QString &section, const QString &key, const QString &value)
{
    write_ini_keys(file, section, { { key, value } });
}

void write_ini_keys(const QString &file, const QString &section, const QList<ProfileIni::KeyValue> &values)
{
    reportOnFailure(
        [&] {
            // `writeStrings` must not be reached for a missing file, since a profile write would
            // create it.
            if (datei::IfExistDatei(file))
                ProfileIni::writeStrings(file, section, values);
        },
        writeReporter());
}

// Leading blanks must be trimmed before the call: six blanks followed by "x" come back as the six
// blanks, because the loop stops at index 5. A buffer of 1000 NULs ends there too, after six
// steps, with an empty result.
QString CleanIniValue(const QString &text)
{
    QString result;
    for (qsizetype i = 0; i < text.size(); ++i) {
        if (text[i] != QChar(0))
            result.append(text[i]);
        // Past the fifth position a blank result means a blank value: the rest is padding.
        if (i + 1 > 5 && isBlank(result))
            break;
    }
    return result;
}

// Replaces the reporter set before; an empty function turns read reports off.
void setReadFailureReporter(FailureReporter reporter)
{
    readReporter() = std::move(reporter);
}

void setWriteFailureReporter(FailureReporter reporter)
{
    writeReporter() = std::move(reporter);
}

} // namespace read_write_INI
