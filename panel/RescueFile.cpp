// SPDX-FileCopyrightText: 2026 The Norvik developers
// SPDX-License-Identifier: GPL-3.0-or-later

#include "panel/RescueFile.h"

#include "storage/Failure.h"
#include "storage/FileAccess.h"
#include "storage/modTxtFile.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

namespace RescueFile {

namespace {

constexpr int kAttempts = 1000;

// The name of `attempt`: the first carries the time alone, the others a number after it.
QString candidate(const QString &folder, const QString &prefix, const QDateTime &when, int attempt)
{
    const QString stamp = when.toString(QStringLiteral("yyyy-MM-dd_HH-mm-ss"));
    const QString name = attempt == 1 ? QStringLiteral("%1-%2.dat").arg(prefix, stamp)
                                      : QStringLiteral("%1-%2-%3.dat").arg(prefix, stamp).arg(attempt);
    return QDir(folder).filePath(name);
}

} // namespace

QString freshPath(const QString &folder, const QString &prefix, const QDateTime &when)
{
    for (int attempt = 1; attempt < kAttempts; ++attempt) {
        const QString path = candidate(folder, prefix, when, attempt);
        // A dangling link is taken too: a save would write through it.
        if (!QFileInfo(path).exists() && !QFileInfo(path).isSymLink())
            return path;
    }
    throw FileAccess::failureFor(folder, QFileDevice::OpenError);
}

QStringList places(const QString &dataFolder, const QString &stateFolder)
{
    const QString runtime = qEnvironmentVariable("XDG_RUNTIME_DIR");
    QStringList folders;
    for (const QString &folder :
         { dataFolder, stateFolder, QDir::isAbsolutePath(runtime) ? runtime : QString(), QDir::tempPath() }) {
        if (folder.isEmpty())
            continue;
        const QString clean = QDir::cleanPath(QDir(folder).absolutePath());
        if (!folders.contains(clean))
            folders.append(clean);
    }
    return folders;
}

QString write(const QString &folder, const PiecewiseText &text, const QDateTime &now)
{
    if (!QDir().mkpath(folder))
        throw FileAccess::failureFor(folder, QFileDevice::PermissionsError);
    for (int attempt = 1; attempt < kAttempts; ++attempt) {
        const QString path = candidate(folder, QStringLiteral("Norvik-rescued"), now, attempt);
        // Claimed first, so that an earlier rescue of the same second is never written over; never
        // through a link, so in a folder that others share too, the name is the user's own file.
        QFile claim(path);
        if (!claim.open(QIODevice::WriteOnly | QIODevice::NewOnly,
                        QFileDevice::ReadOwner | QFileDevice::WriteOwner)) {
            if (claim.exists() || QFileInfo(path).isSymLink())
                continue;
            throw FileAccess::failureFor(path, claim.error());
        }
        claim.close();
        try {
            modTxtFile::WriteTxtFile(path, text);
        } catch (...) {
            // An empty file named as a rescue would tell the user the text is there.
            QFile::remove(path);
            throw;
        }
        return path;
    }
    throw FileAccess::failureFor(folder, QFileDevice::OpenError);
}

QString writeSomewhere(const QStringList &folders, const PiecewiseText &text, const QDateTime &now)
{
    QStringList failures;
    for (const QString &folder : folders) {
        try {
            return write(folder, text, now);
        } catch (const Failure &failure) {
            failures.append(failure.message());
        }
    }
    throw Failure(FailureNumber::kPathFileAccessError,
                  QStringLiteral("No folder took the panel text:\n") + failures.join(u'\n'));
}

} // namespace RescueFile
