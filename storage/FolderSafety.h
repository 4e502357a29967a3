// SPDX-FileCopyrightText: 2026 The Norvik developers
// SPDX-License-Identifier: GPL-3.0-or-later

#pragma once

#include <QList>
#include <QString>

// Whether a folder is a safe home for the user's files: no other user can put a file or a link
// into it, nor put another folder in its place or in the place of a folder above it. A link
// planted there could otherwise send the next save onto any file of the user's.
namespace FolderSafety {

struct Folder
{
    uint owner = 0;
    uint mode = 0; // the permission bits as stat() gives them, the sticky bit included
    bool groupIsOwners = false; // the group is the owner's private group, with no one else in it
};

// `chain` is the folder, then each folder above it up to the root; `user` the user's id.
bool isPrivate(const QList<Folder> &chain, uint user);

// The same for the folder at `path`, as the file system describes it and its parents. Where the
// system has no owners and modes, every folder counts as private.
bool isPrivateFolder(const QString &path);

} // namespace FolderSafety
