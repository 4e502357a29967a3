// SPDX-FileCopyrightText: 2026 The Norvik developers
// SPDX-License-Identifier: GPL-3.0-or-later

#pragma once

#include <QString>

// The panel's files live beside the program while its folder is the user's own and writable,
// in the user's data folder otherwise. When the choice changes from one run to the next, the
// text the other folder holds must not be hidden behind an empty or older panel text.
namespace StateFolderMove {

struct Adoption
{
    // The state folder's Norvik.dat is now a copy of the other folder's.
    bool adopted = false;
    // Where the state folder's own, older Norvik.dat was kept; empty when it had none.
    QString keptOlder;
};

// Copies Norvik.dat from `otherFolder` into `stateDir` when it is a plain file of the user's own
// (not a link) and `stateDir` holds an older one with other bytes: that one is renamed to a
// Norvik-older-<its time>.dat beside it first, never deleted. With `intoEmptyFolder`, also when
// `stateDir` holds no Norvik.dat. Norvik.ini and the error settings (test.ini) come along when
// `stateDir` has none. The originals
// in `otherFolder` stay where they are.
Adoption adoptNewerText(const QString &otherFolder, const QString &stateDir, bool intoEmptyFolder);

// What the user is told about `adoption`; empty when nothing was adopted.
QString note(const Adoption &adoption, const QString &otherFolder, const QString &stateDir);

} // namespace StateFolderMove
