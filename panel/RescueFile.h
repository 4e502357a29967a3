// SPDX-FileCopyrightText: 2026 The Norvik developers
// SPDX-License-Identifier: GPL-3.0-or-later

#pragma once

#include <QDateTime>
#include <QString>
#include <QStringList>

class PiecewiseText;

// Where the panel text goes when the end cannot save it: a new file of its own, so that nothing
// the user collected is lost with the run.
namespace RescueFile {

// The folders a rescue is tried in, in this order: the user's data folder, the state folder, the
// runtime folder and the temporary folder. The last two often lie on another disk than the
// first two (a full disk takes both of those). Each folder once; empty ones are left out.
QStringList places(const QString &dataFolder, const QString &stateFolder);

// Writes `text` to a new file in `folder` (made when missing), named after `now`, and never over
// an earlier one; returns its path. The file is whole or not there at all, and only the user may
// read it (the text may hold what was never meant for others). Throws Failure when it cannot be
// written.
QString
write(const QString &folder, const PiecewiseText &text, const QDateTime &now = QDateTime::currentDateTime());

// A path in `folder` that no file has yet, named `prefix`, then `when` (and a number when that
// name is taken), then ".dat": for a text kept beside another under a name that says what it is.
// Throws Failure when no such name is left.
QString freshPath(const QString &folder, const QString &prefix, const QDateTime &when);

// The same in the first of `folders` that takes the text; returns its path. Throws Failure, naming
// each folder and why it failed, when none does.
QString writeSomewhere(const QStringList &folders,
                       const PiecewiseText &text,
                       const QDateTime &now = QDateTime::currentDateTime());

} // namespace RescueFile
