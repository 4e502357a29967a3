// SPDX-FileCopyrightText: 2026 The Norvik developers
// SPDX-License-Identifier: GPL-3.0-or-later

#pragma once

#include <QDateTime>
#include <QString>

class PiecewiseText;

// Where the panel text goes when the end cannot save it: a new file of its own, so that nothing
// the user collected is lost with the run.
namespace RescueFile {

// Writes `text` to a new file in `folder` (made when missing), named after `now`, and never over
// an earlier one; returns its path. Throws Failure when it cannot be written.
QString
write(const QString &folder, const PiecewiseText &text, const QDateTime &now = QDateTime::currentDateTime());

// A path in `folder` that no file has yet, named `prefix`, then `when` (and a number when that
// name is taken), then ".dat": for a text kept beside another under a name that says what it is.
// Throws Failure when no such name is left.
QString freshPath(const QString &folder, const QString &prefix, const QDateTime &when);

} // namespace RescueFile
