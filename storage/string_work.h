// SPDX-FileCopyrightText: 2026 The Norvik developers
// SPDX-License-Identifier: GPL-3.0-or-later

#pragma once

#include <QString>
#include <QStringList>

namespace string_work {

// Cuts `text` at `delimiter` into `parts`, in place, from index 0 on. Never resizes `parts`:
// pieces beyond its size are dropped and elements not written keep their contents. An empty
// last field (text empty or ending in the delimiter) is not stored.
void SplitString(const QString &text, const QString &delimiter, QStringList &parts);

} // namespace string_work
