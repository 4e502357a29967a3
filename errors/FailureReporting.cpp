// SPDX-FileCopyrightText: 2026 The Norvik developers
// SPDX-License-Identifier: GPL-3.0-or-later

#include "errors/FailureReporting.h"

#include "errors/clsException.h"
#include "platform/MessageBox.h"
#include "storage/FailureStyles.h"
#include "storage/read_write_INI.h"

#include <QScopedValueRollback>

#include <optional>

namespace FailureReporting {
namespace {

// Carries a Failure from where it occurs to the user, using one settings path and one pointer to a
// holder as shared state. report() parks the failure if a save has set the holder and otherwise
// passes it to show(), which opens the dialog through a clsException. reportSave() sets the holder
// while the save runs and picks one failure to show afterwards. installFailureReporters() has to
// run first, because show() drops everything while the path is empty.
QString &installedSettingsFile()
{
    static QString file;
    return file;
}

// While a save runs, the INI writes' failures are held here instead of each opening a dialog.
std::optional<Failure> *&heldFailure()
{
    static std::optional<Failure> *held = nullptr;
    return held;
}

QWidget *show(const Failure &failure, bool evenWhenSilenced)
{
    if (installedSettingsFile().isEmpty())
        return nullptr;
    // The reporter never writes, but should that change, a failure met while reporting must
    // not report itself again without end.
    static bool reporting = false;
    if (reporting) {
        platform::MessageBox::critical(nullptr, failure.message(), QStringLiteral("write_ini"));
        return nullptr;
    }
    // The flag is reset when this call returns, also by an exception, so later failures are
    // reported normally.
    const QScopedValueRollback guard(reporting, true);
    clsException reporter(installedSettingsFile());
    if (evenWhenSilenced)
        return reporter.alertAlways(failure.number(), failure.description());
    reporter.alert(failure.number(), failure.description());
    return nullptr;
}

} // namespace

void report(const Failure &failure)
{
    if (std::optional<Failure> *held = heldFailure()) {
        // The first failure is kept and later ones in the same save are dropped.
        if (!*held)
            *held = failure;
        return;
    }
    show(failure, false);
}

QWidget *reportAlways(const Failure &failure)
{
    return show(failure, true);
}

QWidget *reportSave(const std::function<void()> &save) noexcept
{
    std::optional<Failure> settingsFailure;
    std::optional<Failure> savedFailure;
    {
        // The inner block restores the previous holder before a dialog opens. It also keeps the
        // pointer from outliving settingsFailure, and a nested save hands back to the outer one.
        const QScopedValueRollback hold(heldFailure(), &settingsFailure);
        try {
            save();
        } catch (...) {
            savedFailure = asFailure(std::current_exception());
        }
    }
    QWidget *dialog = nullptr;
    skipOnFailure([&] {
        if (savedFailure)
            dialog = reportAlways(*savedFailure);
        else if (settingsFailure)
            show(*settingsFailure, false);
    });
    return dialog;
}

void installFailureReporters(const QString &settingsFile)
{
    installedSettingsFile() = settingsFile;
    // Reads do not go to report(): the error reporter itself looks up its settings with read_ini,
    // so a failing read would lead back to another read.
    read_write_INI::setReadFailureReporter([](const Failure &failure) {
        platform::MessageBox::critical(nullptr, failure.message(), QStringLiteral("read_ini"));
    });
    read_write_INI::setWriteFailureReporter(report);
}

} // namespace FailureReporting
