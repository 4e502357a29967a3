#pragma once

#include <QString>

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
    void alert(qint32 ERRORNumber, const QString &ERRORDescr);

private:
    QString m_settingsFile;
};
