// SPDX-FileCopyrightText: 2026 The Norvik developers
// SPDX-License-Identifier: GPL-3.0-or-later

#include "panel/StateFolderMove.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

#ifdef Q_OS_UNIX
#include <unistd.h>
#endif

namespace StateFolderMove {
namespace {

// A file someone else put there (the folder may be shared now) is no text of the user's.
bool isUsersOwnFile(const QFileInfo &info)
{
    if (!info.exists() || info.isSymLink() || !info.isFile())
        return false;
#ifdef Q_OS_UNIX
    return info.ownerId() == ::getuid();
#else
    return true;
#endif
}

bool copyIfMissing(const QString &from, const QString &to)
{
    if (QFileInfo::exists(to) || !isUsersOwnFile(QFileInfo(from)))
        return false;
    return QFile::copy(from, to);
}

} // namespace

bool adoptTextLeftBeside(const QString &besideProgram, const QString &stateDir)
{
    const QDir beside(besideProgram);
    const QDir state(stateDir);
    if (QFileInfo(beside.absolutePath()) == QFileInfo(state.absolutePath()))
        return false;
    const QString dat = QStringLiteral("Norvik.dat");
    if (!copyIfMissing(beside.filePath(dat), state.filePath(dat)))
        return false;
    const QString ini = QStringLiteral("Norvik.ini");
    copyIfMissing(beside.filePath(ini), state.filePath(ini));
    return true;
}

} // namespace StateFolderMove
