// SPDX-FileCopyrightText: 2026 The Norvik developers
// SPDX-License-Identifier: GPL-3.0-or-later

#include "panel/StateFolderMove.h"

#include "panel/RescueFile.h"
#include "storage/FailureStyles.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

#ifdef Q_OS_UNIX
#include <unistd.h>
#endif

namespace StateFolderMove {
namespace {

// Brings the text of one folder into another and words the message about it. A source that is the
// same folder, or no plain file of the user's, ends the work first. After that the text either
// fills an empty place or takes the place of an older one, which is renamed aside before the copy.
// The Adoption that comes back is all that note() needs to choose its wording, and a default one
// yields no message.
const QString kDat = QStringLiteral("Norvik.dat");
const QString kIni = QStringLiteral("Norvik.ini");
const QString kErrorSettings = QStringLiteral("test.ini");

// A file someone else put there (the folder may be shared now) is no text of the user's.
bool isUsersOwnFile(const QFileInfo &info)
{
    // QFileInfo looks through a link at its target, so isFile() alone would accept a link to a
    // file.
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
    // exists() is false for a dangling link, so the target is also tested for being a link.
    if (QFileInfo::exists(to) || QFileInfo(to).isSymLink() || !isUsersOwnFile(QFileInfo(from)))
        return false;
    return QFile::copy(from, to);
}

bool sameBytes(const QString &one, const QString &other)
{
    QFile a(one);
    QFile b(other);
    if (a.size() != b.size() || !a.open(QIODevice::ReadOnly) || !b.open(QIODevice::ReadOnly))
        return false;
    // Reading piece by piece keeps no more than about two pieces in memory, however long the texts
    // are.
    constexpr qint64 kPiece = 1024 * 1024;
    while (!a.atEnd()) {
        if (a.read(kPiece) != b.read(kPiece))
            return false;
    }
    return b.atEnd();
}

// The state folder's older text makes room for the newer one and is kept under a name of its own.
Adoption replaceOlder(const QString &newer, const QString &older)
{
    const QFileInfo olderInfo(older);
    QString kept;
    skipOnFailure([&] {
        kept = RescueFile::freshPath(
            olderInfo.absolutePath(), QStringLiteral("Norvik-older"), olderInfo.lastModified());
    });
    // QFile::copy does not overwrite, so the older text must give up its name before the newer one
    // can take it. With no free name to keep it under, it is left untouched.
    if (kept.isEmpty() || !QFile::rename(older, kept))
        return {};
    if (!QFile::copy(newer, older)) {
        // The state folder keeps the text it had.
        QFile::rename(kept, older);
        return {};
    }
    return { true, kept };
}

} // namespace

Adoption adoptNewerText(const QString &otherFolder, const QString &stateDir, bool intoEmptyFolder)
{
    const QDir other(otherFolder);
    const QDir state(stateDir);
    if (QFileInfo(other.absolutePath()) == QFileInfo(state.absolutePath()))
        return {};
    const QFileInfo theirs(other.filePath(kDat));
    const QFileInfo ours(state.filePath(kDat));
    if (!isUsersOwnFile(theirs))
        return {};

    Adoption adoption;
    // A text already in the state folder makes copyIfMissing return false, so the comparison below
    // still runs with intoEmptyFolder set. There only a strictly later time counts: with equal
    // times the state folder keeps its text. The bytes are compared last, as that may read both
    // files whole.
    if (intoEmptyFolder && copyIfMissing(theirs.filePath(), ours.filePath())) {
        adoption.adopted = true;
    } else if (isUsersOwnFile(ours) && theirs.lastModified() > ours.lastModified()
               && !sameBytes(theirs.filePath(), ours.filePath())) {
        adoption = replaceOlder(theirs.filePath(), ours.filePath());
    }
    // The settings come along, or the user's place, pin and error choices stay behind unseen.
    if (adoption.adopted) {
        // Each settings file is judged by itself, and one that the state folder already has stays.
        // A failed copy here does not undo the adoption.
        for (const QString &settings : { kIni, kErrorSettings })
            copyIfMissing(other.filePath(settings), state.filePath(settings));
    }
    return adoption;
}

QString note(const Adoption &adoption, const QString &otherFolder, const QString &stateDir)
{
    if (!adoption.adopted)
        return QString();
    const QString from = QDir::toNativeSeparators(QDir(otherFolder).filePath(kDat));
    const QString to = QDir::toNativeSeparators(QDir(stateDir).filePath(kDat));
    if (adoption.keptOlder.isEmpty()) {
        return QStringLiteral("The panel keeps its text in %1 now. The text of %2 was copied there; the "
                              "original stays where it is.")
            .arg(to, from);
    }
    // One arg() call puts in all the paths together, so a folder name that contains "%2" is not
    // taken for a placeholder.
    return QStringLiteral("The panel keeps its text in %1 now. The text of %2 was newer and was copied "
                          "there; the original stays where it is.\n\nThe older text that was in %1 is "
                          "kept in %3.")
        .arg(to, from, QDir::toNativeSeparators(adoption.keptOlder));
}

} // namespace StateFolderMove
