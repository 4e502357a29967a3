// SPDX-FileCopyrightText: 2026 The Norvik developers
// SPDX-License-Identifier: GPL-3.0-or-later

#include "storage/datei.h"

#include "storage/FailureStyles.h"
#include "storage/FileAccess.h"

#include <QDir>
#include <QDirIterator>
#include <QFileInfo>

namespace datei {

namespace {

bool hasWildcard(QStringView name)
{
    return name.contains(u'*') || name.contains(u'?');
}

// `*` any run of characters, `?` exactly one; everything else literally and case-sensitive,
// as names are on this file system.
bool matches(QStringView pattern, QStringView name)
{
    // `starAt` is the last star met and `resumeAt` the place in the name where its run ends for
    // now; -1 means no star yet.
    qsizetype p = 0;
    qsizetype n = 0;
    qsizetype starAt = -1;
    qsizetype resumeAt = 0;
    while (n < name.size()) {
        if (p < pattern.size() && (pattern[p] == u'?' || pattern[p] == name[n])) {
            ++p;
            ++n;
        } else if (p < pattern.size() && pattern[p] == u'*') {
            starAt = p++;
            resumeAt = n;
        } else if (starAt >= 0) {
            // On a mismatch the last star takes one more character and matching resumes behind it.
            // With "*.ini" and "a.b.ini" the first dot fits, "i" against "b" fails, and the star
            // grows until it covers "a.b".
            p = starAt + 1;
            n = ++resumeAt;
        } else {
            return false;
        }
    }
    // The name is used up, so only stars, which also match nothing, may be left in the pattern.
    while (p < pattern.size() && pattern[p] == u'*')
        ++p;
    return p == pattern.size();
}

bool isPlainFile(const QFileInfo &info)
{
    return info.isFile() && !info.fileName().startsWith(u'.');
}

bool exists(const QString &path)
{
    // Without a slash this is -1, so the name is the whole path. Wildcards count in the last
    // component only; in a folder name they are taken literally.
    const qsizetype slash = path.lastIndexOf(u'/');
    const QString name = path.sliced(slash + 1);
    if (!hasWildcard(name))
        return isPlainFile(QFileInfo(path));

    // A slash at index 0 is the root itself; `left(0)` would give an empty folder name.
    const QString folder
        = slash < 0 ? QStringLiteral(".") : (slash == 0 ? QStringLiteral("/") : path.left(slash));
    // QDir::Files leaves out hidden entries and, without QDir::System, devices, pipes and sockets.
    QDirIterator it(folder, QDir::Files);
    while (it.hasNext()) {
        it.next();
        if (matches(name, it.fileName()) && isPlainFile(it.fileInfo()))
            return true;
    }
    return false;
}

} // namespace

bool IfExistDatei(const QString &path)
{
    if (path.isEmpty())
        return false;
    try {
        return exists(path);
    } catch (...) {
        return false;
    }
}

void CreateDatei(const QString &path)
{
    skipOnFailure([&] { FileAccess::replaceAll(path, QByteArrayLiteral("\r\n")); });
}

} // namespace datei
