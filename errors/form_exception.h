// SPDX-FileCopyrightText: 2026 The Norvik developers
// SPDX-License-Identifier: GPL-3.0-or-later

#pragma once

#include <QDialog>
#include <QString>

class QAction;
class QGroupBox;
class QLabel;
class QMenu;
class QMouseEvent;
class QPlainTextEdit;
class QProgressBar;
class QPushButton;

// The error dialog: one per shown error, modeless and above all other windows, until "OK".
class form_exception : public QDialog
{
    Q_OBJECT

public:
    // Beeps and becomes topmost. `settingsFile` is where "&Config Error" stores the settings.
    explicit form_exception(QString settingsFile, QWidget *parent = nullptr);

    // Shows one error; returns at once. A type without a picture, or a level outside 1 to 10,
    // leaves the picture or the gauge as they are.
    void init(qint32 ERRORNumber, const QString &ERRORdekr, qint16 ERRORLevel, quint8 iconType);

    // The error's own description, which "&Config Error" offers as the text of a new record.
    void setDescription(const QString &description);

protected:
    void mousePressEvent(QMouseEvent *event) override;

private:
    void popConfigError_Click();
    void cmdOK_Click();

    QString m_settingsFile;
    qint32 m_errorNumber = 0;
    QString m_description;

    QGroupBox *m_frame1 = nullptr;
    QLabel *m_errorImage = nullptr;
    QPlainTextEdit *m_txtError = nullptr;
    QLabel *m_lblErrorNumber = nullptr;
    QProgressBar *m_pbErrorLevel = nullptr;
    QPushButton *m_cmdOK = nullptr;
    QMenu *m_popMenue = nullptr;
    QAction *m_popConfigError = nullptr;
};
