// SPDX-FileCopyrightText: 2026 The Norvik developers
// SPDX-License-Identifier: GPL-3.0-or-later

#pragma once

#include <QString>

// When the panel's files move from beside the program to the user's data folder (the program's
// folder can no longer be written, or is no longer the user's alone), the text left beside the
// program must not be hidden behind an empty panel.
namespace StateFolderMove {

// Copies Norvik.dat, and Norvik.ini, from `besideProgram` into `stateDir` when `stateDir` holds no
// Norvik.dat yet and the one beside the program is a plain file of the user's own (not a link).
// The originals stay where they are. Returns whether the text was copied.
bool adoptTextLeftBeside(const QString &besideProgram, const QString &stateDir);

} // namespace StateFolderMove
