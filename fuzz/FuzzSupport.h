// SPDX-FileCopyrightText: 2026 The Norvik developers
// SPDX-License-Identifier: GPL-3.0-or-later

#pragma once

#include <QByteArray>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QString>
#include <QTemporaryDir>

#include <cstdio>
#include <cstdlib>
#include <fuzzer/FuzzedDataProvider.h>
#include <string>

// What the fuzz targets share: a scratch folder, files written from raw bytes, texts taken from
// the fuzzer's data, and a check that stops the run with a message.
namespace FuzzSupport {

// In memory where the system offers it: every save syncs to disk, which would set the pace.
inline const QTemporaryDir &scratch()
{
    static const QTemporaryDir dir(QFileInfo(QStringLiteral("/dev/shm")).isWritable()
                                       ? QStringLiteral("/dev/shm/norvik-fuzz-XXXXXX")
                                       : QDir::tempPath() + QStringLiteral("/norvik-fuzz-XXXXXX"));
    return dir;
}

inline QString scratchFile(const char *name)
{
    return scratch().filePath(QString::fromLatin1(name));
}

inline void writeBytes(const QString &path, const QByteArray &bytes)
{
    QFile file(path);
    if (!file.open(QIODevice::WriteOnly | QIODevice::Truncate) || file.write(bytes) != bytes.size())
        std::abort();
}

inline QByteArray bytesOf(const QString &path)
{
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

// A text of at most `maxBytes` UTF-8 bytes; invalid sequences become U+FFFD, so the text is
// always well-formed Unicode.
inline QString text(FuzzedDataProvider &data, size_t maxBytes)
{
    const std::string bytes = data.ConsumeRandomLengthString(maxBytes);
    return QString::fromUtf8(bytes.data(), qsizetype(bytes.size()));
}

inline QByteArray rest(FuzzedDataProvider &data)
{
    const std::string bytes = data.ConsumeRemainingBytesAsString();
    return QByteArray(bytes.data(), qsizetype(bytes.size()));
}

[[noreturn]] inline void fail(const char *what, const QString &detail)
{
    // Percent-encoded, so that control characters and NULs show.
    std::fprintf(
        stderr, "property broken: %s\n%s\n", what, detail.toUtf8().toPercentEncoding(" |/").constData());
    std::abort();
}

inline void check(bool holds, const char *what, const QString &detail = QString())
{
    if (!holds)
        fail(what, detail);
}

} // namespace FuzzSupport
