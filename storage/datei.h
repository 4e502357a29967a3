// SPDX-FileCopyrightText: 2026 The Norvik developers
// SPDX-License-Identifier: GPL-3.0-or-later

#pragma once

#include <QString>

namespace datei {

// True when `path` names at least one plain file (not a folder, not hidden). The last component
// may hold the wildcards * and ?. Never fails: every problem gives false.
bool IfExistDatei(const QString &path);

// Creates (or empties) the file and writes one CR LF into it. Failures are dropped.
void CreateDatei(const QString &path);

} // namespace datei
