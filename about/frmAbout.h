// SPDX-FileCopyrightText: 2026 The Norvik developers
// SPDX-License-Identifier: GPL-3.0-or-later

#pragma once

#include <QDialog>

class QEvent;
class QFrame;
class QLabel;
class QMouseEvent;

// The About box: product name, version, description and copyright from the build's version
// information, and the publisher's web and mail addresses as clickable labels.
// Shown modal with the panel as owner: frmAbout about(panel); about.exec();
class frmAbout : public QDialog
{
    Q_OBJECT

public:
    explicit frmAbout(QWidget *parent = nullptr);

    // Opens a web or "MailTo:" address with the desktop's default program. Greater than 32 on
    // success, 0 when it could not be opened; never fails.
    static int URLExecute(const QString &strURL);

protected:
    void mouseMoveEvent(QMouseEvent *event) override;
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    void Form_Load();
    void frmURL_MouseMove();
    void lblURL_MouseMove();
    void lblMail_MouseMove();
    void lblURL_Click();
    void lblMail_Click();

    QLabel *m_lblTitle = nullptr;
    QLabel *m_lblDescription = nullptr;
    QLabel *m_lblCopyrights = nullptr;
    QFrame *m_frmURL = nullptr;
    QLabel *m_lblURL = nullptr;
    QLabel *m_lblMail = nullptr;
    QLabel *m_pressedLabel = nullptr;
};
