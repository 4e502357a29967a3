// SPDX-FileCopyrightText: 2026 The Norvik developers
// SPDX-License-Identifier: GPL-3.0-or-later

#include "errors/clsException.h"

#include "errors/ErrorRecord.h"
#include "errors/formErrorConfig.h"
#include "errors/form_exception.h"

#include <utility>

// Decides per error number whether a dialog appears, and fills it from the stored record. alert()
// and alertAlways() both end in show(), differing only in whether a suppressed record stops it.
clsException::clsException(QString settingsFile)
    : m_settingsFile(std::move(settingsFile))
{ }

void clsException::showConfigScreen()
{
    // The dialog is shared, so the settings file is handed over on each call before it is shown.
    formErrorConfig *config = formErrorConfig::shared();
    config->setSettingsFile(m_settingsFile);
    config->showModeless();
}

void clsException::alert(qint32 ERRORNumber, const QString &ERRORDescr)
{
    show(ERRORNumber, ERRORDescr, false);
}

QWidget *clsException::alertAlways(qint32 ERRORNumber, const QString &ERRORDescr)
{
    return show(ERRORNumber, ERRORDescr, true);
}

QWidget *clsException::show(qint32 ERRORNumber, const QString &ERRORDescr, bool evenWhenSilenced)
{
    const ErrorRecord record = ErrorRecord::load(m_settingsFile, ERRORNumber);
    if (record.outcome() == ErrorRecord::Outcome::Suppressed && !evenWhenSilenced)
        return nullptr;
    // The dialog deletes itself when the user closes it.
    auto *dialog = new form_exception(m_settingsFile);
    dialog->setDescription(ERRORDescr);
    dialog->init(ERRORNumber, record.textToShow(ERRORDescr), record.level(), record.iconType());
    return dialog;
}
