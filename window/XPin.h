// SPDX-FileCopyrightText: 2026 The Norvik developers
// SPDX-License-Identifier: GPL-3.0-or-later

#pragma once

#include <QPointer>
#include <QWidget>

class QLabel;

// The push pin in a window's corner: a click toggles whether the bound window stays above all
// other windows. A control of its own for the keyboard too: reached with Tab (a click leaves the
// focus where it was), toggled with Space, and a check box to accessibility tools.
class XPin : public QWidget
{
    Q_OBJECT

public:
    explicit XPin(QWidget *parent = nullptr);

    // The pin state the control last applied (never read back from the window).
    bool FormOnFront() const;
    // Pins (true) or unpins (false) the bound window; applied on every write. Throws a Failure
    // (91) when no window is bound, after the look has changed and with the state unchanged.
    void FormOnFront(bool vopt);

    // Binds the control to `MyForm`; a null window keeps the earlier binding. Throws a Failure
    // (13) when `MyForm` is not a window.
    void init(QWidget *MyForm);

    // Binds to `MyForm` and switches its topmost state without touching the pin's look or state.
    // Without a window nothing changes.
    void SetFormOnFront(bool opt, QWidget *MyForm = nullptr);

Q_SIGNALS:
    void formOnFrontChanged(bool on);

protected:
    void resizeEvent(QResizeEvent *event) override;
    bool eventFilter(QObject *watched, QEvent *event) override;
    void keyPressEvent(QKeyEvent *event) override;
    void focusInEvent(QFocusEvent *event) override;
    void focusOutEvent(QFocusEvent *event) override;

private:
    static void ApplyTopmost(QWidget *window, bool flag);
    void picPin_Click();
    void ApplyPinState(bool on);
    void applyResizeRule();

    QLabel *m_picPin = nullptr;
    QLabel *m_picPin1 = nullptr;
    QLabel *m_PicPin2 = nullptr;
    QWidget *m_focusMark = nullptr;
    QPointer<QWidget> m_boundWindow;
    bool m_onFront = false;
};
