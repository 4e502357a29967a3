// SPDX-FileCopyrightText: 2026 The Norvik developers
// SPDX-License-Identifier: GPL-3.0-or-later

#pragma once

#include "storage/Failure.h"

#include <QString>

#include <functional>

class QWidget;

namespace FailureReporting {

// Routes the storage helpers' failures for the rest of the run: a failed INI read shows a
// message box titled "read_ini", a failed INI write goes to the error reporter, which reads its
// settings from `settingsFile`.
void installFailureReporters(const QString &settingsFile);

// Hands a failure to the error reporter installed above; dropped before the installation.
void report(const Failure &failure);

// Shows a failure that loses what the user collected: also when its number is configured as
// "No Error". Returns the dialog shown (it deletes itself when closed), if any.
QWidget *reportAlways(const Failure &failure);

// Runs one save and shows at most one error dialog for all that failed in it. A failure thrown
// out of `save` (what the user collected could not be written) is shown whatever the error
// settings say, and its dialog is returned; otherwise the first failed INI write is shown as its
// settings ask.
QWidget *reportSave(const std::function<void()> &save) noexcept;

} // namespace FailureReporting
