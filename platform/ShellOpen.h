// SPDX-FileCopyrightText: 2026 The Norvik developers
// SPDX-License-Identifier: GPL-3.0-or-later

#pragma once

#include <QString>

#include <functional>

namespace platform {

// Opens a web address or a "MailTo:" address with the desktop's default program. Returns a value
// greater than 32 on success and 0 on failure, like the shell call it stands in for.
int shellOpen(const QString &address);

// Tests install an opener so that nothing is launched; it returns whether the open succeeded.
void setShellOpener(std::function<bool(const QString &)> opener);

} // namespace platform
