// SPDX-FileCopyrightText: 2026 The Norvik developers
// SPDX-License-Identifier: GPL-3.0-or-later

#pragma once

#include <QDialog>
#include <QList>
#include <QString>

#include <optional>

class QLabel;
class QPlainTextEdit;
class QProgressBar;
class QPushButton;
class QRadioButton;
class QSlider;

// The error configuration dialog: one shared instance for the run. It stores, per error number,
// which picture the error dialog shows (or "No Error"), an extra text and the level.
class formErrorConfig : public QDialog
{
    Q_OBJECT

public:
    // The one instance, created on first use.
    static formErrorConfig *shared();

    // Ends the shared instance (at the end of the run); the next shared() starts afresh.
    static void releaseShared();

    // The error settings file that "&Speichern" writes to.
    void setSettingsFile(const QString &settingsFile);

    // Fills the dialog with one error's record (its type, extra text and level) and shows it
    // modeless, in front of the error dialogs, with the focus. The option button of the type is
    // selected; a type without one leaves none selected and is saved as it is. Saved unchanged,
    // the record stays as it was.
    void init(qint32 ERRORNumber, const QString &ERRORdekr, qint16 ERRORLevel, quint8 iconType);

    // For an error that has no record yet: "&Speichern" writes the record as shown, also unchanged.
    void saveEvenUnchanged();

    // Shows the dialog as it stands (in its designed state when it was closed), without an error.
    void showModeless();

    // The two values that outlive closing: the key and the type "&Speichern" writes, which is
    // always the type the dialog shows.
    qint32 errorNumber() const { return m_errorNumber; }
    quint8 selectedType() const { return m_selectedType; }

private:
    formErrorConfig();

    void loadDesignedStateWhenClosed();
    void present(bool inFrontOfErrorDialogs);
    void selectType(quint8 iconType);
    QString recordValue() const;
    void Option1_Click(int index);
    void SliderError_Change();
    void cmdOK_Click();
    void Command1_Click();

    QString m_settingsFile;
    qint32 m_errorNumber = 0;
    quint8 m_selectedType = 0;
    // The record as init() showed it; "&Speichern" with nothing changed writes nothing.
    std::optional<QString> m_valueAtInit;

    QLabel *m_lblErrorNumber = nullptr;
    QList<QRadioButton *> m_option1;
    QLabel *m_piError = nullptr;
    QPlainTextEdit *m_txtError = nullptr;
    QProgressBar *m_pbErrorLevel = nullptr;
    QSlider *m_sliderError = nullptr;
    QPushButton *m_command1 = nullptr;
    QPushButton *m_cmdOK = nullptr;
};
