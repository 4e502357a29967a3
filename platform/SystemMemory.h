// SPDX-FileCopyrightText: 2026 The Norvik developers
// SPDX-License-Identifier: GPL-3.0-or-later

#pragma once

#include <QtGlobal>

#include <optional>

namespace platform {

// Bytes of memory a program can still take without pushing others out, where the system tells.
std::optional<qint64> availableMemory();

} // namespace platform
