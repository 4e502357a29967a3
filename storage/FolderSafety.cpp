// SPDX-FileCopyrightText: 2026 The Norvik developers
// SPDX-License-Identifier: GPL-3.0-or-later

#include "storage/FolderSafety.h"

#include <QDir>
#include <QFileInfo>

#ifdef Q_OS_UNIX
#include <grp.h>
#include <pwd.h>
#include <sys/stat.h>
#include <unistd.h>
#endif

namespace FolderSafety {

namespace {

constexpr uint kGroupWrite = 0020;
constexpr uint kOtherWrite = 0002;
constexpr uint kSticky = 01000;

// Root can change any folder anyway, so folders of root's are as safe as the user's own.
bool trusted(uint owner, uint user)
{
    return owner == user || owner == 0;
}

bool othersCanWrite(const Folder &folder)
{
    return (folder.mode & kOtherWrite) || ((folder.mode & kGroupWrite) && !folder.groupIsOwners);
}

} // namespace

bool isPrivate(const QList<Folder> &chain, uint user)
{
    if (chain.isEmpty())
        return false;
    const Folder &home = chain.first();
    if (!trusted(home.owner, user) || othersCanWrite(home))
        return false;
    // A folder above that others can write lets them rename what lies in it, unless its sticky
    // bit keeps them off entries they do not own.
    for (qsizetype i = 1; i < chain.size(); ++i) {
        const Folder &above = chain[i];
        if (!trusted(above.owner, user))
            return false;
        if (othersCanWrite(above) && !((above.mode & kSticky) && trusted(chain[i - 1].owner, user)))
            return false;
    }
    return true;
}

#ifdef Q_OS_UNIX

namespace {

// A user private group: named as its one user and holding no other member.
bool isPrivateGroupOf(gid_t groupId, uid_t owner)
{
    const passwd *user = ::getpwuid(owner);
    if (!user || user->pw_gid != groupId)
        return false;
    const QByteArray userName(user->pw_name);
    const struct group *entry = ::getgrgid(groupId);
    if (!entry || userName != entry->gr_name)
        return false;
    for (char **member = entry->gr_mem; member && *member; ++member) {
        if (userName != *member)
            return false;
    }
    return true;
}

} // namespace

bool isPrivateFolder(const QString &path)
{
    const QString canonical = QFileInfo(path).canonicalFilePath();
    if (canonical.isEmpty())
        return false;
    QList<Folder> chain;
    QDir dir(canonical);
    while (true) {
        struct stat status
        {
        };
        if (::stat(QFile::encodeName(dir.path()).constData(), &status) != 0 || !S_ISDIR(status.st_mode))
            return false;
        chain.append(
            { status.st_uid, uint(status.st_mode & 07777), isPrivateGroupOf(status.st_gid, status.st_uid) });
        if (dir.isRoot())
            break;
        dir.setPath(QFileInfo(dir.path()).path());
    }
    return isPrivate(chain, ::geteuid());
}

#else

bool isPrivateFolder(const QString &)
{
    return true;
}

#endif

} // namespace FolderSafety
