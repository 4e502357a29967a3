// SPDX-FileCopyrightText: 2026 The Norvik developers
// SPDX-License-Identifier: GPL-3.0-or-later

#include "panel/RescueFile.h"

#include "storage/Failure.h"
#include "storage/FileAccess.h"
#include "storage/modTxtFile.h"

#include <QDir>
#include <QFile>

namespace RescueFile {

QString write(const QString &folder, const PiecewiseText &text, const QDateTime &now)
{
    if (!QDir().mkpath(folder))
        throw FileAccess::failureFor(folder, QFileDevice::PermissionsError);
    const QString stamp = now.toString(QStringLiteral("yyyy-MM-dd_HH-mm-ss"));
    for (int attempt = 1; attempt < 1000; ++attempt) {
        const QString name = attempt == 1
            ? QStringLiteral("Norvik-rescued-%1.dat").arg(stamp)
            : QStringLiteral("Norvik-rescued-%1-%2.dat").arg(stamp).arg(attempt);
        const QString path = QDir(folder).filePath(name);
        // Claimed first, so that an earlier rescue of the same second is never written over.
        QFile claim(path);
        if (!claim.open(QIODevice::WriteOnly | QIODevice::NewOnly)) {
            if (claim.exists())
                continue;
            throw FileAccess::failureFor(path, claim.error());
        }
        claim.close();
        modTxtFile::WriteTxtFile(path, text);
        return path;
    }
    throw FileAccess::failureFor(folder, QFileDevice::OpenError);
}

} // namespace RescueFile
