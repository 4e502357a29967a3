#pragma once

#include "storage/Failure.h"

#include <QString>

namespace FailureReporting {

// Routes the storage helpers' failures for the rest of the run: a failed INI read shows a
// message box titled "read_ini", a failed INI write goes to the error reporter, which reads its
// settings from `settingsFile`.
void installFailureReporters(const QString &settingsFile);

// Hands a failure to the error reporter installed above; dropped before the installation.
void report(const Failure &failure);

} // namespace FailureReporting
