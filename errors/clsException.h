// SPDX-FileCopyrightText: 2026 The Norvik developers
// SPDX-License-Identifier: GPL-3.0-or-later

#pragma once

#include <QString>

class QWidget;

// The error reporter: looks up the user's settings for an error number and either stays silent
// or opens a new error dialog.
class clsException
{
public:
    // `settingsFile` is the error settings INI file (platform::errorSettingsFile() in the program).
    explicit clsException(QString settingsFile);

    // Opens the one configuration dialog as it stands, without an error.
    void showConfigScreen();

    // Shows the error as its settings ask, or nothing when it is configured as "No Error".
    // Returns as soon as the dialog is shown.
    // A record that cannot be read counts as no record.
    void alert(qint32 ERRORNumber, const QString &ERRORDescr);

    // Like alert(), but shown also when the error is configured as "No Error": for failures that
    // lose what the user collected. Returns the dialog, which deletes itself when closed.
    QWidget *alertAlways(qint32 ERRORNumber, const QString &ERRORDescr);

private:
    QWidget *show(qint32 ERRORNumber, const QString &ERRORDescr, bool evenWhenSilenced);

    QString m_settingsFile;
};
